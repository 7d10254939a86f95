// Nicknames: from the user's own words or at random in three styles. The screen remembers
// what it has shown for the same input and asks the core not to repeat it.

import { int, bool, text, oneOf } from '../model/fields.js';
import { lastResults } from '../model/state.js';
import { excludeFor, rememberShown, shownMemory } from '../model/shown.js';
import { genNicknames, genRandomNicks } from '../platform/ops.js';
import { translate } from '../texts.js';
import { buildElement } from '../ui/element.js';
import { buildForm, filterField, optionList, primaryButton } from '../ui/form.js';
import { copyAllRow, groupedChipGrid } from '../ui/results.js';
import { formOf, generate } from './generate.js';

/** The order of the result groups on the screen. */
export const NICK_GROUPS = /** @type {const} */ ([
  'name', 'blend', 'combo', 'styled', 'anagram', 'anagram_combo', 'initials', 'classic', 'meme', 'hacker',
]);

/** @typedef {{ value: string, group: string }} Nickname */

/** Lives as long as the page: across redraws and tab switches, never saved. */
const memory = shownMemory();

/**
 * True for the three modes that invent nicknames without the user's words.
 * @param {Record<string, any>} form
 */
export function isInvented(form) {
  return Boolean(form.mode) && form.mode !== 'words';
}

/**
 * The key the shown-values memory belongs to: the mode for invented nicknames, else the
 * word text exactly as typed (one changed character starts a fresh memory).
 * @param {Record<string, any>} form
 */
export function memoryKey(form) {
  return isInvented(form) ? `#${form.mode}` : String(form.words ?? '');
}

/**
 * The history note of a press: the mode's name for invented nicknames (written in the
 * language shown), else the words.
 * @param {Record<string, any>} form
 * @returns {import('../model/records.js').Note}
 */
export function nickNote(form) {
  return isInvented(form) ? { key: `nm_${form.mode}` } : String(form.words ?? '');
}

/**
 * Older nickname forms kept the words as separate named fields (`fields`) and a `style`:
 * the words not blank become `words` (unless it already holds some), and both go. Changes
 * the stored record in place.
 * @param {Record<string, any>} stored
 */
export function migrateNickFields(stored) {
  const fields = stored.fields;
  const noWords = stored.words === '' || stored.words === undefined || stored.words === null;
  if (typeof fields === 'object' && fields !== null && !Array.isArray(fields) && noWords) {
    stored.words = Object.values(fields)
      .map((v) => (v === null || v === undefined ? '' : String(v)))
      .filter((v) => v.trim() !== '')
      .join(', ');
  }
  delete stored.fields;
  delete stored.style;
}

/** @param {Record<string, any>} form */
function fields(form) {
  const mode = {
    k: 'mode',
    type: 'select',
    label: translate('nickMode'),
    options: optionList(
      ['words', translate('nm_words')],
      ['classic', translate('nm_classic')],
      ['meme', translate('nm_meme')],
      ['hacker', translate('nm_hacker')],
    ),
  };
  const count = { k: 'count', type: 'number', label: translate('countNicks') };
  if (isInvented(form)) return [mode, count, filterField()];
  return [
    mode,
    { k: 'words', label: translate('nickWords'), ph: 'Yarema, Zavada, super, cube, sky', wide: true },
    count,
    { k: 'email', type: 'check', label: translate('emailStyle') },
    { k: 'digits', type: 'check', label: translate('addDigits') },
    { k: 'leet', type: 'check', label: translate('leet') },
    { k: 'mix_words', type: 'check', label: translate('mixWords') },
    filterField(),
  ];
}

/**
 * Calls the core for one press; the memory supplies the exclusions and takes the results.
 * @param {Record<string, any>} form
 * @returns {Nickname[]}
 */
function produce(form) {
  const exclude = excludeFor(memory, memoryKey(form));
  /** @type {Nickname[]} */
  let results;
  if (isInvented(form)) {
    const names = genRandomNicks({ style: form.mode, count: form.count, filter: form.filter, exclude });
    results = names.map((value) => ({ value, group: form.mode }));
  } else {
    results = genNicknames({ ...form, parts: [String(form.words ?? '')], exclude });
  }
  rememberShown(memory, results.map((r) => r.value));
  return results;
}

/** @param {HTMLElement} block */
function drawResults(block) {
  /** @type {Nickname[] | undefined} */
  const results = lastResults.nick;
  if (!results) {
    block.replaceChildren(buildElement('p', { class: 'muted' }, translate('nickHelp')));
    return;
  }
  block.replaceChildren(
    ...groupedChipGrid(results, NICK_GROUPS, (g) => translate(`ng_${g}`)),
    copyAllRow(results.map((r) => r.value)) ?? '',
  );
}

function view() {
  const form = formOf('nick');
  const lead = buildElement('p', { class: 'lead' });
  const formBlock = buildElement('div', { class: 'nick-form' });
  const results = buildElement('div', { class: 'nick-results' });
  /** The mode the form was last built for: only a new mode changes its fields. */
  let builtMode = /** @type {unknown} */ (undefined);
  const drawForm = () => {
    // The form's fields depend on the mode alone; rebuilding on other changes would take the
    // focus out of the word field at every keystroke.
    if (builtMode === form.mode) return;
    // Results belong to the mode that made them: another mode starts with none.
    if (builtMode !== undefined && lastResults.nick) {
      delete lastResults.nick;
      drawResults(results);
    }
    builtMode = form.mode;
    lead.textContent = translate(isInvented(form) ? `nmLead_${form.mode}` : 'nickLead');
    const focused = formBlock.contains(document.activeElement);
    formBlock.replaceChildren(buildForm(form, fields(form), drawForm));
    if (focused) formBlock.querySelector('select')?.focus();
  };
  drawForm();
  drawResults(results);
  const press = () =>
    generate(
      'nick',
      (f) => {
        const shown = produce(f);
        return { shown, values: shown.map((r) => r.value), note: nickNote(f) };
      },
      { redraw: () => drawResults(results) },
    );
  return [lead, formBlock, buildElement('div', { class: 'row' }, primaryButton(translate('generate'), press)), results];
}

/** @type {import('./index.js').Screen} */
export default {
  key: 'nick',
  icon: '🎮',
  aliases: ['nickname', 'nicknames', 'nicks'],
  counted: true,
  history: 0,
  migrate: migrateNickFields,
  rules: {
    mode: oneOf('words', ['words', 'classic', 'meme', 'hacker']), words: text(), count: int(24, 1, 100),
    digits: bool(false), leet: bool(false), email: bool(false), mix_words: bool(true), filter: bool(true),
  },
  view,
};
