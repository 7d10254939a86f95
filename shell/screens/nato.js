// NATO spelling of a text, and spelled codes: the text is spelled live as it is typed; the
// code generator draws random codes (pronounceable ones from the word generator, the rest
// from the password generator) and puts the first into the text.

import { LONG_TEXT_MAX, NATO_LIVE_CHARS, SPELL_PIECE } from '../config.js';
import { int, bool, text, oneOf } from '../model/fields.js';
import { addHistory } from '../model/records.js';
import { lastResults, scheduleSave } from '../model/state.js';
import { genPasswords, genWords, natoSpell } from '../platform/ops.js';
import { formatNumber, headOf, translate } from '../texts.js';
import { copyText } from '../ui/copy.js';
import { buildElement } from '../ui/element.js';
import { buildForm, noRepeatField, primaryButton, scriptField, scriptHint } from '../ui/form.js';
import { resultList, toResultItems } from '../ui/results.js';
import { showToast } from '../ui/toast.js';
import { formOf, generate } from './generate.js';
import { batchNote, codeCall } from './nato-codes.js';
import { referenceLink } from './ref.js';

/**
 * The NATO words of a text, joined with single spaces. The text goes to the core in pieces
 * (each character is spelled on its own, so the pieces spell as the whole would), which
 * keeps the core's memory small whatever the length.
 * @param {string} text
 */
export function natoWords(text) {
  /** @type {string[]} */
  const words = [];
  for (let start = 0; start < text.length; ) {
    let end = Math.min(text.length, start + SPELL_PIECE);
    // Never between the two halves of a character.
    if (end < text.length && (text.charCodeAt(end) & 0xfc00) === 0xdc00) end--;
    for (const it of natoSpell(text.slice(start, end))) words.push(it.word);
    start = end;
  }
  return words.join(' ');
}

/** @typedef {{ ch: string, word: string, kind: string }} SpellItem */

/** @param {SpellItem} it */
const spellCell = (it) =>
  buildElement(
    'div',
    { class: `nato-cell ${it.kind}` },
    buildElement('b', { class: 'nato-ch' }, it.ch === ' ' ? '␣' : it.ch),
    buildElement('span', { class: 'nato-word' }, it.word),
  );

/** @param {SpellItem} a @param {SpellItem} b */
const sameItem = (a, b) => a.ch === b.ch && a.word === b.word && a.kind === b.kind;

/**
 * The spelling area under the field: a grid of cells with the copy row, or the help line.
 * The grid shows the first NATO_LIVE_CHARS characters, and a note says when there is more
 * (the copy buttons take the whole text). A redraw keeps the cells that still spell the
 * same characters and replaces only the rest, so a keystroke costs the cells it changes,
 * not the length of the text: typing past the shown part changes no cell at all.
 */
function spellingArea() {
  const area = buildElement('div', { class: 'nato-spelling' });
  const grid = buildElement('div', { class: 'nato-grid' });
  const more = buildElement('p', { class: 'muted small nato-more' });
  let text = '';
  /** The shown part and its items, as the cells show them. */
  let head = '';
  /** @type {SpellItem[]} */
  let items = [];
  const row = buildElement(
    'div',
    { class: 'row' },
    buildElement('button', { type: 'button', class: 'ghost', onclick: () => void copyText(text) }, translate('copy')),
    buildElement(
      'button',
      {
        type: 'button',
        class: 'ghost',
        onclick: () => void copyText(head === text ? items.map((it) => it.word).join(' ') : natoWords(text)),
      },
      translate('copyNato'),
    ),
  );

  /** @param {string} next */
  const update = (next) => {
    text = next;
    if (text.trim() === '') {
      head = '';
      items = [];
      grid.replaceChildren();
      area.replaceChildren(buildElement('p', { class: 'muted' }, translate('natoHelp')));
      return;
    }
    const part = headOf(text, NATO_LIVE_CHARS);
    if (part.head !== head || grid.childElementCount !== items.length) {
      const fresh = /** @type {SpellItem[]} */ (natoSpell(part.head));
      let same = 0;
      while (same < items.length && same < fresh.length && sameItem(items[same], fresh[same])) same++;
      while (grid.childElementCount > same) /** @type {Element} */ (grid.lastElementChild).remove();
      grid.append(...fresh.slice(same).map(spellCell));
      head = part.head;
      items = fresh;
    }
    more.textContent =
      part.chars > NATO_LIVE_CHARS
        ? translate('natoLiveLimit').replace('{limit}', formatNumber(NATO_LIVE_CHARS)).replace('{total}', formatNumber(part.chars))
        : '';
    more.hidden = part.chars <= NATO_LIVE_CHARS;
    if (area.firstChild !== grid) area.replaceChildren(grid, more, row);
  };
  return { area, update };
}

