// Shared set-up of the page's browser tests: Debian's chromium through playwright-core, the
// website build served by `vite preview`, the page's modules served by the Vite dev server,
// and a record of every request that leaves the page's origin.
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { createServer, preview } from 'vite';
import { expect } from 'vitest';

const ROOT = resolve(import.meta.dirname, '..', '..');
const CONFIG = resolve(ROOT, 'vite.config.js');

/** The website build the tests run on: $RAVN_OUT/web (build/web by default). */
export const WEB_DIR = resolve(ROOT, process.env.RAVN_OUT || 'build', 'web');

export const CHROMIUM_FLAGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];

/** Headless chromium; every launch gets its own fresh profile folder. */
export function launchBrowser() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: CHROMIUM_FLAGS });
}

/**
 * Serves the website build on a free port.
 * @returns {Promise<{ url: string, origin: string, close: () => Promise<void> }>}
 */
export async function serveWebsite() {
  if (!existsSync(resolve(WEB_DIR, 'index.html'))) throw new Error(`no website build in ${WEB_DIR}`);
  const server = await preview({
    configFile: CONFIG,
    logLevel: 'warn',
    build: { outDir: WEB_DIR },
    preview: { host: '127.0.0.1', port: 0, strictPort: false, open: false },
  });
  const url = /** @type {string} */ (server.resolvedUrls?.local[0]);
  return { url, origin: new URL(url).origin, close: () => server.close() };
}

/**
 * Serves the page's source modules (for tests that import them in the browser).
 * @returns {Promise<{ url: string, origin: string, close: () => Promise<void> }>}
 */
export async function serveModules() {
  const server = await createServer({
    configFile: CONFIG,
    logLevel: 'warn',
    server: { host: '127.0.0.1', port: 0, strictPort: false, hmr: false, ws: false },
  });
  await server.listen();
  const url = /** @type {string} */ (server.resolvedUrls?.local[0]);
  return { url, origin: new URL(url).origin, close: () => server.close() };
}

/**
 * Records every request of a browser context whose address is not on the given origin.
 * @param {import('playwright-core').BrowserContext} context
 * @param {string} origin
 * @returns {string[]} the offending addresses (filled as they happen)
 */
export function foreignRequests(context, origin) {
  /** @type {string[]} */
  const foreign = [];
  context.on('request', (req) => {
    const url = req.url();
    if (/^(data|blob|about):/.test(url)) return;
    if (new URL(url).origin !== origin) foreign.push(url);
  });
  return foreign;
}

/**
 * Waits for a value to match, allowing for a loaded machine: the page loads a 2 MB core
 * before its first drawing.
 * @template T
 * @param {() => T | Promise<T>} fn
 */
export function poll(fn) {
  return expect.poll(fn, { timeout: 15_000, interval: 50 });
}
