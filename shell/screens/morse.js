// Text to Morse code and back, with sound. The direction follows the mode, or in auto mode
// whether the text is pure Morse; the code of the result (or of the input, when decoding)
// can be played or saved as a WAV file. The playback belongs to the page: leaving the screen
// does not stop it. Code also comes from sound: a recording the user picks, decoded in steps
// with progress and a cancel button, or the microphone, heard live until Listen is pressed
// again or the screen is left; either way the code heard goes into the text area.

import { LONG_TEXT_MAX } from '../config.js';
import { int, text, oneOf } from '../model/fields.js';
import { stampedFileName } from '../model/file-names.js';
import { currentTool, onRenderRequest } from '../model/navigation.js';
import { addHistory } from '../model/records.js';
import { scheduleSave } from '../model/state.js';
import { looksLikeMorse, morseDecode, morseEncode, morseListener } from '../platform/ops.js';
import { decodeSoundFile, listenToMicrophone } from '../platform/sound-in.js';
import { isSounding, onSoundChange, playTones, stopSound } from '../platform/tones.js';
import { translate } from '../texts.js';
import { copyText } from '../ui/copy.js';
import { buildElement } from '../ui/element.js';
import { pickFile, saveBinaryFile } from '../ui/files.js';
import { icon } from '../ui/icons.js';
import { buildForm, optionList } from '../ui/form.js';
import { showToast } from '../ui/toast.js';
import { formOf } from './generate.js';
import { morseSchedule, padded, renderTones, wavFile } from './morse-sound.js';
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

/** Saved sound: 16-bit mono PCM at this rate, ample for tones up to 1200 Hz. */
const WAV_RATE = 22050;
/** Silence a saved file adds before the playback's lead and after its end (s): decoders
 * that learn the noise floor from the start, and players that cut the last fraction of a
 * second, have room. */
const WAV_BEFORE_S = 0.4;
const WAV_AFTER_S = 1;
const WAV_TYPE = { mime: 'audio/wav', filter: { name: 'WAV', extensions: ['wav'] } };
/** What the recording picker offers: anything the browser's audio decoder may read. */
const AUDIO_FILES = 'audio/*,.wav,.ogg,.oga,.opus,.mp3,.flac,.m4a,.aac,.webm';
/** Seconds of a recording decoded between two looks at the page (a few milliseconds of work). */
const FILE_STEP_S = 20;
/** How often the code heard from the microphone is shown (ms). */
const LIVE_SHOW_MS = 250;

/** The form's spacing speed, or the speed itself where the form has none. @param {Record<string, any>} form */
const spacingOf = (form) => Number(form.spacing ?? form.wpm);

/** The play button drawn last; a sound that ends later resets it, wherever the page is. */
/** @type {HTMLButtonElement | null} */
let playButton = null;

/**
 * Shows the idle or the sounding label. Both labels sit in one grid cell, the other one
 * hidden, so the button is as wide as the longer of them and keeps its width when pressed.
 * @param {HTMLButtonElement} button @param {boolean} sounding
 */
function showSounding(button, sounding) {
  const label = translate(sounding ? 'stop' : 'play');
  const labels = buildElement(
    'span',
    { class: 'labels' },
    buildElement('span', { 'aria-hidden': sounding ? 'true' : null, class: sounding ? 'off' : null }, translate('play')),
    buildElement('span', { 'aria-hidden': sounding ? null : 'true', class: sounding ? null : 'off' }, translate('stop')),
  );
  button.replaceChildren(icon(sounding ? 'stop' : 'play'), labels);
  button.setAttribute('aria-label', label);
  button.setAttribute('aria-pressed', sounding ? 'true' : 'false');
}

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
  const schedule = morseSchedule(code, Number(form.wpm), spacingOf(form));
  if (schedule) playTones(schedule, Number(form.tone));
}

/**
 * Save WAV: what Play would sound (tone, speed, spacing, ramps), as a file named like the
 * other saved files.
 * @param {string} code
 * @param {Record<string, any>} form
 */
async function saveWav(code, form) {
  const schedule = morseSchedule(code, Number(form.wpm), spacingOf(form));
  if (!schedule) return;
  const sound = renderTones(padded(schedule, WAV_BEFORE_S, WAV_AFTER_S), Number(form.tone), WAV_RATE);
  const bytes = wavFile(sound, WAV_RATE);
  try {
    const outcome = await saveBinaryFile(stampedFileName('morse', new Date(), 'wav'), new Blob([bytes], { type: WAV_TYPE.mime }), WAV_TYPE);
    if (outcome === 'saved') showToast(translate('saved'));
    else if (outcome === 'documents') showToast(translate('savedFiles'));
  } catch (e) {
    showToast(String(e instanceof Error ? e.message : e));
  }
}

