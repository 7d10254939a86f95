// The tool table as the model sees it: the keys in menu order and the facts that the state,
// the records and navigation need (counted, keeps history, form defaults). The screens'
// registry fills it once when it is loaded; nothing here knows the screens themselves.

/**
 * @typedef {object} ToolFacts
 * @property {string} key tool key, also the route word and the text-key suffix
 * @property {boolean} [counted] has a statistics row and a counter in the title row
 * @property {number} [history] writes history entries; the number is its place in the history
 *   screen's type filter (which lists the tools in an order of its own)
 * @property {() => Record<string, any>} [form] a fresh form record with the defaults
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

/** Tools that write history, in the order the history screen's filter offers them. */
export function historyTools() {
  return table
    .filter((t) => t.history !== undefined)
    .sort((a, b) => Number(a.history) - Number(b.history))
    .map((t) => t.key);
}

/** @param {string} key */
export function keepsHistory(key) {
  return table.some((t) => t.key === key && t.history !== undefined);
}

/**
 * Fresh form records of every tool that has a form, in menu order.
 * @returns {Record<string, Record<string, any>>}
 */
export function toolForms() {
  /** @type {Record<string, Record<string, any>>} */
  const forms = {};
  for (const t of table) if (t.form) forms[t.key] = t.form();
  return forms;
}
