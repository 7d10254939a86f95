// Readable and random passwords and passphrases, with their strength. The batch goes to
// history only while the savePasswords setting is on; it is counted either way. A batch of
// readable or random passwords that are all below "Good" ends with a nudge: one button
// switches to a strong passphrase and generates it.

import { LANGUAGES } from '../config.js';
import { int, bool, text, oneOf } from '../model/fields.js';
import { appState, lastResults, scheduleSave } from '../model/state.js';
import { genPassphrases, genPasswords } from '../platform/ops.js';
import { countText, currentLanguage, translate } from '../texts.js';
import { buildElement } from '../ui/element.js';
import { buildForm, noRepeatField, optionList, primaryButton, scriptField, scriptHint } from '../ui/form.js';
import { resultList, strengthLevel, toResultItems } from '../ui/results.js';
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
 * The history note of a batch: the length for random characters, the mode's name (written in
 * the language shown) for readable words and passphrases.
 * @param {Record<string, any>} form
 * @returns {import('../model/records.js').Note}
 */
export function passNote(form) {
  if (form.mode === 'passphrase') return { key: 'pm_passphrase' };
  return buildsRandom(form) ? String(form.length) : { key: 'pm_readable' };
}

/** Words in each passphrase list (6^5); the core draws each word uniformly from its list. */
const LIST_SIZE = 7776;
const PASSPHRASE_WORDS = { min: 3, max: 12 };
/** The strength level a passphrase of the nudge reaches at least ("Strong"). */
const NUDGE_LEVEL = 4;
/** The level every result of a batch stays below for the nudge to show ("Good"). */
const GOOD_LEVEL = 3;

/**
 * The passphrase list the form draws from: its own choice, else the interface language.
 * @param {Record<string, any>} form
 */
export function passphraseLang(form) {
  const known = (/** @type {unknown} */ code) => LANGUAGES.some(([c]) => c === code);
  if (known(form.pp_lang)) return String(form.pp_lang);
  return known(currentLanguage()) ? currentLanguage() : 'en';
}

/**
 * The core's request for the passphrase mode.
 * @param {Record<string, any>} form
 */
export function passphraseRequest(form) {
  const lang = passphraseLang(form);
  return {
    count: Math.max(0, Math.round(Number(form.count)) || 0),
    words: Number(form.pp_words),
    lang,
    separator: String(form.pp_separator ?? ''),
    capitalize: form.pp_capitalize === true,
    digit: form.pp_digit === true,
    latin: form.pp_latin === true && lang !== 'en',
  };
}

/**
 * The entropy of the form's passphrases, as the core reports it: log2(7776) per word, and
 * log2(10 * words) for a digit on one of the words.
 * @param {Record<string, any>} form
 */
export function passphraseBits(form) {
  const words = Math.min(PASSPHRASE_WORDS.max, Math.max(PASSPHRASE_WORDS.min, Math.round(Number(form.pp_words)) || 0));
  return words * Math.log2(LIST_SIZE) + (form.pp_digit === true ? Math.log2(10 * words) : 0);
}

/**
 * "≈ 78 bits · Strong": what the form's settings give, in the current language.
 * @param {Record<string, any>} form
 */
export function passphraseLine(form) {
  const bits = passphraseBits(form);
  return `≈ ${countText('bits', Math.round(bits))} · ${translate(`lvl${strengthLevel(bits)}`)}`;
}

/**
 * Switches the form to passphrases that reach "Strong": its own passphrase settings when
 * they do, else as many more words as it takes.
 * @param {Record<string, any>} form
 */
export function strongPassphraseForm(form) {
  form.mode = 'passphrase';
  form.pp_words = Math.min(PASSPHRASE_WORDS.max, Math.max(PASSPHRASE_WORDS.min, Math.round(Number(form.pp_words)) || 0));
  while (strengthLevel(passphraseBits(form)) < NUDGE_LEVEL && form.pp_words < PASSPHRASE_WORDS.max) form.pp_words += 1;
  return form;
}

/**
 * Whether a batch calls for the nudge: readable or random passwords, every one below "Good".
 * @param {{ passphrase: boolean, items: { bits?: number }[] }} batch
 */
export function needsNudge(batch) {
  return (
    !batch.passphrase &&
    batch.items.length > 0 &&
    batch.items.every((i) => typeof i.bits === 'number' && strengthLevel(i.bits) < GOOD_LEVEL)
  );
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
      options: optionList(
        ['readable', translate('pm_readable')],
        ['random', translate('pm_random')],
        ['passphrase', translate('pm_passphrase')],
      ),
    },
    { k: 'count', type: 'number', label: translate('countPasswords') },
    scriptField(),
  ];
}

/**
 * Shows or hides a field in place (the form's own display rules outrank the hidden attribute),
 * so that the focus stays where it is.
 * @param {HTMLElement} element
 * @param {boolean} shown
 */
function showIf(element, shown) {
  element.style.display = shown ? '' : 'none';
}

/** The passphrase mode's fields. */
function passphraseFields() {
  const words = [];
  for (let n = PASSPHRASE_WORDS.min; n <= PASSPHRASE_WORDS.max; n++) words.push(n);
  return [
    { k: 'pp_words', type: 'select', label: translate('wordsCount'), options: optionList(...words.map((n) => /** @type {import("../ui/form.js").Option} */ ([n, String(n)]))) },
    {
      k: 'pp_lang',
      type: 'select',
      label: translate('ppLang'),
      options: optionList(...LANGUAGES.map(([code, name]) => /** @type {import("../ui/form.js").Option} */ ([code, name]))),
    },
    { k: 'pp_separator', label: translate('ppSeparator'), ph: '-' },
    { k: 'pp_capitalize', type: 'check', label: translate('ppCapitalize') },
    { k: 'pp_digit', type: 'check', label: translate('ppDigit') },
    { k: 'pp_latin', type: 'check', label: translate('ppLatin') },
  ];
}

