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

/**
 * A message that stays at the bottom of the page with one button, until the button is
 * pressed or the message is dismissed; it never takes the focus, and the page stays usable
 * under it. One at a time: a second call replaces the first.
 * @param {string} text
 * @param {string} actionLabel
 * @param {() => void} onAction
 * @param {string} dismissLabel the accessible name of the close button
 */
export function showNotice(text, actionLabel, onAction, dismissLabel) {
  document.querySelector('.notice')?.remove();
  const action = buildElement('button', { type: 'button', class: 'primary' }, actionLabel);
  const dismiss = buildElement('button', { type: 'button', class: 'ghost small', 'aria-label': dismissLabel, title: dismissLabel }, '×');
  const notice = buildElement(
    'div',
    { class: 'notice', role: 'status', 'aria-live': 'polite' },
    buildElement('span', null, text),
    action,
    dismiss,
  );
  action.addEventListener('click', () => {
    action.disabled = true;
    onAction();
  });
  dismiss.addEventListener('click', () => notice.remove());
  document.body.appendChild(notice);
}
