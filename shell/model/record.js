// The application state record as data: its shape, its defaults, its limits and the reading
// that turns any stored, imported or restored copy into a complete, valid record. Pure: no
// storage, no page elements, no clock but Date.now for fresh counters.
//
// Every value is read by the rules the form follows (fields.js): a wrong type takes the
// default, a number out of range is clamped, a text is cut to its length; one bad value
// never costs another. History entries that cannot be drawn are repaired or left out, and
// counted, so the caller can say so.

import {
  DEFAULT_HISTORY_LIMIT,
  ENTRY_CHARS_MAX,
  ENTRY_VALUES_MAX,
  HISTORY_CHARS_MAX,
  HISTORY_LIMIT_MAX,
  LANGUAGES,
  MIN_HISTORY_KEEP,
  NOTE_MAX,
  WATCH_ENTRY_CHARS_MAX,
  WATCH_MAX,
} from '../config.js';
import { bool, defaultsOf, int, oneOf, readRecord, text } from './fields.js';
import { formTools } from './tools.js';

/**
 * @typedef {{ gens: Record<string, number>, items: Record<string, number>, since: number }} Stats
 * @typedef {{
 *   id: string, ts: number, type: string, values: string[], note?: string, noteKey?: string,
 *   noteLead?: string
 * }} HistoryEntry
 *   note: the batch's note as written when it was made; noteKey (a text key) and noteLead (a
 *   part that reads alike in every language) let it be written again in the language shown
 * @typedef {{ id: string, title: string, added: number, upd: number, [k: string]: unknown }} WatchEntry
 * @typedef {Record<string, Record<string, any>>} Forms
 * @typedef {{
 *   lang: string, theme: string, tab: string, historyLimit: number, savePasswords: boolean,
 *   forms: Forms, stats: Stats, lastBackup?: number, [k: string]: unknown
 * }} Settings
 * @typedef {{ v: number, settings: Settings, history: HistoryEntry[], watch: WatchEntry[] }} AppState
 * @typedef {{ damaged: number, fixed: number }} ReadReport
 *   damaged: history entries that were repaired or left out; fixed: settings and form records
 *   that were changed in the reading (a value out of its rule, an older layout)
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

/**
 * The rules of the interface settings (the settings screen's form follows them too). The
 * language's default is the system's.
 * @returns {import('./fields.js').Rules}
 */
export function settingsRules() {
  return {
    lang: oneOf(defaultLanguage(), LANGUAGES.map(([code]) => code)),
    theme: oneOf('auto', ['auto', 'light', 'dark']),
    // Any tool key; one this build does not know is kept and shows the first tool.
    tab: text('nick', 40),
    historyLimit: int(DEFAULT_HISTORY_LIMIT, MIN_HISTORY_KEEP, HISTORY_LIMIT_MAX),
    savePasswords: bool(true),
  };
}

/** The watch list's view options (nothing in this build reads them). */
const WATCH_FORM = { filter: text('want', 40), sort: text('new', 40) };

/** @returns {Stats} */
export function emptyStats() {
  return { gens: {}, items: {}, since: Date.now() };
}

/**
 * A fresh form record for every tool that has one (each screen's descriptor gives its
 * rules), then the watch list's view options.
 * @returns {Forms}
 */
export function defaultForms() {
  /** @type {Forms} */
  const forms = {};
  for (const t of formTools()) forms[t.key] = defaultsOf(t.rules);
  forms.watch = defaultsOf(WATCH_FORM);
  return forms;
}

/** @returns {AppState} */
export function defaultState() {
  return {
    v: 1,
    settings: {
      .../** @type {{ lang: string, theme: string, tab: string, historyLimit: number, savePasswords: boolean }} */ (
        defaultsOf(settingsRules())
      ),
      forms: defaultForms(),
      stats: emptyStats(),
    },
    history: [],
    watch: [],
  };
}

/**
 * The rules of a form record: a tool's, the watch list's options', or the settings' (for
 * the settings record itself); null for a key without a form.
 * @param {string} key a tool key, "watch" or "settings"
 * @returns {import('./fields.js').Rules | null}
 */
export function rulesOf(key) {
  if (key === 'settings') return settingsRules();
  if (key === 'watch') return WATCH_FORM;
  return formTools().find((t) => t.key === key)?.rules ?? null;
}

