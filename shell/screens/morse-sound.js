// The sound of a Morse code as a timetable: when each dot and dash starts and ends, in
// seconds from the moment playback is asked for. Pure arithmetic, so the player only has to
// follow it and the timing can be checked without audio.
//
// Timing is the standard PARIS word: one unit is 1.2 ÷ wpm seconds; a dot sounds 1 unit, a
// dash 3; elements of a letter are 1 unit apart, letters 3, words 7. With a lower spacing
// speed (Farnsworth), letters keep the unit of their speed and only the gaps between letters
// and words stretch, so that PARIS takes 60 ÷ spacing speed seconds: the 19 units of gap
// between its letters and after it (4 × 3 + 7) share 60 ÷ s − 31 × 1.2 ÷ c seconds, which
// makes a gap unit of (60 c − 37.2 s) ÷ (19 s c) seconds.

import { RAMP_S, TONE_GAIN } from '../platform/tones.js';

/** Seconds of silence before the first element, so the audio graph is running when it sounds. */
export const LEAD_S = 0.1;

/**
 * The look-alike marks the decoder reads as dots, dashes and word slashes, so that a code
 * written with bullets or long dashes sounds exactly as it was read. Mirrors the core's code
 * normalisation (a test compares the two over the whole Basic Multilingual Plane).
 * @type {Readonly<Record<string, '.' | '-' | '/'>>}
 */
export const MARKS = Object.freeze({
  '*': '.',
  '\u00b7': '.', // middle dot
  '\u2022': '.', // bullet
  '\u2219': '.', // bullet operator
  _: '-',
  '\u2012': '-', // figure dash
  '\u2013': '-', // en dash
  '\u2014': '-', // em dash
  '\u2212': '-', // minus sign
  '\\': '/',
  '|': '/',
});

/**
 * A code with every look-alike mark replaced by the dot, dash or slash it stands for; all
 * other characters stay.
 * @param {string} code
 */
export function normaliseCode(code) {
  let out = '';
  for (const c of code) out += MARKS[c] ?? c;
  return out;
}


/**
 * Seconds of one unit of the gaps between letters and words: the character unit, or the
 * longer Farnsworth unit when the spacing speed is below the character speed.
 * @param {number} wpm character speed
 * @param {number} [spacingWpm] spacing speed; missing, not a number or not lower: no stretch
 */
export function gapUnit(wpm, spacingWpm) {
  const unit = 1.2 / wpm;
  const s = Number(spacingWpm);
  if (!(s > 0) || s >= wpm) return unit;
  return (60 * wpm - 37.2 * s) / (19 * s * wpm);
}

/**
 * @typedef {object} Schedule
 * @property {number} unit seconds per unit
 * @property {{ start: number, end: number }[]} tones sounding elements, seconds from the request
 * @property {number} end when the schedule ends (after the last word's gap), seconds from the request
 */

/**
 * The timetable of a code at a speed. Word pieces are cut at slashes, letters at runs of
 * whitespace; only dots and dashes sound, anything else in a letter is skipped. Each sounded
 * element is followed by 1 unit of silence; each letter ends 3 gap units after its last
 * element, each word piece 4 gap units after that (the gap unit is the character unit
 * unless the spacing speed is lower, see gapUnit). Returns null when nothing would sound.
 * @param {string} code
 * @param {number} wpm words per minute (PARIS timing)
 * @param {number} [spacingWpm] Farnsworth spacing speed, words per minute
 * @returns {Schedule | null}
 */
export function morseSchedule(code, wpm, spacingWpm) {
  const unit = 1.2 / wpm;
  const gap = gapUnit(wpm, spacingWpm);
  /** @type {{ start: number, end: number }[]} */
  const tones = [];
  // Counted in character units and gap units apart, so that equal speeds give whole units.
  let units = 0;
  let gaps = 0;
  const at = (/** @type {number} */ u) => LEAD_S + (units + u) * unit + gaps * gap;
  for (const piece of normaliseCode(code).split('/')) {
    for (const letter of piece.trim().split(/\s+/)) {
      if (letter === '') continue;
      let sounded = false;
      for (const c of letter) {
        const length = c === '.' ? 1 : c === '-' ? 3 : 0;
        if (length === 0) continue;
        tones.push({ start: at(0), end: at(length) });
        units += length + 1;
        sounded = true;
      }
      // The letter's 3 gap units replace the unit that followed its last element; a letter
      // with nothing to sound still adds its 2 units of letter gap.
      if (sounded) units -= 1;
      gaps += sounded ? 3 : 2;
    }
    gaps += 4;
  }
  if (tones.length === 0) return null;
  return { unit, tones, end: at(0) };
}

/**
 * A timetable with silence added: `before` seconds ahead of its first element and `after`
 * seconds past its end (a saved file starts and ends more quietly than a playback needs to).
 * @param {Schedule} schedule
 * @param {number} before
 * @param {number} after
 * @returns {Schedule}
 */
export function padded(schedule, before, after) {
  return {
    unit: schedule.unit,
    tones: schedule.tones.map(({ start, end }) => ({ start: start + before, end: end + before })),
    end: schedule.end + before + after,
  };
}

/**
 * The sound of a timetable as samples: a sine at `frequency` whose gain rises over RAMP_S at
 * each element's start to TONE_GAIN and falls over RAMP_S before its end (as the player
 * shapes it), silence elsewhere, from 0 to the timetable's end.
 * @param {{ tones: { start: number, end: number }[], end: number }} timetable
 * @param {number} frequency Hz
 * @param {number} sampleRate Hz
 */
export function renderTones(timetable, frequency, sampleRate) {
  const samples = new Float32Array(Math.ceil(timetable.end * sampleRate));
  const w = (2 * Math.PI * frequency) / sampleRate;
  for (const { start, end } of timetable.tones) {
    const ramp = Math.min(RAMP_S, (end - start) / 2);
    const from = Math.ceil(start * sampleRate);
    const to = Math.min(samples.length, Math.ceil(end * sampleRate));
    for (let i = from; i < to; i++) {
      const t = i / sampleRate;
      const g = TONE_GAIN * Math.min(1, (t - start) / ramp, (end - t) / ramp);
      samples[i] = g * Math.sin(w * i);
    }
  }
  return samples;
}

/**
 * A WAV file of samples in -1..1: RIFF, 16-bit signed mono PCM at sampleRate.
 * @param {Float32Array} samples
 * @param {number} sampleRate Hz
 */
export function wavFile(samples, sampleRate) {
  const bytes = new Uint8Array(44 + 2 * samples.length);
  const v = new DataView(bytes.buffer);
  const text = (/** @type {number} */ at, /** @type {string} */ s) => {
    for (let i = 0; i < s.length; i++) bytes[at + i] = s.charCodeAt(i);
  };
  text(0, 'RIFF');
  v.setUint32(4, 36 + 2 * samples.length, true);
  text(8, 'WAVE');
  text(12, 'fmt ');
  v.setUint32(16, 16, true); // format record size
  v.setUint16(20, 1, true); // integer PCM
  v.setUint16(22, 1, true); // mono
  v.setUint32(24, sampleRate, true);
  v.setUint32(28, 2 * sampleRate, true); // bytes per second
  v.setUint16(32, 2, true); // bytes per frame
  v.setUint16(34, 16, true); // bits per sample
  text(36, 'data');
  v.setUint32(40, 2 * samples.length, true);
  for (let i = 0; i < samples.length; i++) {
    v.setInt16(44 + 2 * i, Math.round(Math.max(-1, Math.min(1, samples[i])) * 32767), true);
  }
  return bytes;
}
