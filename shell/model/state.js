// The application state record: defaults, migration of stored or imported copies, loading
// and saving (the host's settings store on the desktop, local storage in a browser), the
// save debounce and the small secret store. This module never touches the page's elements.

import * as host from '../platform/host.js';
import { isDesktop } from '../platform/build.js';
import {
  DEFAULT_HISTORY_LIMIT,
  SAVE_DEBOUNCE_MS,
  SECRET_PREFIX,
  STORAGE_KEY,
  STORE_DATA_KEY,
  STORE_FILE,
} from '../config.js';
import { toolForms } from './tools.js';

/**
 * @typedef {{ gens: Record<string, number>, items: Record<string, number>, since: number }} Stats
 * @typedef {{ id: string, ts: number, type: string, values: string[], note?: string }} HistoryEntry
 * @typedef {{ id: string, title: string, added: number, upd: number, [k: string]: unknown }} WatchEntry
 * @typedef {Record<string, Record<string, any>>} Forms
 * @typedef {{
 *   lang: string, theme: string, tab: string, historyLimit: number, savePasswords: boolean,
 *   forms: Forms, stats: Stats, lastBackup?: number, [k: string]: unknown
 * }} Settings
 * @typedef {{ v: number, settings: Settings, history: HistoryEntry[], watch: WatchEntry[] }} AppState
 */

/** @param {unknown} v @returns {v is Record<string, any>} */
const isRecord = (v) => typeof v === 'object' && v !== null && !Array.isArray(v);

/**
 * "uk", "ru" or "en" from a language tag (the browser's preferred language by default).
 * @param {string | null | undefined} [tag]
 */
export function defaultLanguage(tag = globalThis.navigator?.language) {
  const t = String(tag || 'en').toLowerCase();
  if (t.startsWith('uk')) return 'uk';
  if (t.startsWith('ru') || t.startsWith('be') || t.startsWith('kk')) return 'ru';
  return 'en';
}

/** @returns {Stats} */
export function emptyStats() {
  return { gens: {}, items: {}, since: Date.now() };
}

/**
 * A fresh form record for every tool that has one (each screen's descriptor gives its
 * defaults), then the watch list's view options.
 * @returns {Forms}
 */
export function defaultForms() {
  return { ...toolForms(), watch: { filter: 'want', sort: 'new' } };
}

/** @returns {AppState} */
export function defaultState() {
  return {
    v: 1,
    settings: {
      lang: defaultLanguage(),
      theme: 'auto',
      tab: 'nick',
      historyLimit: DEFAULT_HISTORY_LIMIT,
      savePasswords: true,
      forms: defaultForms(),
      stats: emptyStats(),
    },
    history: [],
    watch: [],
  };
}

/** A number read from a stored value; NaN when it is none. @param {unknown} v */
const numberOf = (v) => (v === null || v === undefined || v === '' ? NaN : Number(v));

/** @param {unknown} v */
const hasId = (v) => isRecord(v) && v.id !== undefined && v.id !== null && v.id !== '';

/**
 * Turns any parsed JSON value (stored state, imported file, cloud backup) into a complete,
 * valid state record. Never fails; what it cannot use it drops or replaces by defaults.
 * @param {unknown} value
 * @returns {AppState}
 */
export function migrateState(value) {
  if (!isRecord(value)) return defaultState();
  const now = Date.now();
  const defaults = defaultState();
  const stored = isRecord(value.settings) ? value.settings : {};
  const storedForms = isRecord(stored.forms) ? stored.forms : {};

  /** @type {Forms} */
  const forms = {};
  for (const [tool, fields] of Object.entries(defaultForms())) {
    const own = isRecord(storedForms[tool]) ? storedForms[tool] : {};
    forms[tool] = { ...fields, ...own };
  }

  // Older nickname forms kept the words as separate named fields.
  const nick = forms.nick;
  if (isRecord(nick.fields) && (nick.words === '' || nick.words === undefined || nick.words === null)) {
    nick.words = Object.values(nick.fields)
      .map((v) => (v === null || v === undefined ? '' : String(v)))
      .filter((v) => v.trim() !== '')
      .join(', ');
  }
  delete nick.fields;
  delete nick.style;

  // The NATO count default changed; countV marks forms that already carry the new one.
  if (isRecord(storedForms.nato) && storedForms.nato.countV !== 2) {
    forms.nato.count = 10;
    forms.nato.countV = 2;
  }

  /** @type {Stats} */
  let stats;
  if (isRecord(stored.stats)) {
    const s = stored.stats;
    const since = numberOf(s.since);
    stats = {
      gens: isRecord(s.gens) ? { ...s.gens } : {},
      items: isRecord(s.items) ? { ...s.items } : {},
      since: since && !Number.isNaN(since) ? since : now,
    };
  } else {
    stats = emptyStats();
  }

  const settings = /** @type {Settings} */ ({ ...defaults.settings, ...stored, forms, stats });

  const history = Array.isArray(value.history)
    ? value.history.filter((e) => hasId(e) && Array.isArray(e.values))
    : [];

  const watch = Array.isArray(value.watch)
    ? value.watch
        .filter((e) => hasId(e) && typeof e.title === 'string' && e.title.trim() !== '')
        .map((e) => {
          const added = numberOf(e.added);
          const upd = numberOf(e.upd);
          return {
            ...e,
            added: added && !Number.isNaN(added) ? added : now,
            upd: !Number.isNaN(upd) ? upd : !Number.isNaN(added) ? added : 0,
          };
        })
    : [];

  return { v: 1, settings, history, watch };
}

/** The record the page works on; screens change it in place and call scheduleSave. */
export let appState = defaultState();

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
