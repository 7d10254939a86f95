// The pure pieces of the nickname, word and brand screens: the brand estimate's figure and
// level, the nickname screen's shown-values memory, the history notes and the legacy brand
// style.
import { afterEach, describe, expect, it } from 'vitest';
import { EXCLUDE_WINDOW, excludeFor, rememberShown, shownMemory } from '../model/shown.js';
import { brandNote, estimateFigure, estimateLevel, groupDigits, migrateBlendStyle, shownCount } from '../screens/brand.js';
import { noteText } from '../model/records.js';
import { memoryKey, nickNote } from '../screens/nick.js';
import { wordNote, wordsReadAsCyrillic } from '../screens/word.js';
import { setLanguage } from '../texts.js';

afterEach(() => setLanguage('en'));

const NBSP = '\u00a0';

describe('brand estimate figure', () => {
  // [count, exact, more, shown number, figure]
  const cases = [
    [87, true, false, 87, '87'],
    [87, false, false, 87, '≈ 87'],
    [9, false, false, 9, '≈ 9'],
    [0, true, false, 0, '0'],
    [3456, false, false, 3500, `≈ 3${NBSP}500`],
    [3449, false, false, 3400, `≈ 3${NBSP}400`],
    [3450, false, false, 3500, `≈ 3${NBSP}500`], // halves go up
    [995, false, false, 1000, `≈ 1${NBSP}000`], // rounding up adds a digit
    [99_950, false, false, 100_000, `≈ 100${NBSP}000`],
    [40_064, true, false, 40_064, `40${NBSP}064`], // exact counts are never rounded
    [100_000, false, true, 100_000, `> 100${NBSP}000`],
    [12_345, false, false, 12_000, `≈ 12${NBSP}000`],
  ];
  it.each(cases)('%i (exact %s, more %s) shows %i as %s', (count, exact, more, shown, figure) => {
    const e = { count: Number(count), distinct: 0, exact: Boolean(exact), more: Boolean(more) };
    expect(shownCount(e)).toBe(shown);
    expect(estimateFigure(e)).toBe(figure);
  });

  it('groups digits by threes from the right with a no-break space', () => {
    expect([7, 999, 1000, 23_006, 100_000, 1_234_567].map(groupDigits)).toEqual([
      '7', '999', `1${NBSP}000`, `23${NBSP}006`, `100${NBSP}000`, `1${NBSP}234${NBSP}567`,
    ]);
  });

  it('levels: few below 50, medium up to 300, many above (from the unrounded count)', () => {
    expect([0, 49, 50, 87, 300, 301, 100_000].map(estimateLevel)).toEqual(['few', 'few', 'mid', 'mid', 'mid', 'many', 'many']);
  });
});

describe('shown-values memory', () => {
  it('starts empty, excludes what was shown for the same key, and starts over on a new key', () => {
    const m = shownMemory();
    expect(excludeFor(m, 'Yarema, sky')).toEqual([]);
    rememberShown(m, ['YaremaSky', 'Skai']);
    expect(excludeFor(m, 'Yarema, sky')).toEqual(['YaremaSky', 'Skai']);
    rememberShown(m, ['Yarix']);
    expect(excludeFor(m, 'Yarema, sky')).toEqual(['YaremaSky', 'Skai', 'Yarix']);
    // One changed character is another key.
    expect(excludeFor(m, 'Yarema, skY')).toEqual([]);
    expect(m).toEqual({ words: 'Yarema, skY', values: [] });
    // Going back does not bring the old values back.
    expect(excludeFor(m, 'Yarema, sky')).toEqual([]);
  });

  it(`sends only the newest ${EXCLUDE_WINDOW} values and keeps all of them`, () => {
    const m = shownMemory();
    excludeFor(m, '#classic');
    const values = Array.from({ length: 450 }, (_, i) => `v${i}`);
    rememberShown(m, values.slice(0, 24));
    rememberShown(m, values.slice(24));
    const sent = excludeFor(m, '#classic');
    expect(sent).toHaveLength(EXCLUDE_WINDOW);
    expect(sent[0]).toBe('v50');
    expect(sent.at(-1)).toBe('v449');
    expect(m.values).toHaveLength(450);
  });

  // [form, key]
  const keys = [
    [{ mode: 'words', words: 'Yarema, Zavada' }, 'Yarema, Zavada'],
    [{ mode: 'words', words: ' Yarema ' }, ' Yarema '], // exactly as typed
    [{ mode: '', words: 'sky' }, 'sky'], // no mode means words
    [{ mode: 'words', words: '' }, ''],
    [{ mode: 'classic', words: 'sky' }, '#classic'],
    [{ mode: 'hacker', words: '' }, '#hacker'],
  ];
  it.each(keys)('%j has the memory key %j', (form, key) => {
    expect(memoryKey(form)).toBe(key);
  });
});