/**
 * The passphrase mode: its fields, the line saying what they give (kept current as they
 * change, without rebuilding the fields), and the help text.
 * @param {Record<string, any>} form
 */
function passphrasePart(form) {
  form.pp_lang = passphraseLang(form);
  const line = buildElement('p', { class: 'pp-strength', 'aria-live': 'polite' }, passphraseLine(form));
  /** @type {HTMLElement | null} */
  let latin = null;
  const update = () => {
    line.textContent = passphraseLine(form);
    // Latin letters are for the Ukrainian and Russian lists only.
    if (latin) showIf(latin, form.pp_lang !== 'en');
  };
  const fields = buildForm(form, passphraseFields(), update);
  for (const label of fields.querySelectorAll('label.check'))
    if (label.textContent === translate('ppLatin')) latin = /** @type {HTMLElement} */ (label);
  update();
  return [fields, line, buildElement('p', { class: 'muted pp-help' }, translate('ppHelp'))];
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
  if (form.mode === 'passphrase') return passphrasePart(form);
  const extra = form.mode !== 'random' && form.script === 'no_cyr' ? translate('hint_pass_no_cyr') : '';
  const hint = scriptHint(String(form.script), extra);
  return hint ? [buildForm(form, modeFields(form)), hint] : [buildForm(form, modeFields(form))];
}

/**
 * The last batch (lastResults.pass: its items, and whether they are passphrases), with the
 * nudge under it when it calls for one.
 * @param {HTMLElement} box
 * @param {() => void} toPassphrase
 */
function drawResults(box, toPassphrase) {
  /** @type {{ passphrase: boolean, items: import('../ui/results.js').ResultItem[] } | undefined} */
  const batch = lastResults.pass;
  if (!batch || !Array.isArray(batch.items) || batch.items.length === 0) {
    box.replaceChildren();
    return;
  }
  const nudge = needsNudge(batch)
    ? buildElement(
        'div',
        { class: 'pp-nudge row' },
        buildElement('p', null, translate('ppNudge').replace('{level}', translate(`lvl${GOOD_LEVEL}`))),
        buildElement('button', { type: 'button', class: 'ghost', onclick: toPassphrase }, translate('ppNudgeButton')),
      )
    : null;
  box.replaceChildren(resultList(batch.items, true), ...(nudge ? [nudge] : []));
}

function view() {
  const form = formOf('pass');
  const part = buildElement('div', { class: 'pass-mode' }, modePart(form));
  const results = buildElement('div', { class: 'pass-results' });
  /** The letters field is for readable and random passwords only. */
  const showScript = () => {
    const select = top.querySelectorAll('select')[1];
    const label = select ? select.closest('label') : null;
    if (label) showIf(/** @type {HTMLElement} */ (label), form.mode !== 'passphrase');
  };
  const top = buildForm(form, topFields(), () => {
    part.replaceChildren(...modePart(form));
    showScript();
  });
  showScript();

  const press = () =>
    generate(
      'pass',
      (f) => {
        if (f.mode === 'passphrase') {
          const list = genPassphrases(passphraseRequest(f));
          const values = list.map((p) => p.value);
          const items = toResultItems(values, false, list.map((p) => p.entropy));
          return { shown: { passphrase: true, items }, values, note: passNote(f), keep: savesPasswords() };
        }
        const list = genPasswords(passRequest(f));
        const values = list.map((p) => p.value);
        const items = toResultItems(
          values,
          f.script === 'cyr_look',
          list.map((p) => p.entropy),
        );
        return { shown: { passphrase: false, items }, values, note: passNote(f), keep: savesPasswords() };
      },
      { redraw: () => drawResults(results, toPassphrase) },
    );

  // The nudge: strong passphrase settings, the form redrawn for them, then a batch; the focus
  // goes to the mode field, where the switch shows.
  const toPassphrase = () => {
    strongPassphraseForm(form);
    scheduleSave();
    const mode = /** @type {HTMLSelectElement | null} */ (top.querySelector('select'));
    if (mode) mode.value = 'passphrase';
    part.replaceChildren(...modePart(form));
    showScript();
    press();
    if (mode) mode.focus();
  };

  drawResults(results, toPassphrase);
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
    mode: oneOf('readable', ['readable', 'random', 'passphrase']), count: int(8, 1, 100), length: int(16, 4, 128),
    lower: bool(true), upper: bool(true), digits: bool(true), symbols: bool(true), symbol_set: text(), extra: text(),
    exclude_ambiguous: bool(true), words: oneOf(2, [1, 2, 3, 4]), add_symbol: bool(true),
    digit_count: oneOf(2, [0, 1, 2, 3, 4]), script: oneOf('any', ['any', 'no_cyr', 'cyr_look']), no_repeat: bool(false),
    // Passphrase mode; pp_lang "" follows the interface language.
    pp_words: oneOf(6, [3, 4, 5, 6, 7, 8, 9, 10, 11, 12]), pp_lang: oneOf('', ['', 'en', 'uk', 'ru']),
    pp_separator: text('-', 3), pp_capitalize: bool(false), pp_digit: bool(false), pp_latin: bool(false),
  },
  view,
};
