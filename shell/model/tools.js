// The tool table as the model sees it: the keys in menu order and the facts that the state,
// the records and navigation need (counted, keeps history, form defaults). The screens'
// registry fills it once when it is loaded; nothing here knows the screens themselves.

/**
 * @typedef {object} ToolFacts
 * @property {string} key tool key, also the route word and the text-key suffix
 * @property {boolean} [counted] has a statistics row and a counter in the title row
 * @property {boolean} [tallied] counts its generations without a counter in the title row (it
 *   still has a statistics row, after the counted tools')
 * @property {boolean} [passwords] its history entries are passwords: they can be cleared on
 *   their own and left out of an export
 * @property {number} [history] writes history entries; the number is its place in the history
 *   screen's type filter (which lists the tools in an order of its own)
 * @property {import('./fields.js').Rules} [rules] the tool's form record: each field's type,
 *   default and range (the form and the reader of stored copies both follow them)
 * @property {(stored: Record<string, any>) => void} [migrate] brings a stored form record of an
 *   older layout up to date, in place, before its fields are read by the rules
 */

/** @type {readonly ToolFacts[]} */
let table = [];

/**
 * Sets the tool table (the screens' registry calls this once, in menu order).
 * @param {readonly ToolFacts[]} tools
 */
export function registerTools(tools) {
  table = tools;
}

/** Tool keys in menu order; the first is the fallback screen. */
export function toolKeys() {
  return table.map((t) => t.key);
}

/** Tools with their own row in the statistics table and a counter in the title row. */
export function countedTools() {
  return table.filter((t) => t.counted).map((t) => t.key);
}

/** Tools with a row in the statistics table: the counted ones, then the tallied ones. */
export function statsTools() {
  return [...countedTools(), ...table.filter((t) => t.tallied && !t.counted).map((t) => t.key)];
}

/** Tools that write history, in the order the history screen's filter offers them. */
export function historyTools() {
  return table
    .filter((t) => t.history !== undefined)
    .sort((a, b) => Number(a.history) - Number(b.history))
    .map((t) => t.key);
}

/** Tools whose history entries are passwords. */
export function passwordTools() {
  return table.filter((t) => t.passwords).map((t) => t.key);
}

/** @param {string} key */
export function keepsHistory(key) {
  return table.some((t) => t.key === key && t.history !== undefined);
}

/**
 * The tools that have a form record, in menu order.
 * @returns {{ key: string, rules: import('./fields.js').Rules, migrate?: (stored: Record<string, any>) => void }[]}
 */
export function formTools() {
  return table.flatMap((t) => (t.rules ? [{ key: t.key, rules: t.rules, migrate: t.migrate }] : []));
}