function fields() {
  return [
    { k: 'length', type: 'number', label: translate('length') },
    { k: 'count', type: 'number', label: translate('countCodes') },
    scriptField(),
    { k: 'pronounceable', type: 'check', label: translate('pronounceableCode') },
    { k: 'upper', type: 'check', label: translate('cUpper') },
    { k: 'lower', type: 'check', label: translate('cLower') },
    { k: 'digits', type: 'check', label: translate('cDigits') },
    { k: 'symbols', type: 'check', label: translate('cSymbols') },
    { k: 'exclude_ambiguous', type: 'check', label: translate('noAmbiguous') },
    noRepeatField(),
  ];
}

/**
 * The hints under the code form, and the symbol set while plain symbols are ticked.
 * @param {Record<string, any>} form
 * @returns {HTMLElement[]}
 */
function hints(form) {
  const extra = form.script === 'no_cyr' && form.pronounceable ? translate('hint_no_cyr_pron') : '';
  return [
    form.pronounceable ? buildElement('p', { class: 'muted small hint' }, translate('pronHint')) : null,
    scriptHint(String(form.script), extra),
    form.symbols && !form.pronounceable
      ? buildForm(form, [{ k: 'symbol_set', label: translate('symbolSet'), ph: '!@#$%^&*-_=+?', wide: true }])
      : null,
  ].filter((e) => e !== null);
}

/**
 * Draws random codes for the form; null (after the toast) when no class is ticked.
 * @param {Record<string, any>} form
 * @returns {string[] | null}
 */
function drawCodes(form) {
  const call = codeCall(form);
  if (!call) {
    showToast(translate('natoNeedOne'));
    return null;
  }
  if (call.op === 'gen_words') return genWords(call.request);
  return genPasswords(call.request).map((p) => p.value);
}

function view() {
  const form = formOf('nato');
  const spelling = spellingArea();
  spelling.update(form.text);
  const spelled = spelling.area;
  const input = buildElement('input', {
    type: 'text',
    class: 'nato-input',
    placeholder: 'Ravn42',
    autocomplete: 'off',
    // As long a text as the state keeps: spelling it all (Copy NATO spelling) stays quick.
    maxLength: LONG_TEXT_MAX,
    value: form.text,
    oninput: () => {
      form.text = input.value;
      scheduleSave();
      spelling.update(form.text);
    },
  });
  input.spellcheck = false;

  /** Puts a code into the text, as if typed. @param {string} code */
  const pick = (code) => {
    form.text = code;
    input.value = code;
    scheduleSave();
    spelling.update(code);
    window.scrollTo({ top: 0, behavior: 'smooth' });
  };

  const hintBlock = buildElement('div', { class: 'nato-hints' }, hints(form));
  const results = buildElement('div', { class: 'nato-results' });
  const drawResults = () => {
    /** @type {import('../ui/results.js').ResultItem[] | undefined} */
    const items = lastResults.nato;
    results.replaceChildren(
      ...(items && items.length > 0
        ? [
            buildElement('h3', { class: 'group-title' }, `${translate('generatedWords')}: ${items.length}`),
            resultList(items, true, pick),
          ]
        : []),
    );
  };

  const press = () =>
    generate(
      'nato',
      (f) => {
        const codes = drawCodes(f);
        if (!codes || codes.length === 0) return null;
        return {
          shown: toResultItems(codes, f.script === 'cyr_look'),
          values: codes,
          note: batchNote(codes, f, natoWords),
        };
      },
      {
        redraw: () => {
          const first = /** @type {import('../ui/results.js').ResultItem[]} */ (lastResults.nato)[0].value;
          form.text = first;
          input.value = first;
          scheduleSave();
          spelling.update(first);
          drawResults();
        },
      },
    );

  const save = () => {
    if (form.text.trim() === '') return;
    addHistory('nato', [form.text], natoWords(form.text));
    showToast(translate('saved'));
  };

  drawResults();
  return [
    buildElement('p', { class: 'lead' }, translate('natoLead')),
    buildElement('label', { class: 'field wide nato-field' }, buildElement('span', null, translate('natoInput')), input),
    spelled,
    buildElement(
      'section',
      { class: 'card nato-tools' },
      buildElement('h3', null, translate('natoTools')),
      buildForm(form, fields(), () => hintBlock.replaceChildren(...hints(form))),
      hintBlock,
      buildElement(
        'div',
        { class: 'row' },
        primaryButton(translate('randomCode'), press),
        buildElement('button', { type: 'button', class: 'ghost', onclick: save }, translate('toHistory')),
      ),
    ),
    results,
    referenceLink(),
  ];
}

/** @type {import('./index.js').Screen} */
export default {
  key: 'nato',
  icon: '📻',
  counted: true,
  history: 3,
  // The count's default changed; countV marks forms that already carry the new one.
  migrate: (stored) => {
    if (stored.countV !== 2) {
      stored.count = 10;
      stored.countV = 2;
    }
  },
  rules: {
    text: text('', LONG_TEXT_MAX), length: int(8, 1, 64), count: int(10, 1, 100), countV: oneOf(2, [2]),
    pronounceable: bool(false),
    upper: bool(true), lower: bool(false), digits: bool(true), symbols: bool(false), symbol_set: text(),
    exclude_ambiguous: bool(true), script: oneOf('any', ['any', 'no_cyr', 'cyr_look']), no_repeat: bool(false),
  },
  view,
};