// Sound coming in. One job at a time for the whole page (a recording being decoded, or the
// microphone), kept here so that a redrawn screen shows it; the status line says what the
// last one heard.

/**
 * @typedef {{ kind: 'file', progress: number | null, cancel: () => void }
 *   | { kind: 'mic', stop: () => void }} SoundJob
 */
/** @type {SoundJob | null} */
let job = null;
/** @type {{ text: string, problem: boolean }} */
let status = { text: '', problem: false };
/** Redraws the sound controls of the screen on display; replaced by each view. */
let drawSoundState = () => {};
/** Puts heard code into the text area of the screen on display; replaced by each view. */
let putCode = (/** @type {string} */ code) => {
  const form = formOf('morse');
  form.text = code;
  scheduleSave();
};

/** @param {string} key @param {boolean} [problem] @param {Record<string, number>} [values] */
function setStatus(key, problem = false, values = {}) {
  let text = key === '' ? '' : translate(key);
  for (const [name, v] of Object.entries(values)) text = text.replaceAll(`{${name}}`, String(v));
  status = { text, problem };
  drawSoundState();
}

/** @param {import('../platform/core.js').MorseHeard} heard @param {string} notFound */
function reportHeard(heard, notFound) {
  if (heard.found) {
    putCode(heard.code);
    setStatus('morseHeard', false, { wpm: heard.wpm, tone: heard.tone });
  } else {
    setStatus(notFound, true);
  }
}

/** Decode a recording…: pick a file, decode it in steps with progress; the code goes into the text area. */
async function decodeRecording() {
  if (job) return;
  const file = await pickFile(AUDIO_FILES);
  if (!file || job) return;
  let cancelled = false;
  /** @type {SoundJob} */
  const mine = { kind: 'file', progress: null, cancel: () => (cancelled = true) };
  job = mine;
  setStatus('morseReading');
  try {
    let sound;
    try {
      sound = await decodeSoundFile(await file.arrayBuffer());
    } catch {
      if (!cancelled) setStatus('morseBadFile', true);
      return;
    }
    if (cancelled) return;
    const listener = morseListener(sound.rate);
    try {
      const step = FILE_STEP_S * sound.rate;
      for (let at = 0; at < sound.samples.length; at += step) {
        listener.feed(sound.samples.subarray(at, at + step));
        mine.progress = Math.min(1, (at + step) / sound.samples.length);
        setStatus('morseDecodingFile', false, { n: Math.floor(100 * mine.progress) });
        // Let the page draw and take input (the cancel button) between steps.
        await new Promise((resolve) => setTimeout(resolve, 0));
        if (cancelled) return;
      }
      listener.finish();
      reportHeard(listener.read(), 'morseNotFound');
    } finally {
      listener.free();
    }
  } finally {
    if (job === mine) job = null;
    if (cancelled) setStatus('');
    drawSoundState();
  }
}

