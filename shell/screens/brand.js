// Company and project names, with the estimate of how many the form can give.

import { int, bool, text, oneOf } from '../model/fields.js';
import { lastResults } from '../model/state.js';
import { estimateBrands, genBrands } from '../platform/ops.js';
import { translate } from '../texts.js';
import { debounced } from '../ui/debounce.js';
import { buildElement } from '../ui/element.js';
import { buildForm, filterField, noRepeatField, optionList, primaryButton, scriptField, scriptHint } from '../ui/form.js';
import { chipGrid, copyAllRow, toResultItems } from '../ui/results.js';
import { formOf, generate } from './generate.js';

/** @typedef {{ count: number, distinct: number, exact: boolean, more: boolean }} Estimate */

/** Milliseconds of quiet in the form before the estimate is computed again (typing pauses). */
export const ESTIMATE_DEBOUNCE_MS = 250;

/** Fewer names than FEW_BELOW are "few"; up to MID_UP_TO "medium"; more "many". */
const FEW_BELOW = 50;
const MID_UP_TO = 300;

/**
 * How the estimate's count is shown: as counted when exact or cut off, else rounded to two
 * significant digits, halves up (3456 → 3500, 87 → 87, 1250 → 1300).
 * @param {Estimate} e
 */
export function shownCount(e) {
  if (e.exact || e.more) return e.count;
  const digits = String(Math.trunc(e.count)).length;
  const step = 10 ** Math.max(0, digits - 2);
  return Math.round(e.count / step) * step;
}

/**
 * Digits grouped by threes from the right with a no-break space, the same in every language
 * (3 500, 100 000).
 * @param {number} n a whole number
 */
export function groupDigits(n) {
  return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, '\u00a0');
}

/**
 * The level of a count: "few", "mid" or "many".
 * @param {number} count
 */
export function estimateLevel(count) {
  if (count < FEW_BELOW) return 'few';
  return count <= MID_UP_TO ? 'mid' : 'many';
}

/**
 * The bold figure of the estimate line: "> " when cut off, nothing when exact, "≈ " for an
 * estimate, then the shown number.
 * @param {Estimate} e
 */
export function estimateFigure(e) {
  const prefix = e.more ? '> ' : e.exact ? '' : '≈ ';
  return prefix + groupDigits(shownCount(e));
}

/**
 * The content of the estimate line for an answer of the core and the form it came from.
 * @param {Estimate} e
 * @param {Record<string, any>} form
 * @returns {(string | HTMLElement)[]}
 */
export function estimateContent(e, form) {
  const level = estimateLevel(e.count);
  return [
    `${translate('estVariants')}: `,
    buildElement('b', null, estimateFigure(e)),
    e.distinct ? ` · ${translate('estDistinct')}: ${groupDigits(e.distinct)}` : '',
    ' · ',
    buildElement('span', { class: `est-${level}` }, translate(`est_${level}`)),
    level !== 'many' && Number(form.words) === 0 ? ` — ${translate('estMore')}` : '',
  ];
}

/**
 * The history note of a press: the keywords, else the style (one word) or the words label
 * (written in the language shown).
 * @param {Record<string, any>} form
 * @returns {import('../model/records.js').Note}
 */
export function brandNote(form) {
  const keywords = String(form.keywords ?? '');
  if (keywords.trim() !== '') return keywords;
  const words = Number(form.words);
  if (words === 1) return { key: `brand_${form.style}` };
  return { key: `brandWords${Math.min(words, 3)}` };
}

/**
 * A form stored by an older version meant blends by the style "blend"; blends are now
 * "Parts of your words". Changes the record in place; true when it changed.
 * @param {Record<string, any>} form
 */
export function migrateBlendStyle(form) {
  if (form.style !== 'blend') return false;
  form.style = 'mixed';
  form.words = 0;
  return true;
}

/** Names are read in Cyrillic exactly when one-word look-alike names are asked for. @param {Record<string, any>} form */
function readsAsCyrillic(form) {
  return Number(form.words) === 1 && form.script === 'cyr_look';
}

