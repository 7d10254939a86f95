// Export, import and reset of the whole state record. No page elements here: the settings
// screen picks and writes the files (ui/files.js) and the frame redraws on request, taking
// the language and theme from the new record.

import { capHistory, defaultState, readState } from './record.js';
import { appState, saveNow, setAppState, scheduleSave } from './state.js';
import { requestRender } from './navigation.js';
import { passwordTools } from './tools.js';

/** @typedef {import('./record.js').AppState} AppState */

/** @param {unknown} v @returns {v is Record<string, any>} */
const isRecord = (v) => typeof v === 'object' && v !== null && !Array.isArray(v);

/** Members of a state record; a file with none of them is no state record at all. */
const STATE_MEMBERS = ['v', 'settings', 'history', 'watch'];

/**
 * Whether a parsed file can be a state record, however old or damaged: an object with at
 * least one of the record's members. Anything else (an array, a number, an unrelated
 * object) would import as a default state and wipe every setting, so it is refused.
 * @param {unknown} value
 */
export function isStateRecord(value) {
  return isRecord(value) && STATE_MEMBERS.some((k) => Object.hasOwn(value, k));
}

/**
 * "ravn-generator-" + the UTC date + ".json".
 * @param {Date} [now]
 */
export function exportFileName(now = new Date()) {
  return `ravn-generator-${now.toISOString().slice(0, 10)}.json`;
}

/**
 * The export file's text: the record as it is held, indented by two blanks; without the
 * password batches of history when options.passwords is false.
 * @param {AppState} state
 * @param {{ passwords?: boolean }} [options]
 */
export function exportText(state, options = {}) {
  if (options.passwords !== false) return JSON.stringify(state, null, 2);
  const passwords = new Set(passwordTools());
  return JSON.stringify({ ...state, history: state.history.filter((e) => !passwords.has(e.type)) }, null, 2);
}

/**
 * The record an import of value gives over the current one: the imported settings, forms
 * and statistics replace the current ones; history is the union by id, newest first, cut
 * to the imported history limit; the watch list keeps the current entries in order and
 * takes an imported entry when its id is new or its `upd` is greater.
 * @param {AppState} current
 * @param {unknown} value a parsed file that passed isStateRecord
 * @returns {AppState}
 */
export function mergeState(current, value) {
  return mergeRead(current, value).state;
}

/**
 * mergeState with the report of the imported record's reading (its damaged history
 * entries).
 * @param {AppState} current
 * @param {unknown} value
 * @returns {{ state: AppState, report: import('./record.js').ReadReport }}
 */
function mergeRead(current, value) {
  const { state: imported, report } = readState(value);
  const ids = new Set(current.history.map((e) => e.id));
  const history = [...current.history, ...imported.history.filter((e) => !ids.has(e.id))];
  history.sort((a, b) => b.ts - a.ts);
  capHistory(history, imported.settings.historyLimit);

  /** @type {Map<unknown, import('./record.js').WatchEntry>} */
  const watch = new Map(current.watch.map((e) => [e.id, e]));
  for (const entry of imported.watch) {
    const mine = watch.get(entry.id);
    if (!mine || Number(entry.upd) > Number(mine.upd)) watch.set(entry.id, entry);
  }
  return { state: { ...imported, history, watch: [...watch.values()] }, report };
}

/**
 * @typedef {{ kept: boolean, damaged: number }} MergeOutcome
 *   kept: the merged record was written to storage (otherwise nothing changed); damaged: the
 *   history entries of the file that were repaired or left out
 */

/**
 * Merges a parsed file (an import or a cloud restore) into the state, writes it at once and
 * redraws. When the merged record cannot be written (storage full or refused), the state
 * goes back to what it was, so that what is shown is what is kept. Null, changing nothing,
 * when the value is no state record.
 * @param {unknown} value
 * @returns {Promise<MergeOutcome | null>}
 */
export async function mergeImported(value) {
  if (!isStateRecord(value)) return null;
  const before = appState;
  const { state, report } = mergeRead(appState, value);
  setAppState(state);
  const kept = await saveNow();
  if (!kept) {
    setAppState(before);
    scheduleSave();
  }
  requestRender();
  return { kept, damaged: report.damaged };
}

/** Settings back to their defaults, keeping history and statistics; shows the first tool. */
export function resetSettings() {
  const fresh = defaultState();
  fresh.history = appState.history;
  fresh.settings.stats = appState.settings.stats;
  setAppState(fresh);
  scheduleSave();
  requestRender();
}
