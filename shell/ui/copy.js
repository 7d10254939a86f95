// Copying to the clipboard and opening addresses outside the page: the look-up buttons
// (the maker's domain-lookup page, a web search).

import { DOMAINS_PATH, GOOGLE_SEARCH, SITE_URL } from '../config.js';
import { trackEvent } from '../platform/analytics.js';
import { isDesktop } from '../platform/build.js';
import * as host from '../platform/host.js';
import { currentLanguage, translate } from '../texts.js';
import { buildElement } from './element.js';
import { showToast } from './toast.js';

/** @typedef {false | null | undefined | '' | 'google' | 'both'} LookupMode */

/**
 * Copies a text; the toast says whether it worked.
 * @param {string} text
 * @returns {Promise<boolean>}
 */
export async function copyText(text) {
  let ok = false;
  try {
    await navigator.clipboard.writeText(text);
    ok = true;
  } catch {
    ok = copyThroughSelection(text);
  }
  showToast(translate(ok ? 'copied' : 'copyFailed'));
  return ok;
}

/** The older way: select the text in a temporary text area and issue "copy". @param {string} text */
function copyThroughSelection(text) {
  const area = buildElement('textarea', { class: 'copy-buffer', readOnly: true, value: text });
  document.body.appendChild(area);
  let ok = false;
  try {
    area.select();
    ok = document.execCommand('copy');
  } catch {
    ok = false;
  }
  area.remove();
  return ok;
}

/**
 * Opens an address outside the page: the system browser on the desktop, a new tab with no
 * way back to this page on the website.
 * @param {string} url
 */
export function openExternal(url) {
  if (isDesktop) void host.opener.openUrl(url);
  else window.open(url, '_blank', 'noopener,noreferrer');
}

/**
 * The address of the domain-lookup page for a value, or null when the desktop build was
 * made without the maker's website address.
 * @param {string} value
 */
export function domainsUrl(value) {
  const page = domainsPageUrl();
  return page === null ? null : `${page}#q=${encodeURIComponent(value)}&lang=${currentLanguage()}`;
}

/**
 * The maker's domain-lookup page: on the website beside the site's base address (the
 * footer links there too), on the desktop under the configured site; null when none is.
 */
export function domainsPageUrl() {
  if (isDesktop) return SITE_URL ? SITE_URL + DOMAINS_PATH : null;
  return new URL('../domains/', document.baseURI).href;
}

/** @param {string} value */
export function googleUrl(value) {
  return `${GOOGLE_SEARCH}?q=${encodeURIComponent(`"${value}"`)}`;
}

/**
 * The look-up buttons for a value: "google" gives the Google button alone, any other truthy
 * mode both (Domains first).
 * @param {string} value
 * @param {LookupMode} [mode]
 * @returns {HTMLButtonElement[]}
 */
export function lookupButtons(value, mode = 'both') {
  if (!mode) return [];
  const google = buildElement(
    'button',
    {
      type: 'button',
      class: 'ghost small',
      title: translate('googleHint'),
      onclick: () => {
        trackEvent('google_open', {});
        openExternal(googleUrl(value));
      },
    },
    'Google',
  );
  if (mode === 'google') return [google];
  const url = domainsUrl(value);
  if (url === null) return [google];
  const domains = buildElement(
    'button',
    {
      type: 'button',
      class: 'ghost small',
      title: translate('domainsHint'),
      onclick: () => {
        trackEvent('domains_open', {});
        openExternal(url);
      },
    },
    `🌐 ${translate('domains')}`,
  );
  return [domains, google];
}

