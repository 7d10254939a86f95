// The Morse timetable the player follows, and the look-alike marks it reads the way the
// core's decoder reads them (checked against the real core, character by character).
import { describe, expect, it } from 'vitest';
import { LEAD_S, morseSchedule, normaliseCode } from '../screens/morse-sound.js';
import { testCore } from './test-core.js';


/** A timetable in units after the lead, for exact comparisons. @param {string} code @param {number} wpm */
function inUnits(code, wpm) {
  const s = morseSchedule(code, wpm);
  if (!s) return null;
  const u = (/** @type {number} */ t) => Math.round(((t - LEAD_S) / s.unit) * 1e6) / 1e6;
  return { tones: s.tones.map((t) => [u(t.start), u(t.end)]), end: u(s.end) };
}

describe('morseSchedule', () => {
  it('times SOS at 15 wpm: unit 0.08 s, 34 units after the 0.1 s lead, ending 2.82 s after the start', () => {
    const s = /** @type {NonNullable<ReturnType<typeof morseSchedule>>} */ (morseSchedule('... --- ...', 15));
    expect(s.unit).toBeCloseTo(0.08, 12);
    expect(s.tones[0].start).toBeCloseTo(0.1, 12);
    expect(s.end).toBeCloseTo(2.82, 12);
    expect(inUnits('... --- ...', 15)).toEqual({
      tones: [
        [0, 1], [2, 3], [4, 5],
        [8, 11], [12, 15], [16, 19],
        [22, 23], [24, 25], [26, 27],
      ],
      end: 34,
    });
  });

  it.each([
    // code, tones in units, end in units (the last element is followed by 1 + 2 + 4 units)
    ['.', [[0, 1]], 8],
    ['-', [[0, 3]], 10],
    // Letters 3 units apart, words 7 (the gaps after the last element add up the same way).
    ['. .', [[0, 1], [4, 5]], 12],
    ['. / .', [[0, 1], [8, 9]], 16],
    // Runs of whitespace and blanks around slashes change nothing; an empty word piece
    // between two slashes adds one word gap.
    ['.    .', [[0, 1], [4, 5]], 12],
    ['  . /   . ', [[0, 1], [8, 9]], 16],
    ['. // .', [[0, 1], [12, 13]], 20],
    // Characters that are neither dots nor dashes do not sound, but their letter still counts.
    ['.x. ?', [[0, 1], [2, 3]], 12],
    // A line feed separates letters, as any whitespace does.
    ['.\n.', [[0, 1], [4, 5]], 12],
  ])('%j', (code, tones, end) => {
    expect(inUnits(code, 12)).toEqual({ tones, end });
  });

  it('scales with the speed: 5 wpm gives a unit of 0.24 s, 40 wpm 0.03 s', () => {
    expect(morseSchedule('.', 5)?.unit).toBeCloseTo(0.24, 12);
    expect(morseSchedule('.', 40)?.end).toBeCloseTo(0.1 + 8 * 0.03, 12);
  });

  it('sounds a code written with bullets, en dashes, minus signs and bars like dots, dashes and slashes', () => {
    const plain = morseSchedule('... --- ... / .-', 15);
    expect(morseSchedule('••• ––– ••• / ·−', 15)).toEqual(plain);
    expect(morseSchedule('*** ___ ∙∙∙ | .‒', 15)).toEqual(plain);
    expect(morseSchedule('... ——− ... \\ .-', 15)).toEqual(plain);
  });

  it.each(['', '   ', ' / / ', 'SOS', '\n'])('gives nothing to play for %j', (code) => {
    expect(morseSchedule(code, 15)).toBeNull();
  });
});

describe('the marks match the core decoder', () => {
  it('reads every character of the Basic Multilingual Plane as the decoder does', async () => {
    const core = await testCore();
    const decode = (/** @type {string} */ s) => JSON.parse(String(core.ops.morse_decode(s, 'latin'))).output;
    /** What the decoder makes of c: a dot, a dash, a word break, or c itself. @param {string} c */
    const coreReading = (c) => {
      const alone = decode(c);
      if (alone === 'E') return '.';
      if (alone === 'T') return '-';
      return decode(`.${c}.`) === 'E E' ? '/' : c;
    };
    const differences = [];
    for (let cp = 0; cp <= 0xffff; cp++) {
      if (cp >= 0xd800 && cp <= 0xdfff) continue;
      const c = String.fromCodePoint(cp);
      // The decoder ends a word at a line feed by itself; the player lets it part letters.
      if (c === '\n') continue;
      const page = normaliseCode(c);
      if (page !== coreReading(c)) differences.push(`U+${cp.toString(16).padStart(4, '0')} page ${page} core ${coreReading(c)}`);
    }
    expect(differences).toEqual([]);
  });

  it('leaves every other character alone and keeps astral characters whole', () => {
    expect(normaliseCode('a•b–c|d🙂')).toBe('a.b-c/d🙂');
  });
});
