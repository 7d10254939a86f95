// The records every tool feeds: the history of generated batches and the statistics
// counters. No page elements here: whoever shows them (the side counter, the history
// screen) listens for changes with onRecordsChange.

import { MIN_HISTORY_KEEP } from '../config.js';
import { trackEvent } from '../platform/analytics.js';
import { TABLES, translate } from '../texts.js';
import { capHistory, emptyStats } from './record.js';
import { passwordTools } from './tools.js';
import { appState, scheduleSave } from './state.js';

/** @type {Set<() => void>} */
const listeners = new Set();

/**
 * Calls fn after every change of history or statistics.
 * @param {() => void} fn
 */
export function onRecordsChange(fn) {
  listeners.add(fn);
}

function changed() {
  scheduleSave();
  for (const fn of [...listeners]) fn();
}

/**
 * A history note: a text as it is (typed words, a length), or the key of a text of the
 * interface with an optional lead that reads alike in every language ("12" in "12 · Digits
 * only"), so that the note follows the language shown.
 * @typedef {string | { key: string, lead?: string }} Note
 */

/**
 * A note's text in the current language.
 * @param {Note} note
 */
export function noteText(note) {
  if (typeof note === 'string') return note;
  const text = translate(note.key);
  return note.lead ? `${note.lead} · ${text}` : text;
}

/** The note keys' texts in every language, to their keys (for notes stored before keys were). */
/** @type {Map<string, string> | null} */
let keyedTexts = null;
const NOTE_KEY = /^(pm_|rm_|nm_|cs_|brand_|brandWords)/;

/**
 * A stored note written without its key, whose text (or the part after a number and " · ")
 * is a note text of one of the languages: that note with its key; else null.
 * @param {string} note
 * @returns {{ key: string, lead?: string } | null}
 */
function keyedNote(note) {
  if (!keyedTexts) {
    keyedTexts = new Map();
    for (const table of Object.values(TABLES)) {
      for (const [k, v] of Object.entries(table)) if (NOTE_KEY.test(k)) keyedTexts.set(v, k);
    }
  }
  const whole = keyedTexts.get(note);
  if (whole) return { key: whole };
  const m = /^(\d+) · (.+)$/.exec(note);
  const key = m ? keyedTexts.get(m[2]) : undefined;
  return m && key ? { key, lead: m[1] } : null;
}

/**
 * The note of a history entry in the current language: from its key when it has one, from
 * a known note text of any language when it is an older entry, else as it was written.
 * @param {import('./record.js').HistoryEntry} entry
 */
export function historyNote(entry) {
  if (entry.noteKey && Object.hasOwn(TABLES.en, entry.noteKey)) return noteText({ key: entry.noteKey, lead: entry.noteLead });
  if (typeof entry.note !== 'string') return '';
  const known = keyedNote(entry.note);
  return known ? noteText(known) : entry.note;
}

/**
 * Puts a batch at the front of history, keeping at most max(10, historyLimit) entries
 * (fewer when they would outgrow what the record may hold).
 * @param {string} type tool key
 * @param {string[]} values
 * @param {Note} [note]
 */
export function addHistory(type, values, note) {
  if (!values || values.length === 0) return;
  /** @type {import('./record.js').HistoryEntry} */
  const entry = { id: crypto.randomUUID(), ts: Date.now(), type, values: [...values] };
  if (note !== undefined) {
    // The text as shown now stays in the entry for searching and for older versions.
    entry.note = noteText(note);
    if (typeof note !== 'string') {
      entry.noteKey = note.key;
      if (note.lead) entry.noteLead = note.lead;
    }
  }
  const history = appState.history;
  history.unshift(entry);
  capHistory(history, Math.max(MIN_HISTORY_KEEP, Number(appState.settings.historyLimit) || 0));
  changed();
}

/**
 * Removes one history entry by id.
 * @param {string} id
 */
export function deleteHistory(id) {
  const i = appState.history.findIndex((e) => e.id === id);
  if (i === -1) return;
  appState.history.splice(i, 1);
  changed();
}

/**
 * Removes every password batch from history; returns how many there were.
 */
export function clearPasswords() {
  const history = appState.history;
  const passwords = new Set(passwordTools());
  const kept = history.filter((e) => !passwords.has(e.type));
  const removed = history.length - kept.length;
  if (removed === 0) return 0;
  history.splice(0, history.length, ...kept);
  changed();
  return removed;
}

/** Empties the history. */
export function clearHistory() {
  appState.history.length = 0;
  changed();
}

/**
 * Counts one generate action of a tool and its items.
 * @param {string} tool
 * @param {number} count
 */
export function countGeneration(tool, count) {
  const stats = appState.settings.stats;
  stats.gens[tool] = (Number(stats.gens[tool]) || 0) + 1;
  stats.items[tool] = (Number(stats.items[tool]) || 0) + count;
  changed();
  trackEvent('generate', { tab: tool, items: count });
}

/** @param {Record<string, unknown>} counts */
export function sumOf(counts) {
  return Object.values(counts).reduce((/** @type {number} */ s, v) => s + (Number(v) || 0), 0);
}

/** Replaces the statistics by fresh counters. */
export function resetStats() {
  appState.settings.stats = emptyStats();
  changed();
}
