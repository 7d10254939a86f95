// Random and pronounceable words, shown as a result list with NATO spelling.

import { int, bool, text, oneOf } from '../model/fields.js';
import { lastResults } from '../model/state.js';
import { genWords } from '../platform/ops.js';
import { translate } from '../texts.js';
import { buildElement } from '../ui/element.js';
import { buildForm, filterField, noRepeatField, optionList, primaryButton, scriptField, scriptHint } from '../ui/form.js';
import { resultList, toResultItems } from '../ui/results.js';
import { formOf, generate } from './generate.js';

/**
 * The history note of a press: the length, then the own character set or the set's name
 * (written in the language shown).
 * @param {Record<string, any>} form
 * @returns {import('../model/records.js').Note}
 */
export function wordNote(form) {
  if (form.charset === 'custom') return `${form.length} · ${String(form.custom ?? '')}`;
  return { key: `cs_${form.charset}`, lead: String(form.length) };
}

/**
 * Whether the words are shown with their Cyrillic reading: look-alike letters or words.
 * @param {Record<string, any>} form
 */
export function wordsReadAsCyrillic(form) {
  return form.script === 'cyr_look' || form.charset === 'cyr_words';
}

function fields() {
  return [
    { k: 'length', type: 'number', label: translate('length') },
    { k: 'count', type: 'number', label: translate('countWords') },
    {
      k: 'charset',
      type: 'select',
      label: translate('charset'),
      options: optionList(
        ['letters', translate('cs_letters')],
        ['letters_digits', translate('cs_letters_digits')],
        ['digits', translate('cs_digits')],
        ['custom', translate('cs_custom')],
        ['cyr_words', translate('cs_cyr_words')],
      ),
    },
    {
      k: 'case',
      type: 'select',
      label: translate('case'),
      // Each label shows the case itself, so it is the same in every language.
      options: optionList(['capital', 'Capital'], ['lower', 'lower'], ['upper', 'UPPER'], ['mixed', 'MiXeD']),
    },
    scriptField(),
    { k: 'pronounceable', type: 'check', label: translate('pronounceable') },
    noRepeatField(),
    filterField(),
  ];
}

/**
 * The block under the form: the own-characters field, then the hint that fits the set and
 * the letters.
 * @param {Record<string, any>} form
 * @param {HTMLElement} block
 */
function drawExtra(form, block) {
  const custom =
    form.charset === 'custom'
      ? buildForm(form, [{ k: 'custom', label: translate('customSet'), ph: 'abcxyz0123', wide: true }])
      : null;
  const hint =
    form.charset === 'cyr_words'
      ? buildElement('p', { class: 'muted small hint' }, translate('hint_cyr_words'))
      : scriptHint(form.script, form.script === 'no_cyr' && form.pronounceable ? translate('hint_no_cyr_pron') : '');
  // The own-characters field stays when only the hint changes, so typing in it keeps focus.
  const kept = block.querySelector('.word-custom');
  block.replaceChildren(
    custom ? (kept ?? buildElement('div', { class: 'word-custom' }, custom)) : '',
    hint ?? '',
  );
}

/**
 * @param {Record<string, any>} form
 * @param {HTMLElement} block
 */
function drawResults(form, block) {
  /** @type {string[] | undefined} */
  const words = lastResults.word;
  block.replaceChildren(words ? resultList(toResultItems(words, wordsReadAsCyrillic(form)), true) : '');
}

function view() {
  const form = formOf('word');
  const extra = buildElement('div', { class: 'word-extra' });
  const results = buildElement('div', { class: 'word-results' });
  drawExtra(form, extra);
  drawResults(form, results);
  const press = () =>
    generate(
      'word',
      (f) => {
        /** @type {string[]} */
        const words = genWords(f);
        return { shown: words, values: words, note: wordNote(f) };
      },
      { redraw: () => drawResults(form, results) },
    );
  return [
    buildElement('p', { class: 'lead' }, translate('wordLead')),
    buildForm(form, fields(), () => drawExtra(form, extra)),
    extra,
    buildElement('div', { class: 'row' }, primaryButton(translate('generate'), press)),
    results,
  ];
}

/** @type {import('./index.js').Screen} */
export default {
  key: 'word',
  icon: '🔤',
  aliases: ['words'],
  counted: true,
  history: 2,
  rules: {
    length: int(6, 1, 64), count: int(10, 1, 100),
    charset: oneOf('letters', ['letters', 'letters_digits', 'digits', 'custom', 'cyr_words']), custom: text(),
    pronounceable: bool(true), case: oneOf('capital', ['capital', 'lower', 'upper', 'mixed']),
    script: oneOf('any', ['any', 'no_cyr', 'cyr_look']), no_repeat: bool(false), filter: bool(true),
  },
  view,
};
