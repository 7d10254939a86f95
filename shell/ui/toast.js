// The toast: a short message at the bottom of the page, announced politely by screen
// readers and never taking the focus.

import { TOAST_FADE_MS, TOAST_MS } from '../config.js';
import { buildElement } from './element.js';

/**
 * A short message at the bottom of the page; each toast lives on its own.
 * @param {string} text
 */
export function showToast(text) {
  const toast = buildElement('div', { class: 'toast', role: 'status', 'aria-live': 'polite', 'aria-atomic': 'true' }, text);
  document.body.appendChild(toast);
  requestAnimationFrame(() => toast.classList.add('show'));
  setTimeout(() => {
    toast.classList.remove('show');
    setTimeout(() => toast.remove(), TOAST_FADE_MS);
  }, TOAST_MS);
}
