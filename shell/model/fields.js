// The rules of the values a user sets: each field's type, default and range, declared once
// per tool (in its screen's descriptor) and per setting. The same rule reads a stored,
// imported or restored value (a wrong type takes the default, a number out of range is
// clamped, a text is cut to its length) and a value typed into the form.

import { TEXT_MAX } from '../config.js';

/**
 * @typedef {{ kind: 'int', def: number, min: number, max: number }} IntRule
 *   a whole number from min to max
 * @typedef {{ kind: 'bool', def: boolean }} BoolRule
 * @typedef {{ kind: 'text', def: string, max: number }} TextRule  at most max UTF-16 units
 * @typedef {{ kind: 'choice', def: string | number, values: readonly (string | number)[] }} ChoiceRule
 *   one of the values (numbers for a choice of numbers)
 * @typedef {{ kind: 'colour', def: string }} ColourRule  "#" and six hexadecimal digits
 * @typedef {IntRule | BoolRule | TextRule | ChoiceRule | ColourRule} Rule
 * @typedef {Record<string, Rule>} Rules
 */

/** @param {number} def @param {number} min @param {number} max @returns {IntRule} */
export const int = (def, min, max) => ({ kind: 'int', def, min, max });
/** @param {boolean} def @returns {BoolRule} */
export const bool = (def) => ({ kind: 'bool', def });
/** @param {string} [def] @param {number} [max] @returns {TextRule} */
export const text = (def = '', max = TEXT_MAX) => ({ kind: 'text', def, max });
/**
 * @param {string | number} def
 * @param {readonly (string | number)[]} values
 * @returns {ChoiceRule}
 */
export const oneOf = (def, values) => ({ kind: 'choice', def, values });
/** @param {string} def @returns {ColourRule} */
export const colour = (def) => ({ kind: 'colour', def });

/**
 * A number from a stored value: numbers, and texts that are a plain number ("12"); NaN for
 * anything else ("abc", "NaN", "Infinity", null, [], {}).
 * @param {unknown} v
 */
function numberFrom(v) {
  if (typeof v === 'number') return v;
  if (typeof v === 'string' && /^\s*-?\d+(\.\d+)?(e[+-]?\d+)?\s*$/i.test(v)) return Number(v);
  return NaN;
}

/** @param {number} v @param {number} min @param {number} max */
const clamp = (v, min, max) => Math.min(max, Math.max(min, v));

/**
 * A stored value read by its rule: what the rule cannot take gives the default, a number is
 * rounded and clamped into the range, a text is cut to its length.
 * @param {Rule} rule
 * @param {unknown} v
 * @returns {string | number | boolean}
 */
export function readValue(rule, v) {
  switch (rule.kind) {
    case 'int': {
      const n = numberFrom(v);
      return Number.isFinite(n) ? clamp(Math.round(n), rule.min, rule.max) : rule.def;
    }
    case 'bool':
      return typeof v === 'boolean' ? v : rule.def;
    case 'text':
      return typeof v === 'string' ? v.slice(0, rule.max) : rule.def;
    case 'choice': {
      const found = rule.values.find((c) => c === v || (typeof c === 'number' && c === numberFrom(v)));
      return found ?? rule.def;
    }
    case 'colour':
      return typeof v === 'string' && /^#[0-9a-f]{6}$/i.test(v) ? v : rule.def;
  }
}

/**
 * A number typed into a form field, committed: empty or not a number gives the smallest
 * value; others are rounded and clamped.
 * @param {IntRule} rule
 * @param {string} raw
 */
export function entryValue(rule, raw) {
  const n = raw.trim() === '' ? NaN : Number(raw);
  return Number.isFinite(n) ? clamp(Math.round(n), rule.min, rule.max) : rule.min;
}

/**
 * A fresh record of the rules' defaults.
 * @param {Rules} rules
 * @returns {Record<string, any>}
 */
export function defaultsOf(rules) {
  return Object.fromEntries(Object.entries(rules).map(([k, r]) => [k, r.def]));
}

/**
 * A stored record read by its rules: every ruled member read by its rule (absent members take
 * their defaults); members without a rule are kept when they are a boolean, a finite number
 * or a text (cut to the common text length), and dropped otherwise.
 * @param {Rules} rules
 * @param {Record<string, unknown>} stored
 * @returns {{ record: Record<string, any>, fixed: number }} fixed: the members present in
 *   the stored record whose value could not be kept as it was
 */
export function readRecord(rules, stored) {
  /** @type {Record<string, any>} */
  const record = defaultsOf(rules);
  let fixed = 0;
  for (const [k, v] of Object.entries(stored)) {
    const rule = Object.hasOwn(rules, k) ? rules[k] : null;
    if (rule) {
      record[k] = readValue(rule, v);
      if (record[k] !== v) fixed++;
    } else if (typeof v === 'boolean' || (typeof v === 'number' && Number.isFinite(v))) {
      record[k] = v;
    } else if (typeof v === 'string') {
      record[k] = v.slice(0, TEXT_MAX);
      if (v.length > TEXT_MAX) fixed++;
    } else {
      fixed++;
    }
  }
  return { record, fixed };
}
