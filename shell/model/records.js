// The records every tool feeds: the history of generated batches and the statistics
// counters. No page elements here: whoever shows them (the side counter, the history
// screen) listens for changes with onRecordsChange.

import { MIN_HISTORY_KEEP } from '../config.js';
import { trackEvent } from '../platform/analytics.js';
import { emptyStats } from './record.js';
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
 * Puts a batch at the front of history, keeping at most max(10, historyLimit) entries.
 * @param {string} type tool key
 * @param {string[]} values
 * @param {string} [note]
 */
export function addHistory(type, values, note) {
  if (!values || values.length === 0) return;
  /** @type {import('./record.js').HistoryEntry} */
  const entry = { id: crypto.randomUUID(), ts: Date.now(), type, values: [...values] };
  if (note !== undefined) entry.note = note;
  const history = appState.history;
  history.unshift(entry);
  const keep = Math.max(MIN_HISTORY_KEEP, Number(appState.settings.historyLimit) || 0);
  if (history.length > keep) history.length = keep;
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
