// Requests to other hosts: the host's HTTP client on the desktop build (its permission
// table limits it to Google's API hosts), the browser's fetch on the website build.

import { isDesktop } from './build.js';
import * as host from './host.js';

/**
 * @typedef {{ method?: string, headers?: Record<string, string>, body?: string }} RequestInit
 * @typedef {{ ok: boolean, status: number, text: () => Promise<string> }} Response
 */

/**
 * @param {string} url
 * @param {RequestInit} [init]
 * @returns {Promise<Response>}
 */
export function hostFetch(url, init = {}) {
  return isDesktop ? host.http.fetch(url, init) : fetch(url, init);
}
