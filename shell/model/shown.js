// The values a screen has shown for one input, so that the next press can ask the core not
// to repeat them. Memory only: it lives as long as the page, is never saved, and starts over
// when the input it belongs to changes. It is never trimmed; only its newest values are sent.

/** How many of the newest shown values a request excludes. */
export const EXCLUDE_WINDOW = 400;

/**
 * @typedef {object} ShownMemory
 * @property {string} words the key of the input the values belong to
 * @property {string[]} values every value shown for that key, oldest first
 */

/** @returns {ShownMemory} */
export function shownMemory() {
  return { words: '', values: [] };
}

/**
 * The values to exclude for a press with this key: the newest EXCLUDE_WINDOW values shown
 * for it, oldest first. A key other than the remembered one starts a fresh, empty memory.
 * @param {ShownMemory} memory changed in place
 * @param {string} key
 * @param {number} [window]
 * @returns {string[]}
 */
export function excludeFor(memory, key, window = EXCLUDE_WINDOW) {
  if (memory.words !== key) {
    memory.words = key;
    memory.values = [];
  }
  return window > 0 ? memory.values.slice(-window) : [];
}

/**
 * Adds the values of a press (in the order shown) to the memory of the current key.
 * @param {ShownMemory} memory
 * @param {readonly string[]} values
 */
export function rememberShown(memory, values) {
  for (const v of values) memory.values.push(v);
}
