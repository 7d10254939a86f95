// Navigation without the page's elements: which tool is shown, opening a tool (with an
// optional value handed to it, such as the shield button's password for the check), and
// the redraw request the frame listens to. Screens and widgets ask for a redraw here and
// never import the frame.

import { toolKeys } from './tools.js';
import { appState, scheduleSave } from './state.js';

/** @type {Set<() => void>} */
const renderListeners = new Set();

/** @type {Set<(key: string) => void>} */
const openListeners = new Set();

/** @type {Map<string, string>} */
const prefills = new Map();

/**
 * Calls fn with the key whenever the user opens a tool (the routes leave a "not found"
 * address then).
 * @param {(key: string) => void} fn
 */
export function onToolOpen(fn) {
  openListeners.add(fn);
}

/**
 * Calls fn whenever a redraw is requested (the frame registers its render here).
 * @param {() => void} fn
 */
export function onRenderRequest(fn) {
  renderListeners.add(fn);
}

/** Asks the frame to redraw the whole page and the active screen. */
export function requestRender() {
  for (const fn of [...renderListeners]) fn();
}

/** The key of the tool shown: the tab setting when it names a tool, else the first tool. */
export function currentTool() {
  const keys = toolKeys();
  const tab = appState.settings.tab;
  return keys.includes(tab) ? tab : keys[0];
}

/**
 * Shows a tool. A prefill is kept for that tool until its screen takes it (once).
 * @param {string} key
 * @param {{ prefill?: string }} [options]
 */
export function openTool(key, options = {}) {
  if (options.prefill !== undefined) prefills.set(key, options.prefill);
  appState.settings.tab = key;
  scheduleSave();
  for (const fn of [...openListeners]) fn(key);
  requestRender();
}

/**
 * Returns the value handed to a tool and forgets it; null when there is none.
 * @param {string} key
 * @returns {string | null}
 */
export function takePrefill(key) {
  const v = prefills.get(key);
  prefills.delete(key);
  return v ?? null;
}

/** The password the shield button hands to the check screen (taken once, when built). */
export function takeCheckPrefill() {
  return takePrefill('check');
}