/** A number read from a stored value; NaN when it is none. @param {unknown} v */
const numberOf = (v) => (v === null || v === undefined || v === '' || typeof v === 'object' ? NaN : Number(v));

/** @param {unknown} v */
const hasId = (v) => isRecord(v) && v.id !== undefined && v.id !== null && v.id !== '';

/** The latest time a Date can hold, in milliseconds either side of the epoch. */
const TIME_MAX = 8.64e15;

/** Characters a history entry takes in the stored record, roughly (its values and note, plus its frame). */
/** @param {HistoryEntry} e */
const entryChars = (e) => e.values.reduce((n, v) => n + v.length, 100) + (e.note?.length ?? 0);

/**
 * History cut to what a record may hold: at most keep entries, and no more characters than
 * the history's share of the record; the newest stay.
 * @param {HistoryEntry[]} history newest first; cut in place
 * @param {number} keep
 */
export function capHistory(history, keep) {
  let chars = 0;
  let n = 0;
  while (n < history.length && n < keep) {
    chars += entryChars(history[n]);
    if (chars > HISTORY_CHARS_MAX) break;
    n++;
  }
  history.length = n;
  return history;
}

/**
 * One stored history entry, read: a complete entry, repaired where a member could be
 * mended (a value that is a number, an over-long value list, a note of another type), or
 * null when it cannot be drawn (no id, no valid time, no tool key, no value list).
 * @param {unknown} e
 * @returns {{ entry: HistoryEntry, repaired: boolean } | null}
 */
function readEntry(e) {
  if (!isRecord(e) || !hasId(e)) return null;
  if (typeof e.id !== 'string' && typeof e.id !== 'number') return null;
  const ts = typeof e.ts === 'number' ? e.ts : NaN;
  if (!Number.isFinite(ts) || Math.abs(ts) > TIME_MAX) return null;
  if (typeof e.type !== 'string' || e.type === '' || e.type.length > 40) return null;
  if (!Array.isArray(e.values)) return null;
  let repaired = typeof e.id !== 'string';
  /** @type {string[]} */
  const values = [];
  let chars = 0;
  for (const v of e.values) {
    const s = typeof v === 'string' ? v : typeof v === 'number' || typeof v === 'boolean' ? String(v) : null;
    if (typeof v !== 'string') repaired = true;
    if (s === null) continue;
    if (values.length >= ENTRY_VALUES_MAX || chars + s.length > ENTRY_CHARS_MAX) {
      repaired = true;
      break;
    }
    chars += s.length;
    values.push(s);
  }
  // Every value was of a kind no screen writes: nothing is left to show.
  if (values.length === 0 && e.values.length > 0) return null;
  /** @type {HistoryEntry} */
  const entry = { id: String(e.id).slice(0, 100), ts, type: e.type, values };
  if (typeof e.note === 'string') entry.note = e.note.slice(0, NOTE_MAX);
  if (typeof e.noteKey === 'string' && /^[A-Za-z0-9_]{1,40}$/.test(e.noteKey)) entry.noteKey = e.noteKey;
  if (typeof e.noteLead === 'string' && e.noteLead.length <= 40) entry.noteLead = e.noteLead;
  repaired ||=
    (e.note !== undefined && entry.note !== e.note) ||
    (e.noteKey !== undefined && entry.noteKey !== e.noteKey) ||
    (e.noteLead !== undefined && entry.noteLead !== e.noteLead);
  return { entry, repaired };
}

/**
 * Stored history read entry by entry, newest first; a repeated id is left out after its
 * first entry.
 * @param {unknown} stored
 * @returns {{ history: HistoryEntry[], damaged: number }}
 */
export function readHistory(stored) {
  if (!Array.isArray(stored)) return { history: [], damaged: 0 };
  /** @type {HistoryEntry[]} */
  const history = [];
  const ids = new Set();
  let damaged = 0;
  for (const e of stored) {
    const read = readEntry(e);
    if (!read || ids.has(read.entry.id)) {
      damaged++;
      continue;
    }
    ids.add(read.entry.id);
    if (read.repaired) damaged++;
    history.push(read.entry);
  }
  // Newest first, as history is kept (a stable sort: a stored record is in that order already).
  history.sort((a, b) => b.ts - a.ts);
  return { history, damaged };
}

