// Readable and random passwords with their strength. The batch goes to history only while
// the savePasswords setting is on; it is counted either way.

import { int, bool, text, oneOf } from '../model/fields.js';
import { appState, lastResults } from '../model/state.js';
import { genPasswords } from '../platform/ops.js';
import { translate } from '../texts.js';
import { buildElement } from '../ui/element.js';
import { buildForm, noRepeatField, optionList, primaryButton, scriptField, scriptHint } from '../ui/form.js';
import { resultList, toResultItems } from '../ui/results.js';
import { formOf, generate } from './generate.js';

/** Whole-number members of the request: the core replaces a request with a fraction in one by its defaults. */
const WHOLE = /** @type {const} */ (['count', 'length', 'words', 'digit_count']);

/**
 * True when the core builds random-character passwords for the form: random mode, or the
 * "no_cyr" letters, which readable English words cannot keep to.
 * @param {Record<string, any>} form
 */
export function buildsRandom(form) {
  return form.mode === 'random' || form.script === 'no_cyr';
}

/**
 * The history note of a batch: the length for random characters, the readable mode's name
 * (written in the language shown) for readable words.
 * @param {Record<string, any>} form
 * @returns {import('../model/records.js').Note}
 */
export function passNote(form) {
  return buildsRandom(form) ? String(form.length) : { key: 'pm_readable' };
}

/**
 * The request sent for the form: the whole record, with its counts rounded to whole numbers
 * (a number field keeps what was typed, 12.5 included).
 * @param {Record<string, any>} form
 */
export function passRequest(form) {
  /** @type {Record<string, any>} */
  const request = { ...form };
  for (const k of WHOLE) {
    const v = Number(request[k]);
    if (Number.isFinite(v)) request[k] = Math.max(0, Math.round(v));
  }
  return request;
}

/** History keeps passwords only while the setting says so. */
function savesPasswords() {
  return appState.settings.savePasswords === true;
}

function topFields() {
  return [
    {
      k: 'mode',
      type: 'select',
      label: translate('mode'),
      options: optionList(['readable', translate('pm_readable')], ['random', translate('pm_random')]),
    },
    { k: 'count', type: 'number', label: translate('countPasswords') },
    scriptField(),
  ];
}

const symbolSetField = () => ({ k: 'symbol_set', label: translate('symbolSet'), ph: '!@#$%^&*-_=+?' });

/** @param {Record<string, any>} form */
function modeFields(form) {
  if (form.mode === 'random') {
    return [
      { k: 'length', type: 'number', label: translate('length') },
      symbolSetField(),
      { k: 'extra', label: translate('extraChars') },
      { k: 'lower', type: 'check', label: 'a–z' },
      { k: 'upper', type: 'check', label: 'A–Z' },
      { k: 'digits', type: 'check', label: '0–9' },
      { k: 'symbols', type: 'check', label: '!@#$' },
      { k: 'exclude_ambiguous', type: 'check', label: translate('noAmbiguous') },
      noRepeatField(),
    ];
  }
  return [
    {
      k: 'words',
      type: 'select',
      label: translate('wordsCount'),
      options: optionList([1, '1 · Dust'], [2, '2 · SilentDust'], [3, '3 · QuarterOfWood'], [4, '4']),
    },
    {
      k: 'digit_count',
      type: 'select',
      label: translate('digitsCount'),
      options: optionList([0, '0'], [1, '1'], [2, '2 · 99'], [3, '3'], [4, '4 · 1999']),
    },
    symbolSetField(),
    { k: 'add_symbol', type: 'check', label: translate('addSymbol') },
    noRepeatField(),
  ];
}

/** The mode part: its own fields, then the hint for the letters chosen. @param {Record<string, any>} form */
function modePart(form) {
  const extra = form.mode !== 'random' && form.script === 'no_cyr' ? translate('hint_pass_no_cyr') : '';
  const hint = scriptHint(String(form.script), extra);
  return hint ? [buildForm(form, modeFields(form)), hint] : [buildForm(form, modeFields(form))];
}

/** @param {HTMLElement} box */
function drawResults(box) {
  /** @type {import('../ui/results.js').ResultItem[] | undefined} */
  const items = lastResults.pass;
  box.replaceChildren(items && items.length > 0 ? resultList(items, true) : '');
}

function view() {
  const form = formOf('pass');
  const part = buildElement('div', { class: 'pass-mode' }, modePart(form));
  const results = buildElement('div', { class: 'pass-results' });
  const top = buildForm(form, topFields(), () => part.replaceChildren(...modePart(form)));

  const press = () =>
    generate(
      'pass',
      (f) => {
        const list = genPasswords(passRequest(f));
        const values = list.map((p) => p.value);
        const items = toResultItems(
          values,
          f.script === 'cyr_look',
          list.map((p) => p.entropy),
        );
        return { shown: items, values, note: passNote(f), keep: savesPasswords() };
      },
      { redraw: () => drawResults(results) },
    );

  drawResults(results);
  return [
    buildElement('p', { class: 'lead' }, translate('passLead')),
    top,
    part,
    buildElement('div', { class: 'row' }, primaryButton(translate('generate'), press)),
    savesPasswords() ? null : buildElement('p', { class: 'muted pass-not-saved' }, translate('passNotSaved')),
    results,
  ];
}

/** @type {import('./index.js').Screen} */
export default {
  key: 'pass',
  icon: '🔑',
  aliases: ['password', 'passwords'],
  counted: true,
  passwords: true,
  history: 5,
  rules: {
    mode: oneOf('readable', ['readable', 'random']), count: int(8, 1, 100), length: int(16, 4, 128),
    lower: bool(true), upper: bool(true), digits: bool(true), symbols: bool(true), symbol_set: text(), extra: text(),
    exclude_ambiguous: bool(true), words: oneOf(2, [1, 2, 3, 4]), add_symbol: bool(true),
    digit_count: oneOf(2, [0, 1, 2, 3, 4]), script: oneOf('any', ['any', 'no_cyr', 'cyr_look']), no_repeat: bool(false),
  },
  view,
};
