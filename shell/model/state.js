// The record the page works on and its storage: the live `appState`, loading and saving (the
// host's settings store on the desktop, local storage in a browser), the save debounce and
// the small secret store. The record's shape, defaults and migration are in record.js. This
// module never touches the page's elements.

import * as host from '../platform/host.js';
import { isDesktop } from '../platform/build.js';
import { SAVE_DEBOUNCE_MS, SECRET_PREFIX, STORAGE_KEY, STORE_DATA_KEY, STORE_FILE } from '../config.js';
import { defaultState, migrateState } from './record.js';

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

/** The last results of each tool, for redraws; memory only, never saved. */
/** @type {Record<string, any>} */
export const lastResults = {};

/** The desktop settings store's handle, once opened. @type {number | null} */
let storeHandle = null;

/**
 * Reads the stored record and returns its migration; any failure gives a default state.
 * @returns {Promise<AppState>}
 */
export async function loadState() {
  try {
    if (isDesktop) {
      storeHandle = null;
      const handle = await host.store.load(STORE_FILE);
      storeHandle = handle;
      const data = await host.store.get(handle, STORE_DATA_KEY);
      return migrateState(data ?? null);
    }
    const text = globalThis.localStorage.getItem(STORAGE_KEY);
    return migrateState(JSON.parse(text ?? 'null'));
  } catch (e) {
    console.error('load failed', e);
    return defaultState();
  }
}

/**
 * Writes the record whole. A failure leaves the stored copy and the record in memory as
 * they were; it is reported in the console only, and the next save tries again.
 * @param {AppState} state
 */
export async function saveState(state) {
  try {
    if (isDesktop && storeHandle !== null) {
      await host.store.set(storeHandle, STORE_DATA_KEY, state);
      await host.store.save(storeHandle);
    } else {
      globalThis.localStorage.setItem(STORAGE_KEY, JSON.stringify(state));
    }
  } catch (e) {
    console.error('save failed', e);
  }
}

/**
 * A debounced writer: schedule() keeps a reference to the record and (re)starts the timer;
 * when it fires, the record is written as it is at that moment. flush() writes at once.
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
  };
}

const saver = debouncedSaver(saveState, SAVE_DEBOUNCE_MS);

/** Follows every change to appState: writes it after 300 ms of quiet. */
export function scheduleSave() {
  saver.schedule(appState);
}

/** Writes a pending record at once (page hide and unload). */
export function flushSave() {
  saver.flush();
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