/**
 * Counters by tool: whole numbers of at least 0, under keys of a tool's length.
 * @param {unknown} v
 * @returns {Record<string, number>}
 */
function readCounts(v) {
  /** @type {Record<string, number>} */
  const counts = {};
  if (!isRecord(v)) return counts;
  for (const [k, n] of Object.entries(v).slice(0, 100)) {
    if (k.length <= 40 && typeof n === 'number' && Number.isFinite(n) && n >= 0) counts[k] = Math.round(n);
  }
  return counts;
}

/**
 * The watch list's entries that can be kept: an id, a title that is not blank, their times
 * repaired; at most WATCH_MAX of them, each of a bounded size.
 * @param {unknown} stored
 * @param {number} now
 * @returns {WatchEntry[]}
 */
function readWatch(stored, now) {
  if (!Array.isArray(stored)) return [];
  /** @type {WatchEntry[]} */
  const watch = [];
  for (const e of stored) {
    if (watch.length >= WATCH_MAX) break;
    if (!hasId(e) || typeof e.title !== 'string' || e.title.trim() === '') continue;
    let size = Infinity;
    try {
      size = JSON.stringify(e).length;
    } catch {
      // nested too deep to write, or a member that cannot be written: left out
    }
    if (size > WATCH_ENTRY_CHARS_MAX) continue;
    const added = numberOf(e.added);
    const upd = numberOf(e.upd);
    watch.push({
      ...e,
      added: added && !Number.isNaN(added) ? added : now,
      upd: !Number.isNaN(upd) ? upd : !Number.isNaN(added) ? added : 0,
    });
  }
  return watch;
}

/**
 * Reads any parsed JSON value (stored state, imported file, cloud backup) into a complete,
 * valid state record, with a report of the history entries that were damaged. Never fails.
 * @param {unknown} value
 * @returns {{ state: AppState, report: ReadReport }}
 */
export function readState(value) {
  if (!isRecord(value)) return { state: defaultState(), report: { damaged: 0, fixed: 0 } };
  const now = Date.now();
  const stored = isRecord(value.settings) ? value.settings : {};
  const storedForms = isRecord(stored.forms) ? stored.forms : {};

  let fixed = 0;
  /** @type {Forms} */
  const forms = {};
  for (const t of formTools()) {
    /** @type {Record<string, any> | null} */
    const own = isRecord(storedForms[t.key]) ? { ...storedForms[t.key] } : null;
    // An older layout is brought up to date before the fields are read.
    if (own && t.migrate) {
      const before = JSON.stringify(own);
      t.migrate(own);
      if (JSON.stringify(own) !== before) fixed++;
    }
    const read = readRecord(t.rules, own ?? {});
    forms[t.key] = read.record;
    fixed += read.fixed;
  }
  forms.watch = readRecord(WATCH_FORM, isRecord(storedForms.watch) ? storedForms.watch : {}).record;

  /** @type {Stats} */
  let stats;
  if (isRecord(stored.stats)) {
    const s = stored.stats;
    const since = numberOf(s.since);
    stats = {
      gens: readCounts(s.gens),
      items: readCounts(s.items),
      since: since && Number.isFinite(since) && Math.abs(since) <= TIME_MAX ? since : now,
    };
  } else {
    stats = emptyStats();
  }

  // The interface settings by their rules; other members of a plain kind travel along.
  const plain = { ...stored };
  delete plain.forms;
  delete plain.stats;
  delete plain.lastBackup;
  const read = readRecord(settingsRules(), plain);
  fixed += read.fixed;
  const settings = /** @type {Settings} */ ({ ...read.record, forms, stats });
  const backup = numberOf(stored.lastBackup);
  if (Number.isFinite(backup) && backup > 0 && backup <= TIME_MAX) settings.lastBackup = backup;

  const { history, damaged } = readHistory(value.history);
  capHistory(history, Math.max(MIN_HISTORY_KEEP, settings.historyLimit));

  return { state: { v: 1, settings, history, watch: readWatch(value.watch, now) }, report: { damaged, fixed } };
}

/**
 * Any parsed JSON value as a complete, valid state record (readState without its report).
 * @param {unknown} value
 * @returns {AppState}
 */
export function migrateState(value) {
  return readState(value).state;
}
