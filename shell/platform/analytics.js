// Website analytics. Nothing is loaded or sent unless the build sets both a measurement
// identifier and a statistics server address; the desktop build never sends anything.

import { ANALYTICS, PRODUCT } from '../config.js';
import { isDesktop } from './build.js';
import { currentLanguage } from '../texts.js';

/** @type {any} */
const win = globalThis;

/** Whether this build reports anything at all. */
export const analyticsEnabled = !isDesktop && Boolean(ANALYTICS.measurementId && ANALYTICS.statsUrl);

let lastKey = '';
let lastUrl = '';

/** @param {string} src */
function addScript(src) {
  const script = document.createElement('script');
  script.async = true;
  script.src = src;
  document.head.appendChild(script);
}

/** Sets up the tag library and the page-view tracker (start-up, website build). */
export function startAnalytics() {
  if (!analyticsEnabled) return;
  const id = ANALYTICS.measurementId;
  win.dataLayer = win.dataLayer || [];
  win.gtag = function gtag() {
    // The tag library expects the arguments object itself.
    win.dataLayer.push(arguments); // eslint-disable-line prefer-rest-params
  };
  win.gtag('js', new Date());
  win.gtag('config', id);
  addScript(`https://www.googletagmanager.com/gtag/js?id=${encodeURIComponent(id)}`);

  const base = `${ANALYTICS.statsUrl.replace(/\/+$/, '')}/stats/`;
  win._paq = win._paq || [];
  win._paq.push(['setTrackerUrl', `${base}matomo.php`]);
  win._paq.push(['setSiteId', ANALYTICS.matomoSiteId]);
  addScript(`${base}matomo.js`);
}

/**
 * Records an event (with the interface language and the product name added).
 * @param {string} name
 * @param {Record<string, unknown>} fields
 */
export function trackEvent(name, fields) {
  if (!analyticsEnabled || typeof win.gtag !== 'function') return;
  win.gtag('event', name, { ...fields, site_lang: currentLanguage(), product: PRODUCT });
}

/**
 * Reports a page view when the shown screen changed since the last report.
 * @param {string} key tool key
 * @param {string} url the screen's address
 * @param {string} title the document title
 */
export function reportPageView(key, url, title) {
  if (!analyticsEnabled || key === lastKey) return;
  const paq = win._paq;
  if (lastUrl) paq.push(['setReferrerUrl', lastUrl]);
  paq.push(['setCustomUrl', url]);
  paq.push(['setDocumentTitle', title]);
  paq.push(['trackPageView']);
  lastKey = key;
  lastUrl = url;
}
