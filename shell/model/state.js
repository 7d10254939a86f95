// The record the page works on and its storage: the live `appState`, loading and saving (the
// host's settings store on the desktop, local storage in a browser), the save debounce and
// the small secret store. The record's shape, defaults and migration are in record.js. This
// module never touches the page's elements.

import * as host from '../platform/host.js';
import { isDesktop } from '../platform/build.js';
import { SAVE_DEBOUNCE_MS, SECRET_PREFIX, STORAGE_KEY, STORE_DATA_KEY, STORE_FILE } from '../config.js';
import { defaultState, readState, rulesOf } from './record.js';

/** @typedef {import('./record.js').AppState} AppState */

/**
 * The record the page works on; screens change it in place and call scheduleSave. Start-up
 * sets it (a default record once the tools are known, then the stored one) before anything
 * reads it.
 * @type {AppState}
 */
export let appState = /** @type {AppState} */ (/** @type {unknown} */ (null));

/**
 * Replaces the whole record (start-up, import, reset, restore).
 * @param {AppState} state
 */
export function setAppState(state) {
  appState = state;
}

/**
 * The rules of a record of appState that a form is bound to: the settings, or one tool's
 * form record; null for any other record.
 * @param {Record<string, any>} record
 * @returns {import('./fields.js').Rules | null}
 */
export function rulesOfRecord(record) {
  if (!appState) return null;
  if (record === appState.settings) return rulesOf('settings');
  const key = Object.keys(appState.settings.forms).find((k) => appState.settings.forms[k] === record);
  return key === undefined ? null : rulesOf(key);
}

/** The last results of each tool, for redraws; memory only, never saved. */
/** @type {Record<string, any>} */
export const lastResults = {};

/** The desktop settings store's handle, once opened. @type {number | null} */
let storeHandle = null;

/**
 * Reads the stored record with the report of its reading (damaged history entries); any
 * failure gives a default state.
 * @returns {Promise<{ state: AppState, report: import('./record.js').ReadReport }>}
 */
export async function readStoredState() {
  try {
    /** @type {unknown} */
    let value;
    if (isDesktop) {
      storeHandle = null;
      const handle = await host.store.load(STORE_FILE);
      storeHandle = handle;
      value = (await host.store.get(handle, STORE_DATA_KEY)) ?? null;
    } else {
      value = JSON.parse(globalThis.localStorage.getItem(STORAGE_KEY) ?? 'null');
    }
    return readState(value);
  } catch (e) {
    console.error('load failed', e);
    return { state: defaultState(), report: { damaged: 0, fixed: 0 } };
  }
}

/**
 * Reads the stored record and returns it read by its rules; any failure gives a default
 * state.
 * @returns {Promise<AppState>}
 */
export async function loadState() {
  return (await readStoredState()).state;
}

/** @type {Set<(error: unknown) => void>} */
const saveFailureListeners = new Set();

/**
 * Calls fn when a scheduled save fails after the last one succeeded (once per run of
 * failures, so a full storage is reported once, not at every keystroke).
 * @param {(error: unknown) => void} fn
 */
export function onSaveFailure(fn) {
  saveFailureListeners.add(fn);
}

/**
 * Writes the record whole; true when it was written. A failure leaves the stored copy and
 * the record in memory as they were; it is written to the console, and the next save tries
 * again.
 * @param {AppState} state
 * @param {(error: unknown) => void} [failed] told of the failure
 * @returns {Promise<boolean>}
 */
export async function saveState(state, failed) {
  try {
    if (isDesktop && storeHandle !== null) {
      await host.store.set(storeHandle, STORE_DATA_KEY, state);
      await host.store.save(storeHandle);
    } else {
      globalThis.localStorage.setItem(STORAGE_KEY, JSON.stringify(state));
    }
    return true;
  } catch (e) {
    console.error('save failed', e);
    failed?.(e);
    return false;
  }
}

/**
 * A debounced writer: schedule() keeps a reference to the record and (re)starts the timer;
 * when it fires, the record is written as it is at that moment. flush() writes at once;
 * cancel() forgets a pending record.
 * @template T
 * @param {(state: T) => unknown} save
 * @param {number} delay milliseconds
 */
export function debouncedSaver(save, delay) {
  /** @type {T | null} */
  let pending = null;
  /** @type {ReturnType<typeof setTimeout> | null} */
  let timer = null;
  const fire = () => {
    timer = null;
    if (pending === null) return;
    const state = pending;
    pending = null;
    save(state);
  };
  return {
    /** @param {T} state */
    schedule(state) {
      pending = state;
      if (timer !== null) clearTimeout(timer);
      timer = setTimeout(fire, delay);
    },
    flush() {
      if (timer !== null) clearTimeout(timer);
      fire();
    },
    cancel() {
      if (timer !== null) clearTimeout(timer);
      timer = null;
      pending = null;
    },
  };
}

/** Whether the last scheduled save failed (a new failure is reported only after a success). */
let failing = false;

const saver = debouncedSaver(async (/** @type {AppState} */ state) => {
  const ok = await saveState(state, (e) => {
    if (!failing) for (const fn of [...saveFailureListeners]) fn(e);
  });
  failing = !ok;
}, SAVE_DEBOUNCE_MS);

/** Follows every change to appState: writes it after 300 ms of quiet. */
export function scheduleSave() {
  saver.schedule(appState);
}

/** Writes a pending record at once (page hide and unload). */
export function flushSave() {
  saver.flush();
}

/**
 * Writes appState at once, in place of a pending write; true when it was written. The
 * caller says what a failure means (an import that cannot be kept, say).
 */
export function saveNow() {
  saver.cancel();
  return saveState(appState);
}

/**
 * The secret stored under "secret:" + name, or null (website build, store not open, none).
 * @param {string} name
 * @returns {Promise<string | null>}
 */
export async function getSecret(name) {
  if (!isDesktop || storeHandle === null) return null;
  const v = await host.store.get(storeHandle, SECRET_PREFIX + name);
  return typeof v === 'string' ? v : null;
}

/**
 * Stores a secret (null removes it) and writes the store file at once. Desktop build only.
 * @param {string} name
 * @param {string | null} value
 */
export async function setSecret(name, value) {
  if (!isDesktop || storeHandle === null) return;
  if (value === null) await host.store.delete(storeHandle, SECRET_PREFIX + name);
  else await host.store.set(storeHandle, SECRET_PREFIX + name, value);
  await host.store.save(storeHandle);
}
