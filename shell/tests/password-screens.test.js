// The password, check and wallet screens' own rules, without a page: the personal words sent
// to the check (with the real core's transliteration), the scenario cell classes, the
// history note and the request of a password batch.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { instantiateCore } from '../platform/core.js';
import { kindText, personalWords, scenarioClass } from '../screens/check.js';
import { noteText } from '../model/records.js';
import { buildsRandom, passNote, passRequest } from '../screens/pass.js';
import { setLanguage } from '../texts.js';

const WASM = resolve(import.meta.dirname, '..', '..', process.env.RAVN_OUT || 'build', 'wasm', 'ravn-core.wasm');

/** @type {(s: string) => string} */
let latin;
beforeAll(async () => {
  const core = await instantiateCore(readFileSync(WASM));
  latin = (s) => String(core.ops.transliterate(s));
});
afterEach(() => setLanguage('en'));

describe('personalWords', () => {
  /** @type {[string, string[]][]} */
  const cases = [
    ['', []],
    ['   , ,, ', []],
    ['Oleg', ['Oleg']],
    ['Oleg, Smith sky', ['Oleg', 'Smith', 'sky']],
    // runs of whitespace and commas of any kind, tabs and line breaks included
    ['a,\tbe \n\n cd,,,ef', ['be', 'cd', 'ef']],
    // pieces under 2 characters are skipped, counted in characters (one Cyrillic letter too)
    ['x y я ok', ['ok']],
    // a Cyrillic piece is followed by its Latin transliteration
    ['Олег', ['Олег', 'Oleg']],
    ['Олег Шевченко', ['Олег', 'Oleg', 'Шевченко', 'Shevchenko']],
    // the first occurrence stays: a Latin word before its Cyrillic twin, and repeats
    ['Oleg Олег Oleg', ['Oleg', 'Олег']],
    ['sky, sky,Sky', ['sky', 'Sky']],
  ];
  it.each(cases)('%j', (text, expected) => {
    expect(personalWords(text, latin)).toEqual(expected);
  });

  it('adds a transliteration only when it is at least 2 characters long', () => {
    expect(personalWords('ab cd', (s) => (s === 'ab' ? 'x' : s.toUpperCase()))).toEqual(['ab', 'cd', 'CD']);
  });
});

describe('scenarioClass', () => {
  /** @type {[number | null, string][]} */
  const cases = [
    [0, 'bad'],
    [59, 'bad'],
    [3599.999, 'bad'],
    [3600, 'meh'],
    [3600.001, 'meh'],
    [3149999999.9, 'meh'],
    [3150000000, 'ok'],
    [1e300, 'ok'],
    [null, 'ok'],
  ];
  it.each(cases)('%s s → %s', (seconds, cls) => {
    expect(scenarioClass(seconds)).toBe(cls);
  });
});

describe('kindText', () => {
  it('names every kind the core reports, and gives null for a kind without a text', () => {
    for (const kind of ['password', 'word', 'name', 'user', 'keyboard', 'repeat', 'sequence', 'date', 'year', 'brute', 'layout']) {
      expect(kindText(kind), kind).not.toBeNull();
    }
    expect(kindText('brute')).toBe('random');
    expect(kindText('no_such_kind')).toBeNull();
  });
});

describe('password batch', () => {
  /** @type {[string, Record<string, any>, string, string][]} */
  const notes = [
    ['random mode', { mode: 'random', length: 16, script: 'any' }, 'en', '16'],
    ['random mode, look-alike letters', { mode: 'random', length: 24, script: 'cyr_look' }, 'en', '24'],
    ['readable mode', { mode: 'readable', length: 16, script: 'any' }, 'en', 'Readable words'],
    ['readable mode in Ukrainian', { mode: 'readable', length: 16, script: 'cyr_look' }, 'uk', 'Читабельні слова'],
    ['readable mode in Russian', { mode: 'readable', length: 16, script: 'any' }, 'ru', 'Читаемые слова'],
    // "no_cyr" makes the core build random characters, so the note names their length
    ['readable mode, no Cyrillic twins', { mode: 'readable', length: 20, script: 'no_cyr' }, 'en', '20'],
  ];
  it.each(notes)('history note: %s', (_, form, lang, note) => {
    setLanguage(lang);
    expect(noteText(passNote(form))).toBe(note);
  });

  it('builds random characters for random mode and for the no_cyr letters only', () => {
    expect(buildsRandom({ mode: 'random', script: 'any' })).toBe(true);
    expect(buildsRandom({ mode: 'readable', script: 'no_cyr' })).toBe(true);
    expect(buildsRandom({ mode: 'readable', script: 'cyr_look' })).toBe(false);
  });

  it('sends the whole form with its counts as whole numbers', () => {
    const form = { mode: 'random', count: 8.4, length: 12.5, words: 2, digit_count: 2, lower: true, symbol_set: '#' };
    expect(passRequest(form)).toEqual({ ...form, count: 8, length: 13 });
    expect(form.length).toBe(12.5);
  });
});
