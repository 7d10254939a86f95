// A box that keeps a secret blurred until the user asks to see it (recovery phrases,
// private keys). A click anywhere on the box toggles it; the toggle button inside makes the
// same switch reachable by keyboard and tells assistive technology whether it is shown.
// While blurred, the content is also hidden from screen readers, so the secret is read out
// only once the user has chosen to reveal it.

import { translate } from '../texts.js';
import { buildElement } from './element.js';
import { icon } from './icons.js';

/**
 * A blurred secret box; every call starts blurred.
 * @param {import('./element.js').Child[]} content
 * @returns {HTMLDivElement}
 */
export function secretBox(...content) {
  const inner = buildElement('div', { class: 'secret-content', 'aria-hidden': 'true' }, content);
  const toggle = buildElement(
    'button',
    {
      type: 'button',
      class: 'ghost mini secret-toggle',
      'aria-pressed': 'false',
      'aria-label': translate('showHide'),
      title: translate('clickReveal'),
    },
    icon('eye'),
  );
  const box = buildElement('div', { class: 'secret blurred', title: translate('clickReveal') }, toggle, inner);
  // The button's click bubbles to the box, so one listener serves both ways in.
  box.addEventListener('click', (e) => {
    // Selecting part of a shown secret (to copy it by hand) ends in a click: keep it shown.
    const selecting = e.target !== toggle && !toggle.contains(/** @type {Node} */ (e.target)) && String(getSelection() ?? '') !== '';
    if (selecting && !box.classList.contains('blurred')) return;
    const shown = box.classList.toggle('blurred') === false;
    toggle.setAttribute('aria-pressed', shown ? 'true' : 'false');
    toggle.replaceChildren(icon(shown ? 'eyeOff' : 'eye'));
    if (shown) inner.removeAttribute('aria-hidden');
    else inner.setAttribute('aria-hidden', 'true');
  });
  return box;
}
