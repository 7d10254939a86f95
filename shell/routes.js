// The website build's addresses: every tool has its own path below the site's base
// (…/generator/pass/), the address bar follows the tool shown, and the browser's back and
// forward buttons open the tool of the address. The desktop build has no addresses.

import { currentTool, openTool } from './model/navigation.js';
import { appState, scheduleSave } from './model/state.js';
import { reportPageView } from './platform/analytics.js';
import { toolFromWord } from './screens/index.js';
import { translate } from './texts.js';

/** The site's base address, once found (null: no routing, the desktop build). */
/** @type {string | null} */
let baseUrl = null;
let baseTitle = '';
let addressUpdated = false;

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
 * Website build, at start-up: finds the base address (the page's folder, less a last path
 * word that names a tool), points the base element at it, and shows the tool the address
 * names.
 */
export function setupRouting() {
  baseTitle = document.title;
  const folder = new URL('.', location.href);
  const segments = folder.pathname.split('/').filter(Boolean);
  let tool = null;
  if (segments.length > 0) {
    tool = toolFromWord(decodeSegment(segments[segments.length - 1]));
    if (tool) folder.pathname = `/${segments.slice(0, -1).map((s) => `${s}/`).join('')}`;
  }
  baseUrl = folder.origin + folder.pathname;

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
  if (baseUrl === null) return;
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
