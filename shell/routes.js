// The website build's addresses: every tool has its own path below the site's base
// (…/generator/pass/), the address bar follows the tool shown, and the browser's back and
// forward buttons open the tool of the address. The desktop build has no addresses.

import { currentTool, onToolOpen, openTool } from './model/navigation.js';
import { appState, scheduleSave } from './model/state.js';
import { reportPageView } from './platform/analytics.js';
import { toolFromWord } from './screens/index.js';
import { translate } from './texts.js';
import { domainsPageUrl } from './ui/copy.js';

/** The site's base address, once found (null: no routing, the desktop build). */
/** @type {string | null} */
let baseUrl = null;
let baseTitle = '';
let addressUpdated = false;
/** The address names nothing on the site: the page says so until the user opens a tool. */
let missing = false;

/** @param {string} segment */
function decodeSegment(segment) {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

/** The site's base address (website build, once routing is set up), else null. */
export function siteBaseUrl() {
  return baseUrl;
}

/**
 * The address of a tool's screen (website build).
 * @param {string} key
 */
export function toolUrl(key) {
  return `${baseUrl ?? ''}${key}/`;
}

/**
 * Website build, at start-up: finds the base address, points the base element at it, and
 * shows the tool the address names. A site built for a known base path says so in its page
 * (meta "ravn-base"): below it, only the base itself and one word naming a tool are
 * addresses of the site, and anything else is "not found". Without it (a build with
 * relative addresses) the base is the page's folder, less a last word that names a tool.
 */
export function setupRouting() {
  baseTitle = document.title;
  const declared = document.querySelector('meta[name="ravn-base"]')?.getAttribute('content');
  let tool = null;
  if (declared) {
    baseUrl = location.origin + declared;
    const inside = location.pathname.startsWith(declared);
    const words = inside ? location.pathname.slice(declared.length).split('/').filter(Boolean) : [];
    tool = words.length === 1 ? toolFromWord(decodeSegment(words[0])) : null;
    missing = !inside || words.length > 1 || (words.length === 1 && tool === null);
  } else {
    const folder = new URL('.', location.href);
    const segments = folder.pathname.split('/').filter(Boolean);
    if (segments.length > 0) {
      tool = toolFromWord(decodeSegment(segments[segments.length - 1]));
      if (tool) folder.pathname = `/${segments.slice(0, -1).map((s) => `${s}/`).join('')}`;
    }
    baseUrl = folder.origin + folder.pathname;
  }
  onToolOpen(() => {
    missing = false;
  });

  let base = document.querySelector('base');
  if (!base) {
    base = document.createElement('base');
    document.head.prepend(base);
  }
  base.href = baseUrl;

  // A tool opened by its address is the tool last shown, as one opened from the menu: the
  // installed app, which starts at the base, opens on it next time.
  if (tool && tool !== appState.settings.tab) {
    appState.settings.tab = tool;
    scheduleSave();
  }
}

/** The browser moved through its history (popstate): shows the tool of the new address. */
export function followAddress() {
  if (baseUrl === null || missing) return;
  const basePath = new URL(baseUrl).pathname;
  if (!location.pathname.startsWith(basePath)) return;
  const first = location.pathname.slice(basePath.length).split('/')[0] ?? '';
  const key = first ? toolFromWord(decodeSegment(first)) : null;
  if (key && key !== currentTool()) openTool(key);
}

/**
 * Puts the tool's address into the address bar (a new history step after the first
 * drawing) and its name into the title, and reports the page view.
 * @param {string} key
 */
export function updateAddress(key) {
  if (baseUrl === null) return;
  updateFooter();
  if (missing) {
    document.title = `${translate('notFound')} — ${baseTitle}`;
    return;
  }
  document.title = `${translate(`tab_${key}`)} — ${baseTitle}`;
  const target = toolUrl(key);
  if (location.origin + location.pathname !== target) {
    const url = target + location.hash;
    if (addressUpdated) history.pushState(null, '', url);
    else history.replaceState(null, '', url);
  }
  addressUpdated = true;
  reportPageView(key, target, document.title);
}

/** True while the page's address names nothing on the site (website build). */
export function addressNotFound() {
  return missing;
}

/** The site's base address (website build; null on the desktop). */
export function siteBase() {
  return baseUrl;
}

/**
 * The website's footer in the interface language: its links as full addresses beside the
 * site's base (so they lead to the same pages from every tool's address), and the search
 * words of that language only.
 */
function updateFooter() {
  const footer = document.getElementById('site-footer');
  if (!footer || baseUrl === null) return;
  const home = footer.querySelector('a.footer-home');
  if (home) home.setAttribute('href', new URL('../', baseUrl).href);
  const domains = footer.querySelector('a.footer-domains');
  if (domains) {
    domains.setAttribute('href', /** @type {string} */ (domainsPageUrl()));
    domains.textContent = translate('domains');
  }
  const words = footer.querySelector('.footer-keywords');
  if (words) words.textContent = translate('footerKeywords');
}
