// Texts, number and time formatting. Every visible text of the page
// is looked up here by key; English is the fallback table.

import en from './lang/en.js';
import uk from './lang/uk.js';
import ru from './lang/ru.js';
import { FALLBACK_LOCALE, LOCALES } from './config.js';

/** @type {Record<string, Record<string, string>>} */
export const TABLES = { en, uk, ru };

/** Time units from the longest down, with their length in seconds. */
const YEAR = 31557600; // 365.25 days
export const UNITS = /** @type {const} */ ([
  ['year', YEAR],
  ['month', YEAR / 12],
  ['day', 86400],
  ['hour', 3600],
  ['minute', 60],
  ['second', 1],
]);

/** Unit words: English singular and plural; Ukrainian and Russian forms for 1, 2–4 and 5+. */
const UNIT_WORDS = /** @type {Record<string, Record<string, string[]>>} */ ({
  en: {
    year: ['year', 'years'],
    month: ['month', 'months'],
    day: ['day', 'days'],
    hour: ['hour', 'hours'],
    minute: ['minute', 'minutes'],
    second: ['second', 'seconds'],
  },
  uk: {
    year: ['рік', 'роки', 'років'],
    month: ['місяць', 'місяці', 'місяців'],
    day: ['день', 'дні', 'днів'],
    hour: ['година', 'години', 'годин'],
    minute: ['хвилина', 'хвилини', 'хвилин'],
    second: ['секунда', 'секунди', 'секунд'],
  },
  ru: {
    year: ['год', 'года', 'лет'],
    month: ['месяц', 'месяца', 'месяцев'],
    day: ['день', 'дня', 'дней'],
    hour: ['час', 'часа', 'часов'],
    minute: ['минута', 'минуты', 'минут'],
    second: ['секунда', 'секунды', 'секунд'],
  },
});

/** The language whose table is current ("en" when the setting names no table). */
let textLang = 'en';
/** The language setting as given, which picks the formatting locale. */
let settingLang = 'en';
let table = en;

/**
 * Makes the table of the given language current; a code without a table gives English.
 * @param {string} code
 */
export function setLanguage(code) {
  settingLang = String(code);
  textLang = Object.hasOwn(TABLES, settingLang) ? settingLang : 'en';
  table = TABLES[textLang];
}

/** The language of the current table: "uk", "ru" or "en". */
export function currentLanguage() {
  return textLang;
}

/**
 * The key's text in the current table, else in English, else the key itself.
 * @param {string} key
 */
export function translate(key) {
  if (Object.hasOwn(table, key)) return table[key];
  if (Object.hasOwn(en, key)) return en[key];
  return key;
}

/** @param {string} code */
export function localeOf(code) {
  return LOCALES[code] ?? FALLBACK_LOCALE;
}

/**
 * A number with grouping, for the locale of the language setting.
 * @param {number} n
 */
export function formatNumber(n) {
  // Whole numbers from 0 to 999 read alike in every locale of the page (Latin digits, no
  // group separator), and the frame's counters mostly are such: they skip Intl, whose first
  // use loads the locale data (20 to 70 ms of the desktop's first paint, measured).
  if (Number.isInteger(n) && n >= 0 && n < 1000) return String(n);
  return new Intl.NumberFormat(localeOf(settingLang)).format(n);
}

/**
 * Date and time (numeric year, two-digit month, day, hours, minutes, seconds).
 * @param {number} ms milliseconds since the epoch
 */
export function formatDateTime(ms) {
  return new Date(ms).toLocaleString(localeOf(settingLang), {
    year: 'numeric',
    month: '2-digit',
    day: '2-digit',
    hour: '2-digit',
    minute: '2-digit',
    second: '2-digit',
  });
}

/**
 * The plural category of a count in the current text language ("one", "few", "many",
 * "other"), by the language's plural rules as the platform's Intl.PluralRules gives them
 * (the tests hold the two together). Every count the page shows picks its words here. The
 * rules are written out rather than asked of Intl: its first use loads the locale data,
 * which cost the desktop's start 3 to 4 ms, for three short rules.
 * @param {number} count
 */