describe('history notes', () => {
  // [language, tool, form, note]
  const cases = [
    ['en', 'nick', { mode: 'words', words: 'Yarema, sky' }, 'Yarema, sky'],
    ['en', 'nick', { mode: 'meme', words: 'Yarema' }, 'Meme'],
    ['uk', 'nick', { mode: 'classic', words: '' }, 'Класичні'],
    ['en', 'word', { length: 6, charset: 'letters', custom: 'abc' }, '6 · Letters a–z'],
    ['ru', 'word', { length: 12, charset: 'digits', custom: '' }, '12 · Только цифры'],
    ['en', 'word', { length: 8, charset: 'custom', custom: 'abc012' }, '8 · abc012'],
    ['en', 'brand', { keywords: 'coffee, cloud', words: 0, style: 'mixed' }, 'coffee, cloud'],
    ['en', 'brand', { keywords: '', words: 1, style: 'compound' }, 'Compound (BlueForge)'],
    ['uk', 'brand', { keywords: '  ', words: 1, style: 'mixed' }, 'Змішані'],
    ['en', 'brand', { keywords: '', words: 0, style: 'mixed' }, 'Parts of your words · Plakora'],
    ['en', 'brand', { keywords: '', words: 2, style: 'mixed' }, '2 · Black Lotus'],
    ['en', 'brand', { keywords: '', words: 3, style: 'keyword' }, '3 · Quiet White Lighthouse'],
  ];
  const notes = /** @type {Record<string, (form: Record<string, any>) => import('../model/records.js').Note>} */ ({ nick: nickNote, word: wordNote, brand: brandNote });
  it.each(cases)('%s %s %j: %j', (lang, tool, form, note) => {
    setLanguage(String(lang));
    expect(noteText(notes[String(tool)](/** @type {any} */ (form)))).toBe(note);
  });
});

describe('word screen', () => {
  it('reads words in Cyrillic for look-alike letters or look-alike words, whatever the other says', () => {
    const forms = [
      { script: 'any', charset: 'letters' },
      { script: 'no_cyr', charset: 'letters' },
      { script: 'cyr_look', charset: 'letters' },
      { script: 'any', charset: 'cyr_words' },
      { script: 'no_cyr', charset: 'cyr_words' },
    ];
    expect(forms.map(wordsReadAsCyrillic)).toEqual([false, false, true, true, true]);
  });
});

describe('legacy brand style', () => {
  it('"blend" becomes "mixed" with parts of words; other styles stay', () => {
    const old = { style: 'blend', words: 2, keywords: 'a b' };
    expect(migrateBlendStyle(old)).toBe(true);
    expect(old).toEqual({ style: 'mixed', words: 0, keywords: 'a b' });
    const current = { style: 'keyword', words: 1 };
    expect(migrateBlendStyle(current)).toBe(false);
    expect(current).toEqual({ style: 'keyword', words: 1 });
  });
});
