// The sound of a Morse code as a timetable: when each dot and dash starts and ends, in
// seconds from the moment playback is asked for. Pure arithmetic, so the player only has to
// follow it and the timing can be checked without audio.
//
// Timing is the standard PARIS word: one unit is 1.2 ÷ wpm seconds; a dot sounds 1 unit, a
// dash 3; elements of a letter are 1 unit apart, letters 3, words 7.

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
 * @typedef {object} Schedule
 * @property {number} unit seconds per unit
 * @property {{ start: number, end: number }[]} tones sounding elements, seconds from the request
 * @property {number} end when the schedule ends (after the last word's gap), seconds from the request
 */

/**
 * The timetable of a code at a speed. Word pieces are cut at slashes, letters at runs of
 * whitespace; only dots and dashes sound, anything else in a letter is skipped. Each sounded
 * element is followed by 1 unit of silence, each letter by 2 more, each word piece by 4 more.
 * Returns null when nothing would sound.
 * @param {string} code
 * @param {number} wpm words per minute (PARIS timing)
 * @returns {Schedule | null}
 */
export function morseSchedule(code, wpm) {
  const unit = 1.2 / wpm;
  /** @type {{ start: number, end: number }[]} */
  const tones = [];
  let units = 0;
  for (const piece of normaliseCode(code).split('/')) {
    for (const letter of piece.trim().split(/\s+/)) {
      if (letter === '') continue;
      for (const c of letter) {
        const length = c === '.' ? 1 : c === '-' ? 3 : 0;
        if (length === 0) continue;
        tones.push({ start: LEAD_S + units * unit, end: LEAD_S + (units + length) * unit });
        units += length + 1;
      }
      units += 2;
    }
    units += 4;
  }
  if (tones.length === 0) return null;
  return { unit, tones, end: LEAD_S + units * unit };
}
