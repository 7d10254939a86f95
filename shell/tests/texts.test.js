// Text tables, fallbacks and formatting in the three languages.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import {
  TABLES,
  countText,
  formatDuration,
  formatNumber,
  headOf,
  localeOf,
  pluralCategory,
  pluralForm,
  setLanguage,
  translate,
} from '../texts.js';

afterEach(() => setLanguage('en'));

/** Tokens a translation may put in words: "&", "GPU", "CAPS" and "Russian/Ukrainian". */
const ALLOWED_CHANGES = /** @type {Record<string, string[]>} */ ({
  hint_cyr_words: ['/'],
  sc_offline_fast: ['GPU'],
  sc_gpu_farm: ['GPU'],
  sub_brand: ['&'],
  sub_nato: ['&'],
  sub_ref: ['&'],
  sub_pass: ['&'],
  natoHelp: ['CAPS'],
});

describe('text tables', () => {
  it('have exactly the same keys in all three languages', () => {
    const en = Object.keys(TABLES.en).sort();
    expect(Object.keys(TABLES.uk).sort()).toEqual(en);
    expect(Object.keys(TABLES.ru).sort()).toEqual(en);
    expect(en.length).toBe(383);
  });

  it('hold every key the page looks up by name', () => {
    // Literal look-ups in the page's sources; keys built from parts (tab_ + key) are
    // covered by the screens' own tests.
    const root = join(import.meta.dirname, '..');
    const sources = readdirSync(root, { recursive: true, encoding: 'utf8' }).filter(
      (f) => f.endsWith('.js') && !f.startsWith('tests') && !f.startsWith('lang'),
    );
    const missing = new Set();
    for (const file of sources) {
      for (const m of readFileSync(join(root, file), 'utf8').matchAll(/\btranslate\('([^']+)'\)/g)) {
        if (!Object.hasOwn(TABLES.en, m[1])) missing.add(`${file}: ${m[1]}`);
      }
    }
    expect([...missing]).toEqual([]);
  });

  it('have no empty text, and keep numbers, Latin examples and symbols of the English text', () => {
    const kept = /\d+|[A-Z]{2,}[A-Za-z0-9]*|[→↔✓✗≈·—/|<>^$#@!%&*=+?]/gu;
    for (const [key, en] of Object.entries(TABLES.en)) {
      for (const lang of ['uk', 'ru']) {
        const text = TABLES[lang][key];
        expect(text.trim(), `${lang}.${key}`).not.toBe('');
        // Words may move, but every number, capitalised example and symbol stays.
        const allowed = ALLOWED_CHANGES[key] ?? [];
        const missing = (en.match(kept) ?? []).filter((t) => !text.includes(t) && !allowed.includes(t));
        expect(missing, `${lang}.${key}: ${text}`).toEqual([]);
      }
    }
  });

  it('name every tool in the menu with a title and a subtitle', () => {
    const tools = ['nick', 'brand', 'word', 'nato', 'morse', 'ref', 'qr', 'rand', 'pass', 'check', 'wallet', 'history', 'settings'];
    for (const lang of ['en', 'uk', 'ru']) {
      for (const t of tools) {
        expect(TABLES[lang]).toHaveProperty(`tab_${t}`);
        expect(TABLES[lang]).toHaveProperty(`sub_${t}`);
      }
    }
  });
});

describe('translate', () => {
  it('uses the current table, then English, then the key itself', () => {
    setLanguage('uk');
    expect(translate('copied')).toBe('Скопійовано');
    const saved = TABLES.uk.copied;
    delete TABLES.uk.copied;
    try {
      expect(translate('copied')).toBe('Copied');
    } finally {
      TABLES.uk.copied = saved;
    }
    expect(translate('noSuchKey')).toBe('noSuchKey');
  });

  it('shows English for a language without a table, and formats numbers en-GB', () => {
    setLanguage('de');
    expect(translate('copied')).toBe('Copied');
    expect(formatNumber(1234567.5)).toBe('1,234,567.5');
    expect(formatDuration(86400 * 3)).toBe('3 days');
  });

  it('writes numbers as Intl does for each language', () => {
    for (const lang of ['en', 'uk', 'ru', 'de']) {
      setLanguage(lang);
      for (const n of [0, 7, 999, 1000, 1234, 999999.5, 12.5, -3, -0.5]) {
        expect(formatNumber(n), `${lang} ${n}`).toBe(new Intl.NumberFormat(localeOf(lang)).format(n));
      }
    }
  });

  it('does not treat inherited object members as texts', () => {
    setLanguage('ru');
    expect(translate('toString')).toBe('toString');
    setLanguage('constructor');
    expect(translate('copy')).toBe('Copy');
  });
});

describe('pluralCategory', () => {
  // Whole numbers through every ending, past the teens of each hundred, large and signed
  // ones, and decimals on both sides of Intl's rounding to three places.
  const whole = [...Array(240).keys(), 1000, 1001, 1011, 1012, 1021, 1111, 1e6 + 2, 2 ** 53, 1e21];
  const others = [-0, -1, -2, -5, -21, -112, 0.5, 1.5, 2.25, 0.001, 0.0004, 1.0004, 1.0006, 2.9995, 21.9999, 4.0001];
  const odd = [Infinity, -Infinity, NaN];
  it.each(['en', 'uk', 'ru'])('gives the category Intl.PluralRules gives, in %s', (lang) => {
    setLanguage(lang);
    const rules = new Intl.PluralRules(localeOf(lang));
    for (const n of [...whole, ...others, ...odd]) expect(pluralCategory(n), `${lang} ${n}`).toBe(rules.select(n));
  });

  it('follows English rules for a language without a table', () => {
    setLanguage('de');
    expect([1, 2, 21, 0.5].map(pluralCategory)).toEqual(['one', 'other', 'other', 'other']);
  });
});

describe('pluralForm', () => {
  /** @type {[string, number, string, string][]} */
  const cases = [
    ['en', 1, 'day', 'day'],
    ['en', 0, 'day', 'days'],
    ['en', 2, 'year', 'years'],
    ['en', 21, 'year', 'years'],
    ['uk', 1, 'day', 'день'],
    ['uk', 21, 'day', 'день'],
    ['uk', 22, 'day', 'дні'],
    ['uk', 25, 'day', 'днів'],
    ['uk', 11, 'day', 'днів'],
    ['uk', 12, 'hour', 'годин'],
    ['uk', 104, 'minute', 'хвилини'],
    ['uk', 111, 'second', 'секунд'],
    ['ru', 21, 'year', 'год'],
    ['ru', 22, 'year', 'года'],
    ['ru', 12, 'year', 'лет'],
    ['ru', 0, 'month', 'месяцев'],
    ['ru', 1001, 'year', 'год'],
    ['ru', 14, 'day', 'дней'],
  ];
  it.each(cases)('%s %i %s → %s', (lang, n, unit, expected) => {
    setLanguage(lang);
    expect(pluralForm(n, unit)).toBe(expected);
  });
});

describe('headOf', () => {
  it('cuts at a character count without splitting a character, and counts the whole text', () => {
    /** @type {[string, number, string, number][]} */
    const cases = [
      ['', 3, '', 0],
      ['abc', 3, 'abc', 3],
      ['abcd', 3, 'abc', 4],
      ['a🙂b', 2, 'a🙂', 3],
      ['🙂🙂🙂', 1, '🙂', 3],
      ['ab\ud800', 2, 'ab', 3],
      ['\udc00ab', 1, '\udc00', 3],
    ];
    for (const [text, limit, head, chars] of cases) expect(headOf(text, limit), JSON.stringify(text)).toEqual({ head, chars });
  });
});

describe('countText', () => {
  /** @type {[string, string, number, string][]} */
  const cases = [
    ['en', 'statGensShort', 1, '1 generation'],
    ['en', 'statGensShort', 0, '0 generations'],
    ['en', 'statGensShort', 2, '2 generations'],
    ['en', 'qrChars', 1234, '1,234 characters'],
    ['en', 'statItemsShort', 1, 'item generated'],
    ['uk', 'statGensShort', 1, '1 генерація'],
    ['uk', 'statGensShort', 2, '2 генерації'],
    ['uk', 'statGensShort', 5, '5 генерацій'],
    ['uk', 'statGensShort', 11, '11 генерацій'],
    ['uk', 'statGensShort', 21, '21 генерація'],
    ['uk', 'statGensShort', 0, '0 генерацій'],
    ['uk', 'bits', 24, '24 біти'],
    ['uk', 'bits', 128, '128 бітів'],
    ['uk', 'historyCount', 13, '13 записів'],
    ['uk', 'statItemsShort', 3, 'згенеровані елементи'],
    ['ru', 'statGensShort', 2, '2 генерации'],
    ['ru', 'statGensShort', 1, '1 генерация'],
    ['ru', 'statGensShort', 14, '14 генераций'],
    ['ru', 'bits', 24, '24 бита'],
    ['ru', 'bits', 256, '256 бит'],
    ['ru', 'historyCount', 101, '101 запись'],
    ['ru', 'qrChars', 1000, '1\u00a0000 символов'],
    ['de', 'statGensShort', 1, '1 generation'],
  ];
  it.each(cases)('%s %s %i → %s', (lang, key, n, expected) => {
    setLanguage(lang);
    expect(countText(key, n)).toBe(expected);
  });

  it('have a variant for every plural category of each language in every counted text', () => {
    const counted = Object.keys(TABLES.en).filter((k) => /^(one|other) \{/.test(TABLES.en[k]));
    expect(counted.length).toBeGreaterThan(3);
    for (const lang of ['en', 'uk', 'ru']) {
      const needed = new Intl.PluralRules(localeOf(lang)).resolvedOptions().pluralCategories;
      for (const key of counted) {
        const has = [...TABLES[lang][key].matchAll(/\b(\w+) \{[^}]*\}/g)].map((m) => m[1]);
        expect(has.sort(), `${lang}.${key}`).toEqual([...needed].sort());
      }
    }
  });

  it('uses a text without variants as it is', () => {
    expect(countText('copied', 3)).toBe('Copied');
  });
});

describe('formatDuration', () => {
  /** @type {[string, number | null, string][]} */
  const cases = [
    ['en', 0.5, 'instantly'],
    ['en', 0, 'instantly'],
    ['en', 1, '1 second'],
    ['en', 59, '59 seconds'],
    ['en', 90, '2 minutes'],
    ['en', 3599, '60 minutes'],
    ['en', 86400, '1 day'],
    ['en', 31000000, '12 months'],
    ['en', 31557600 * 250, '250 years'],
    ['en', 31557600 * 999.7, '1 thousand years'],
    ['en', 31557600 * 185_000, '190 thousand years'],
    ['en', 31557600 * 3e9, '3 billion years'],
    ['en', 31557600 * 2e15, '≈10^15 years'],
    ['en', 4e13, '1.3 million years'],
    ['en', 31557600 * 999_999, '1 million years'],
    ['en', null, '∞'],
    ['en', Infinity, '∞'],
    ['en', NaN, '∞'],
    ['uk', 0.5, 'миттєво'],
    ['uk', 21 * 86400, '21 день'],
    ['uk', 22 * 86400, '22 дні'],
    ['uk', 25 * 86400, '25 днів'],
    ['uk', 11 * 86400, '11 днів'],
    ['uk', 4e13, '1,3 мільйона років'],
    ['uk', 31557600 * 185_000, '190 тисяч років'],
    ['uk', 31557600 * 3e9, '3 мільярди років'],
    ['uk', 31557600 * 21, '21 рік'],
    ['ru', 21 * 31557600, '21 год'],
    ['ru', 22 * 31557600, '22 года'],
    ['ru', 12 * 31557600, '12 лет'],
    ['ru', 3.6e6 * 31557600, '3,6 миллиона лет'],
    ['ru', 31557600 * 1200, '1,2 тысячи лет'],
    ['ru', 1e100, '≈10^92 лет'],
  ];
  it.each(cases)('%s %s s → %s', (lang, seconds, expected) => {
    setLanguage(lang);
    expect(formatDuration(seconds)).toBe(expected);
  });

  it('writes every time of a year or more in years, with no other long unit', () => {
    for (const lang of ['en', 'uk', 'ru']) {
      setLanguage(lang);
      const yearWords = new Set([pluralForm(1, 'year'), pluralForm(2, 'year'), pluralForm(5, 'year')]);
      for (let seconds = 31557600; seconds < 1e40; seconds *= 7.3) {
        const words = formatDuration(seconds).split(' ');
        expect(yearWords.has(/** @type {string} */ (words.at(-1))), `${lang} ${seconds}`).toBe(true);
      }
    }
  });
});
