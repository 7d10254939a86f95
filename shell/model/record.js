// The application state record as data: its shape, its defaults and the migration that
// turns any stored, imported or restored copy into a complete, valid record. Pure: no
// storage, no page elements, no clock but Date.now for fresh counters.

import { DEFAULT_HISTORY_LIMIT } from '../config.js';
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