/** Listen: the microphone, decoded live into the text area, until pressed again or the screen is left. */
async function toggleListening() {
  if (job?.kind === 'mic') {
    job.stop();
    return;
  }
  if (job) return;
  /** @type {import('../platform/core.js').MorseListener | null} */
  let listener = null;
  let shown = '';
  /** @type {ReturnType<typeof setInterval> | undefined} */
  let timer;
  /** @type {{ stop: () => void } | null} */
  let mic = null;
  let stopped = false;
  /** @type {SoundJob} */
  const mine = {
    kind: 'mic',
    stop: () => {
      if (stopped) return;
      stopped = true;
      clearInterval(timer);
      mic?.stop();
      if (job === mine) job = null;
      if (listener) {
        listener.finish();
        reportHeard(listener.read(), 'morseNotHeard');
        listener.free();
      } else {
        drawSoundState();
      }
    },
  };
  job = mine;
  setStatus('morseListening');
  try {
    const opened = await listenToMicrophone((samples) => listener?.feed(samples));
    mic = opened;
    if (stopped) {
      opened.stop();
      return;
    }
    listener = morseListener(opened.rate);
  } catch {
    stopped = true;
    if (job === mine) job = null;
    setStatus('morseNoMic', true);
    return;
  }
  timer = setInterval(() => {
    if (currentTool() !== 'morse') {
      mine.stop();
      return;
    }
    const heard = /** @type {import('../platform/core.js').MorseListener} */ (listener).read();
    if (heard.code !== shown && heard.code !== '') {
      shown = heard.code;
      putCode(heard.code);
    }
  }, LIVE_SHOW_MS);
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
    { k: 'spacing', type: 'number', label: translate('spacingWpm') },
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
    // As long a text as the state keeps (the NATO field has the same limit).
    maxLength: LONG_TEXT_MAX,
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
  putCode = (code) => {
    form.text = code;
    area.value = code;
    scheduleSave();
    redraw();
  };

  // The spacing speed follows the speed while the two are equal (its default), so raising
  // the speed does not quietly turn on Farnsworth spacing; once set apart, it stays.
  let followed = Number(form.wpm);
  const settings = buildForm(form, fields(), () => {
    const wpm = Number(form.wpm);
    if (wpm !== followed) {
      if (Number(form.spacing) === followed) {
        form.spacing = wpm;
        // The number fields in order: speed, spacing speed, tone.
        const spacing = /** @type {HTMLInputElement | undefined} */ (settings.querySelectorAll('input[type=number]')[1]);
        if (spacing) spacing.value = String(wpm);
      }
      followed = wpm;
    }
    redraw();
  });

  const listen = buildElement(
    'button',
    { type: 'button', class: 'ghost listen', onclick: () => void toggleListening() },
    buildElement('span', { class: 'listen-dot', 'aria-hidden': 'true' }),
    buildElement('span', null, translate('listen')),
  );
  const decode = buildElement('button', { type: 'button', class: 'ghost', onclick: () => void decodeRecording() }, translate('decodeFile'));
  const progress = /** @type {HTMLProgressElement} */ (buildElement('progress', { max: 1, 'aria-label': translate('decodeFile') }));
  const cancel = buildElement('button', { type: 'button', class: 'ghost', onclick: () => job?.kind === 'file' && job.cancel() }, translate('cancel'));
  const said = buildElement('p', { class: 'muted small morse-sound-status', role: 'status' });
  drawSoundState = () => {
    const listening = job?.kind === 'mic';
    listen.setAttribute('aria-pressed', listening ? 'true' : 'false');
    listen.classList.toggle('on', listening);
    listen.toggleAttribute('disabled', job?.kind === 'file');
    decode.toggleAttribute('disabled', job !== null);
    const decoding = job?.kind === 'file';
    progress.hidden = !decoding;
    cancel.hidden = !decoding;
    if (job?.kind === 'file') {
      if (job.progress === null) progress.removeAttribute('value');
      else progress.value = job.progress;
    }
    said.textContent = status.text;
    said.classList.toggle('problem', status.problem);
  };
  drawSoundState();

  return [
    buildElement('p', { class: 'lead' }, translate('morseLead')),
    area,
    settings,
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
      buildElement('button', { type: 'button', class: 'ghost', onclick: () => void saveWav(current.code, form) }, translate('saveWav')),
      buildElement('button', { type: 'button', class: 'ghost', onclick: save }, translate('toHistory')),
      buildElement('button', { type: 'button', class: 'ghost swap', onclick: swap }, icon('swap'), buildElement('span', null, translate('swap'))),
    ),
    buildElement('div', { class: 'row morse-sound-in' }, decode, listen, progress, cancel),
    said,
    referenceLink(),
  ];
}

/** @type {import('./index.js').Screen} */
export default {
  key: 'morse',
  icon: '📡',
  connect: () => {
    // The Play button follows the sound, wherever it was started or stopped.
    onSoundChange((sounding) => {
      if (playButton) showSounding(playButton, sounding);
    });
    // Leaving the screen lets the microphone go at once, before another screen is drawn.
    onRenderRequest(() => {
      if (job?.kind === 'mic' && currentTool() !== 'morse') job.stop();
    });
  },
  history: 4,
  // Forms from before the spacing speed spaced their gaps at the speed itself.
  migrate: (stored) => {
    if (!Object.hasOwn(stored, 'spacing')) stored.spacing = stored.wpm;
  },
  rules: {
    text: text('', LONG_TEXT_MAX), mode: oneOf('auto', ['auto', 'encode', 'decode']),
    alphabet: oneOf('latin', ['latin', 'ru', 'uk']),
    wpm: int(15, 5, 40), spacing: int(15, 5, 40), tone: int(600, 300, 1200),
  },
  view,
};
