// Text to Morse code and back, with sound. The direction follows the mode, or in auto mode
// whether the text is pure Morse; the code of the result (or of the input, when decoding)
// can be played. The playback belongs to the page: leaving the screen does not stop it.

import { LONG_TEXT_MAX } from '../config.js';
import { int, text, oneOf } from '../model/fields.js';
import { addHistory } from '../model/records.js';
import { scheduleSave } from '../model/state.js';
import { looksLikeMorse, morseDecode, morseEncode } from '../platform/ops.js';
import { isSounding, onSoundChange, playTones, stopSound } from '../platform/tones.js';
import { translate } from '../texts.js';
import { copyText } from '../ui/copy.js';
import { buildElement } from '../ui/element.js';
import { icon } from '../ui/icons.js';
import { buildForm, optionList } from '../ui/form.js';
import { showToast } from '../ui/toast.js';
import { formOf } from './generate.js';
import { morseSchedule } from './morse-sound.js';
import { alphabetOptions, referenceLink } from './ref.js';

/**
 * @typedef {object} Conversion
 * @property {boolean} decoding
 * @property {string} result what the screen shows (empty for a blank text)
 * @property {string} code what the play button sounds: the input when decoding, else the result
 * @property {import('../platform/ops.js').MorseAnswer | null} answer the core's answer (null for a blank text)
 */

/**
 * Converts the form's text in the direction its mode (or the text itself, in auto mode) asks for.
 * @param {Record<string, any>} form
 * @returns {Conversion}
 */
export function convert(form) {
  const text = String(form.text);
  if (text.trim() === '') return { decoding: false, result: '', code: '', answer: null };
  const decoding = form.mode === 'decode' || (form.mode === 'auto' && looksLikeMorse(text));
  const answer = decoding ? morseDecode(text, String(form.alphabet)) : morseEncode(text);
  return { decoding, result: answer.output, code: decoding ? text : answer.output, answer };
}

/** The play button drawn last; a sound that ends later resets it, wherever the page is. */
/** @type {HTMLButtonElement | null} */
let playButton = null;

/** @param {HTMLButtonElement} button @param {boolean} sounding */
function showSounding(button, sounding) {
  const label = translate(sounding ? 'stop' : 'play');
  button.replaceChildren(icon(sounding ? 'stop' : 'play'), buildElement('span', null, label));
  button.setAttribute('aria-label', label);
  button.setAttribute('aria-pressed', sounding ? 'true' : 'false');
}

onSoundChange((sounding) => {
  if (playButton) showSounding(playButton, sounding);
});

/**
 * Play while silent, stop while sounding. A code with nothing to sound does nothing.
 * @param {string} code
 * @param {Record<string, any>} form
 */
function toggleSound(code, form) {
  if (isSounding()) {
    stopSound();
    return;
  }
  const schedule = morseSchedule(code, Number(form.wpm));
  if (schedule) playTones(schedule, Number(form.tone));
}

/**
 * @param {Conversion} c
 * @returns {HTMLElement[]}
 */
function output(c) {
  if (!c.answer) return [buildElement('p', { class: 'muted' }, translate('morseHelp'))];
  const direction = c.decoding
    ? translate('morseDecoding')
    : `${translate('morseEncoding')} (${translate(`ab_${c.answer.alphabet}`)})`;
  return [
    buildElement('p', { class: 'muted small morse-direction' }, direction),
    buildElement('div', { class: c.decoding ? 'morse-out' : 'morse-out code' }, c.result || '—'),
    c.answer.unknown.length > 0
      ? buildElement('p', { class: 'morse-unknown' }, `${translate('morseUnknown')}: ${c.answer.unknown.join('  ')}`)
      : null,
  ].filter((e) => e !== null);
}

function fields() {
  return [
    {
      k: 'mode',
      type: 'select',
      label: translate('mode'),
      options: optionList(['auto', translate('mm_auto')], ['encode', translate('mm_encode')], ['decode', translate('mm_decode')]),
    },
    { k: 'alphabet', type: 'select', label: translate('morseAlphabet'), options: alphabetOptions() },
    { k: 'wpm', type: 'number', label: translate('wpm') },
    { k: 'tone', type: 'number', label: translate('tone') },
  ];
}

function view() {
  const form = formOf('morse');
  let current = convert(form);
  const out = buildElement('div', { class: 'morse-output', 'aria-live': 'polite' }, output(current));
  const redraw = () => {
    current = convert(form);
    out.replaceChildren(...output(current));
  };
  const area = buildElement('textarea', {
    class: 'mono-big',
    rows: 4,
    placeholder: translate('morsePlaceholder'),
    'aria-label': translate('morsePlaceholder'),
    value: form.text,
    oninput: () => {
      form.text = area.value;
      scheduleSave();
      redraw();
    },
  });
  area.spellcheck = false;

  const play = buildElement('button', { type: 'button', class: 'ghost play', onclick: () => toggleSound(current.code, form) });
  showSounding(play, isSounding());
  playButton = play;

  const save = () => {
    const input = form.text.trim();
    if (input === '' || current.result === '') return;
    addHistory('morse', [input, current.result]);
    showToast(translate('saved'));
  };
  const swap = () => {
    if (current.result === '') return;
    form.text = current.result;
    area.value = current.result;
    scheduleSave();
    redraw();
  };

  return [
    buildElement('p', { class: 'lead' }, translate('morseLead')),
    area,
    buildForm(form, fields(), redraw),
    out,
    buildElement(
      'div',
      { class: 'row' },
      buildElement(
        'button',
        { type: 'button', class: 'ghost', onclick: () => current.result !== '' && void copyText(current.result) },
        translate('copy'),
      ),
      play,
      buildElement('button', { type: 'button', class: 'ghost', onclick: save }, translate('toHistory')),
      buildElement('button', { type: 'button', class: 'ghost swap', onclick: swap }, icon('swap'), buildElement('span', null, translate('swap'))),
    ),
    referenceLink(),
  ];
}

/** @type {import('./index.js').Screen} */
export default {
  key: 'morse',
  icon: '📡',
  history: 4,
  rules: {
    text: text('', LONG_TEXT_MAX), mode: oneOf('auto', ['auto', 'encode', 'decode']), alphabet: oneOf('latin', ['latin', 'ru', 'uk']),
    wpm: int(15, 5, 40), tone: int(600, 300, 1200),
  },
  view,
};
