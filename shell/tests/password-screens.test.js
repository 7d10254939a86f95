// The password, check and wallet screens' own rules, without a page: the personal words sent
// to the check (with the real core's transliteration), the scenario cell classes, the
// history note and the request of a password batch.
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { kindText, personalWords, scenarioClass } from '../screens/check.js';
import { defaultsOf } from '../model/fields.js';
import { noteText } from '../model/records.js';
import passScreen, {
  buildsRandom,
  needsNudge,
  passNote,
  passphraseBits,
  passphraseLine,
  passphraseRequest,
  passRequest,
  strongPassphraseForm,
} from '../screens/pass.js';
import { strengthLevel } from '../ui/results.js';
import { setLanguage } from '../texts.js';
import { testCore } from './test-core.js';

/** @type {(s: string) => string} */
let latin;
/** @type {any} */
let core;
beforeAll(async () => {
  core = await testCore();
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

describe('passphrase mode', () => {
  /** The page's default password form. */
  const defaults = () => /** @type {Record<string, any>} */ (defaultsOf(passScreen.rules ?? {}));

  /** @type {[string, Record<string, any>, string][]} */
  const lines = [
    ['en', { pp_words: 6, pp_digit: false }, '≈ 78 bits · Strong'],
    ['en', { pp_words: 3, pp_digit: false }, '≈ 39 bits · Weak'],
    ['uk', { pp_words: 6, pp_digit: false }, '≈ 78 бітів · Надійний'],
    ['uk', { pp_words: 4, pp_digit: true }, '≈ 57 бітів · Хороший'],
    ['uk', { pp_words: 12, pp_digit: true }, '≈ 162 біти · Надійний'],
    ['ru', { pp_words: 6, pp_digit: true }, '≈ 83 бита · Надёжный'],
    ['ru', { pp_words: 5, pp_digit: false }, '≈ 65 бит · Хороший'],
  ];
  it.each(lines)('the line under the form (%s, %j)', (lang, form, line) => {
    setLanguage(lang);
    expect(passphraseLine(form)).toBe(line);
  });

  it("gives the core's own entropy, and a default passphrase is Strong at 77 bits or more", () => {
    for (const form of [{ ...defaults(), pp_lang: 'uk' }, { ...defaults(), pp_words: 3, pp_digit: true, pp_lang: 'ru', pp_latin: true }]) {
      const answer = JSON.parse(core.ops.gen_passphrases(JSON.stringify(passphraseRequest(form))));
      expect(answer).toHaveLength(form.count);
      for (const p of answer) expect(p.entropy).toBeCloseTo(passphraseBits(form), 10);
    }
    expect(passphraseBits(defaults())).toBeGreaterThanOrEqual(77);
    expect(strengthLevel(passphraseBits(defaults()))).toBe(4);
  });

  it('sends the core its request, the list following the interface language unless chosen', () => {
    setLanguage('ru');
    expect(passphraseRequest({ ...defaults(), count: 7.6 })).toEqual({
      count: 8, words: 6, lang: 'ru', separator: '-', capitalize: false, digit: false, latin: false,
    });
    expect(passphraseRequest({ ...defaults(), pp_lang: 'en', pp_latin: true }).latin).toBe(false);
    expect(passphraseRequest({ ...defaults(), pp_lang: 'uk', pp_latin: true }).latin).toBe(true);
    expect(passphraseRequest({ ...defaults(), pp_lang: 'de' }).lang).toBe('ru');
    setLanguage('en');
    expect(passphraseRequest(defaults()).lang).toBe('en');
    expect(noteText(passNote({ ...defaults(), mode: 'passphrase' }))).toBe('Passphrase');
  });

  it("nudges after the default readable batch, never after passphrases or strong passwords", () => {
    const batch = (/** @type {Record<string, any>} */ form, /** @type {boolean} */ passphrase) => {
      const list = JSON.parse(passphrase ? core.ops.gen_passphrases(JSON.stringify(passphraseRequest(form))) : core.ops.gen_passwords(JSON.stringify(passRequest(form))));
      return { passphrase, items: list.map((/** @type {any} */ p) => ({ value: p.value, bits: p.entropy })) };
    };
    expect(needsNudge(batch(defaults(), false))).toBe(true);
    expect(needsNudge(batch({ ...defaults(), words: 4, digit_count: 4 }, false))).toBe(true);
    expect(needsNudge(batch({ ...defaults(), mode: 'random' }, false))).toBe(false);
    // Even a weak passphrase (three words) is not nudged towards a passphrase.
    expect(needsNudge(batch({ ...defaults(), mode: 'passphrase', pp_words: 3 }, true))).toBe(false);
    expect(needsNudge({ passphrase: false, items: [] })).toBe(false);
  });

  /** @type {[Record<string, any>, number][]} */
  const strong = [
    [{ pp_words: 3, pp_digit: false }, 6],
    [{ pp_words: 3, pp_digit: true }, 5],
    [{ pp_words: 8, pp_digit: false }, 8],
    [{ pp_words: 'x', pp_digit: false }, 6],
  ];
  it.each(strong)('the nudge switches to Strong passphrases (%j → %i words)', (own, words) => {
    const form = strongPassphraseForm({ ...defaults(), ...own });
    expect(form.mode).toBe('passphrase');
    expect(form.pp_words).toBe(words);
    expect(strengthLevel(passphraseBits(form))).toBe(4);
  });
});
