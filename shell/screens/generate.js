// The shared generate step. A generating screen hands over what its press produced; this
// keeps it for redraws, counts it, adds the history entry where the tool keeps history and
// redraws. A failing press leaves everything as it was and shows the error as a toast.

import { addHistory, countGeneration } from '../model/records.js';
import { requestRender } from '../model/navigation.js';
import { appState, lastResults } from '../model/state.js';
import { keepsHistory } from '../model/tools.js';
import { showToast } from '../ui/toast.js';

/** @typedef {import('../ui/results.js').ResultItem} ResultItem */

/**
 * @typedef {object} Batch
 * @property {any} shown what the screen draws again on a redraw (kept in lastResults[key])
 * @property {string[]} values the generated values, in result order (history, counting)
 * @property {number} [count] items counted in the statistics (default: values.length)
 * @property {import('../model/records.js').Note} [note] the history entry's note
 * @property {boolean} [keep] false keeps this batch out of history (default: the tool's rule)
 */

/**
 * The form record of a tool (the state keeps one per tool).
 * @param {string} key
 * @returns {Record<string, any>}
 */
export function formOf(key) {
  return appState.settings.forms[key];
}

/**
 * Runs one generate press of a tool: produce reads the form and calls the core; what it
 * returns is remembered, counted, stored in history and shown. Returns the batch, or null
 * when produce gave nothing or failed.
 * @param {string} key tool key
 * @param {(form: Record<string, any>) => Batch | null} produce
 * @param {{ redraw?: () => void }} [options] redraw instead of the whole page (default)
 * @returns {Batch | null}
 */
export function generate(key, produce, options = {}) {
  /** @type {Batch | null} */
  let batch;
  try {
    batch = produce(formOf(key));
  } catch (e) {
    console.error(e);
    showToast(String(e instanceof Error ? e.message : e));
    return null;
  }
  if (!batch) return null;
  lastResults[key] = batch.shown;
  countGeneration(key, batch.count ?? batch.values.length);
  if (batch.keep !== false && keepsHistory(key)) addHistory(key, batch.values, batch.note);
  (options.redraw ?? requestRender)();
  return batch;
}