function mainFields() {
  return [
    { k: 'keywords', label: translate('keywords'), ph: 'coffee, cloud / кава', wide: true },
    {
      k: 'words',
      type: 'select',
      label: translate('brandWordsLabel'),
      options: optionList(
        [0, translate('brandWords0')],
        [1, translate('brandWords1')],
        [2, translate('brandWords2')],
        [3, translate('brandWords3')],
      ),
    },
    { k: 'count', type: 'number', label: translate('count') },
    { k: 'max_length', type: 'number', label: translate('maxLen') },
  ];
}

/** @param {Record<string, any>} form */
function optionFields(form) {
  const words = Number(form.words);
  if (words >= 2) {
    return [
      {
        k: 'lang',
        type: 'select',
        label: translate('wordsLang'),
        // Each language is named in itself.
        options: optionList(['en', 'English'], ['uk', 'Українська'], ['ru', 'Русский']),
      },
      form.lang === 'en' ? { k: 'joined', type: 'check', label: translate('joinedWords') } : null,
      noRepeatField(),
      filterField(),
    ].filter((f) => f !== null);
  }
  if (words === 1) {
    return [
      {
        k: 'style',
        type: 'select',
        label: translate('style'),
        options: optionList(
          ['mixed', translate('brand_mixed')],
          ['invented', translate('brand_invented')],
          ['compound', translate('brand_compound')],
          ['keyword', translate('brand_keyword')],
        ),
      },
      scriptField(false),
      noRepeatField(),
      filterField(),
    ];
  }
  return [noRepeatField(), filterField()];
}

/**
 * @param {Record<string, any>} form
 * @param {HTMLElement} block
 */
function drawResults(form, block) {
  /** @type {string[] | undefined} */
  const names = lastResults.brand;
  if (!names) {
    block.replaceChildren(buildElement('p', { class: 'muted' }, translate('brandHelp')));
    return;
  }
  block.replaceChildren(chipGrid(toResultItems(names, readsAsCyrillic(form)), 'both'), copyAllRow(names) ?? '');
}

function view() {
  const form = formOf('brand');
  const options = buildElement('div', { class: 'brand-options' });
  const hint = buildElement('div', { class: 'brand-hint' });
  const line = buildElement('p', { class: 'estimate', 'aria-live': 'polite' });
  const results = buildElement('div', { class: 'brand-results' });
  const refreshEstimate = debounced(() => {
    // The screen may have been left while the timer ran.
    if (!line.isConnected) return;
    line.replaceChildren(...estimateContent(estimateBrands(form), form));
  }, ESTIMATE_DEBOUNCE_MS);
  /** The options block's fields depend on words and lang only (see optionFields). */
  let builtFor = '';
  const changed = () => {
    refreshEstimate();
    const shape = `${form.words}|${form.lang}`;
    if (shape !== builtFor) {
      builtFor = shape;
      const focused = options.contains(document.activeElement);
      options.replaceChildren(buildForm(form, optionFields(form), changed));
      if (focused) options.querySelector('select')?.focus();
    }
    const h = Number(form.words) === 1 ? scriptHint(form.script) : null;
    hint.replaceChildren(h ?? '');
  };
  changed();
  drawResults(form, results);
  const press = () =>
    generate(
      'brand',
      (f) => {
        /** @type {string[]} */
        const names = genBrands(f);
        return { shown: names, values: names, note: brandNote(f) };
      },
      { redraw: () => drawResults(form, results) },
    );
  return [
    buildElement('p', { class: 'lead' }, translate('brandLead')),
    buildForm(form, mainFields(), changed),
    options,
    hint,
    line,
    buildElement('div', { class: 'row' }, primaryButton(translate('generate'), press)),
    results,
  ];
}

/** @type {import('./index.js').Screen} */
export default {
  key: 'brand',
  icon: '🏢',
  aliases: ['names', 'name'],
  counted: true,
  history: 1,
  migrate: migrateBlendStyle,
  rules: {
    keywords: text(), style: oneOf('mixed', ['mixed', 'invented', 'compound', 'keyword']), count: int(12, 1, 100),
    max_length: int(0, 0, 40), script: oneOf('any', ['any', 'cyr_look']), no_repeat: bool(false),
    words: oneOf(1, [0, 1, 2, 3]), lang: oneOf('en', ['en', 'uk', 'ru']), joined: bool(false), filter: bool(true),
  },
  view,
};