export function pluralCategory(count) {
  // As Intl reads a number: its size, at most three decimals; any decimal left is "other".
  const size = Math.abs(count);
  const n = Number.isInteger(size) ? size : Math.round(size * 1000) / 1000;
  if (!Number.isInteger(n)) return 'other';
  if (textLang !== 'uk' && textLang !== 'ru') return n === 1 ? 'one' : 'other';
  const last = n % 10;
  const lastTwo = n % 100;
  if (last === 1 && lastTwo !== 11) return 'one';
  if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return 'few';
  return 'many';
}

/** Where each category finds its word in a unit's list: English [1, n]; others [1, 2–4, 5+]. */
const FORM_INDEX = /** @type {Record<string, number>} */ ({ one: 0, few: 1, many: 2, other: 1 });

/**
 * The unit's word for a whole count, in the current text language.
 * @param {number} count
 * @param {string} unit one of the UNITS names
 */
export function pluralForm(count, unit) {
  const words = (UNIT_WORDS[textLang] ?? UNIT_WORDS.en)[unit];
  if (!words) return unit;
  const category = pluralCategory(Math.abs(Math.trunc(count)));
  if (words.length === 2) return category === 'one' ? words[0] : words[1];
  return words[FORM_INDEX[category] ?? 1];
}

/**
 * A text that changes with a count. Its table entry lists one variant per plural category
 * of the language, each in braces after the category's name, with # where the number goes:
 * "one {# generation} other {# generations}". The variant of the count's category is taken
 * (else "other"); # becomes the count formatted for the language. A text with no variants
 * is used as it is.
 * @param {string} key
 * @param {number} count
 */
export function countText(key, count) {
  const text = translate(key);
  /** @type {Record<string, string>} */
  const variants = {};
  for (const m of text.matchAll(/\b(zero|one|two|few|many|other)\s*\{([^}]*)\}/g)) variants[m[1]] = m[2];
  const chosen = variants[pluralCategory(count)] ?? variants.other ?? text;
  return chosen.replaceAll('#', formatNumber(count));
}

/**
 * The start of a text, at most `limit` characters (code points, so no character is cut in
 * half), and the text's whole length in characters.
 * @param {string} text
 * @param {number} limit
 */
export function headOf(text, limit) {
  let chars = 0;
  let cut = text.length;
  for (let i = 0; i < text.length; i++) {
    // A low surrogate after a high one is the second half of the same character.
    const c = text.charCodeAt(i);
    if ((c & 0xfc00) === 0xdc00 && i > 0 && (text.charCodeAt(i - 1) & 0xfc00) === 0xd800) continue;
    if (chars === limit) cut = i;
    chars++;
  }
  return { head: text.slice(0, cut), chars };
}

/** Years from which a time is written in thousands, millions… of years, and from which as a power of ten. */
const WORDS_FROM_YEARS = 1000;
const POWER_FROM_YEARS = 1e15;

/**
 * A rounded duration in words; null or a non-finite value (an infinite time) reads "∞".
 * Every time of a year or more is written in years, so long times compare at a glance:
 * 250 years, 190 thousand years, 3 billion years (two significant digits from a thousand
 * years), ≈10^20 years (from a thousand trillion years, past what the words name).
 * @param {number | null | undefined} seconds
 */
export function formatDuration(seconds) {
  if (seconds === null || seconds === undefined || !Number.isFinite(seconds)) return '∞';
  if (seconds < 1) return translate('instant');
  const years = seconds / YEAR;
  const locale = localeOf(textLang);
  // After "thousand", "million"… the year word takes the form of many (років, лет).
  if (years >= POWER_FROM_YEARS) return `≈10^${Math.floor(Math.log10(years))} ${pluralForm(5, 'year')}`;
  if (years >= WORDS_FROM_YEARS) {
    const words = new Intl.NumberFormat(locale, { notation: 'compact', compactDisplay: 'long', maximumSignificantDigits: 2 });
    return `${words.format(years)} ${pluralForm(5, 'year')}`;
  }
  const [unit, length] = UNITS.find(([, len]) => len <= seconds) ?? UNITS[UNITS.length - 1];
  const count = Math.floor(seconds / length + 0.5);
  // 999.6 years round to a thousand: written as the next step writes it.
  if (unit === 'year' && count >= WORDS_FROM_YEARS) return formatDuration(WORDS_FROM_YEARS * YEAR);
  const number = new Intl.NumberFormat(locale).format(count);
  return `${number} ${pluralForm(count, unit)}`;
}
