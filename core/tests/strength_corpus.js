// A seeded corpus of passwords for the strength estimator's reference comparison and its
// benchmark: dictionary words and names (plain, capitalised, upper-case, reversed, l33t),
// keyboard walks, repeats, sequences, dates and years, mixed concatenations, random strings,
// the user's own words, Cyrillic and emoji. Every case is {password, inputs, group}.
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const lists = require('zxcvbn/lib/frequency_lists.js');
const graphs = require('zxcvbn/lib/adjacency_graphs.js');

/** mulberry32: a small seeded generator, so the corpus is the same on every run. */
export function seeded(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const CYRILLIC_WORDS = [
  'привіт', 'кохання', 'сонце', 'пароль', 'мама', 'тато', 'кіт', 'собака', 'україна', 'київ',
  'любовь', 'солнце', 'здравствуй', 'друг', 'весна', 'зима', 'літо', 'осінь', 'ранок', 'вечір',
  'молоко', 'хліб', 'вода', 'місто', 'школа', 'книга', 'зірка', 'море', 'річка', 'небо',
  'щастя', 'їжак', 'ґанок', 'єнот', 'котик', 'пёс', 'ёлка', 'Олена', 'Дмитро', 'Наталья',
];
const EMOJI = ['😀', '😂', '🤣', '😎', '🔥', '💯', '🚀', '🐱', '🌟', '❤️', '👍', '🎉', '🦄', '🍕', '🙂', '😃', '😄'];
const L33T = { a: ['4', '@'], b: ['8'], c: ['(', '{', '[', '<'], e: ['3'], g: ['6', '9'], i: ['1', '!', '|'], l: ['1', '|', '7'], o: ['0'], s: ['$', '5'], t: ['+', '7'], x: ['%'], z: ['2'] };
const SYMBOLS = '!@#$%^&*()-_=+[]{};:\'",.<>/?\\|`~ ';
const LOWER = 'abcdefghijklmnopqrstuvwxyz';
const UPPER = LOWER.toUpperCase();
const DIGITS = '0123456789';
const PRINTABLE = LOWER + UPPER + DIGITS + SYMBOLS;

/** @param {number} seed */
export function makeCorpus(seed = 20261213) {
  const r = seeded(seed);
  const int = (n) => Math.floor(r() * n);
  const pick = (arr) => arr[int(arr.length)];
  const chars = (pool, n) => Array.from({ length: n }, () => pick([...pool])).join('');
  const dictNames = Object.keys(lists);
  // Mostly common words: rank drawn with a bias to the top of each list.
  const word = (dict = pick(dictNames)) => lists[dict][Math.floor(r() ** 3 * lists[dict].length)];
  const cap = (w) => w.charAt(0).toUpperCase() + w.slice(1);
  const rev = (w) => [...w].reverse().join('');
  const leet = (w, p = 0.6) =>
    [...w].map((c) => (L33T[c] && r() < p ? pick(L33T[c]) : c)).join('');
  const randomCase = (w) => [...w].map((c) => (r() < 0.4 ? c.toUpperCase() : c)).join('');
  const walk = () => {
    const name = pick(['qwerty', 'qwerty', 'dvorak', 'keypad', 'mac_keypad']);
    const g = graphs[name];
    let key = pick(Object.keys(g));
    let out = key;
    let dir = int(g[key].length);
    const len = 3 + int(8);
    for (let k = 1; k < len; k++) {
      if (r() < 0.35) dir = int(g[key].length);
      const n = g[key][dir];
      if (!n) break;
      const next = n.length > 1 && r() < 0.2 ? n[1] : n[0];
      out += next;
      key = n[0];
    }
    return out;
  };
  const sequence = () => {
    const kind = pick(['lower', 'upper', 'digits', 'cyrillic']);
    const step = (1 + int(r() < 0.7 ? 1 : 5)) * (r() < 0.3 ? -1 : 1);
    const len = 3 + int(8);
    const base = { lower: 97, upper: 65, digits: 48, cyrillic: 0x430 }[kind];
    const span = { lower: 26, upper: 26, digits: 10, cyrillic: 32 }[kind];
    let out = '';
    let at = int(span);
    for (let k = 0; k < len; k++) {
      if (at < 0 || at >= span) break;
      out += String.fromCodePoint(base + at);
      at += step;
    }
    return out || 'abc';
  };
  const pad = (n, w) => String(n).padStart(w, '0');
  const date = () => {
    const y = 1930 + int(110);
    const m = 1 + int(12);
    const d = 1 + int(28);
    const sep = pick(['', '', '/', '-', '.', '_', ' ', '\\']);
    const yy = r() < 0.5 ? String(y) : pad(y % 100, 2);
    const mm = r() < 0.5 ? pad(m, 2) : String(m);
    const dd = r() < 0.5 ? pad(d, 2) : String(d);
    const order = int(3);
    const parts = order === 0 ? [dd, mm, yy] : order === 1 ? [mm, dd, yy] : [yy, mm, dd];
    return parts.join(sep);
  };
  const year = () => String(1900 + int(140));
  const repeat = () => {
    const base = pick([() => chars(LOWER, 1), () => chars(PRINTABLE, 1 + int(3)), () => word(), () => chars(DIGITS, 2)])();
    return base.repeat(2 + int(4));
  };
  const cyrillicWord = () => {
    const w = pick(CYRILLIC_WORDS);
    return r() < 0.3 ? w.charAt(0).toUpperCase() + w.slice(1) : w;
  };
  const part = () =>
    pick([
      () => word(),
      () => cap(word()),
      () => leet(word()),
      () => rev(word()),
      year,
      date,
      () => chars(DIGITS, 1 + int(4)),
      () => chars(SYMBOLS, 1 + int(2)),
      walk,
      sequence,
    ])();
  const userWord = () => (r() < 0.5 ? chars(LOWER, 4 + int(6)) : pick([...CYRILLIC_WORDS, 'ravn', 'olena', 'dmytro', 'kvitka']));

  /** @type {{password: string, inputs: string[], group: string}[]} */
  const cases = [];
  const add = (group, count, make) => {
    for (let k = 0; k < count; k++) {
      const made = make();
      const c = typeof made === 'string' ? { password: made, inputs: [] } : made;
      if (c.password) cases.push({ ...c, group });
    }
  };
  add('word', 100, () => word());
  add('capitalised', 50, () => cap(word()));
  add('upper', 30, () => word().toUpperCase());
  add('mixed case', 30, () => randomCase(word()));
  add('reversed', 50, () => (r() < 0.3 ? cap(rev(word())) : rev(word())));
  add('l33t', 100, () => (r() < 0.3 ? cap(leet(word(), 0.8)) : leet(word(), 0.8)));
  add('keyboard', 80, walk);
  add('repeat', 60, repeat);
  add('sequence', 60, sequence);
  add('date', 80, date);
  add('year', 30, () => (r() < 0.5 ? year() : word() + year()));
  add('concatenation', 160, () => Array.from({ length: 2 + int(3) }, part).join(''));
  add('random', 110, () => chars(pick([LOWER, LOWER + DIGITS, LOWER + UPPER + DIGITS, PRINTABLE]), 4 + int(24)));
  add('long random', 4, () => chars(PRINTABLE, 60 + int(41)));
  add('user input', 60, () => {
    const mine = userWord();
    const dressed = pick([(w) => w, cap, (w) => leet(w, 0.9), rev])(mine);
    const password = r() < 0.5 ? dressed + chars(DIGITS, int(4)) : part() + dressed;
    return { password, inputs: [chars(LOWER, 5), mine, word()] };
  });
  add('cyrillic', 70, () =>
    pick([
      () => cyrillicWord() + chars(DIGITS, int(5)),
      () => cyrillicWord() + cyrillicWord(),
      () => chars('абвгґдеєжзиіїйклмнопрстуфхцчшщьюя', 5 + int(15)),
      () => cyrillicWord().toUpperCase() + pick(['!', '_', '']) + year(),
    ])(),
  );
  add('emoji', 40, () =>
    pick([
      () => word() + pick(EMOJI) + word(),
      () => pick(EMOJI).repeat(2 + int(4)),
      () => Array.from({ length: 2 + int(6) }, () => pick(EMOJI)).join(''),
      () => '😀😃😄😁', // consecutive code points
      () => cyrillicWord() + pick(EMOJI) + chars(DIGITS, 2),
    ])(),
  );
  // Hand-picked corners: line terminators in repeats, every date separator, spaces only.
  const corners = [
    'ab\nab\nab', 'aa\u2028aa', 'x', ' ', '\t\t', '1/1/91', '2015_06_04', '11111991', '00000000',
    '12 12 2012', 'abcabcabcabc', 'aabaabaabaab', 'zyxwvu', 'ZYXWVU', '97531', 'qazwsxedc',
    'Qwerty123!', 'P4$$W0RD', '1q2w3e4r', '!QAZ2wsx', 'correct horse battery staple',
    '1|1|1|', '7l7l7l', 'p@ssw0rd!p@ssw0rd!', 'trustno1trustno1', 'abc-abc-abc',
  ];
  for (const c of corners) cases.push({ password: c, inputs: [], group: 'corner' });
  return cases;
}

/**
 * Passwords whose cost in the reference grows fastest (many distinct l33t characters, so
 * many substitution tables), up to 100 characters.
 */
export function worstCases(seed = 7) {
  const r = seeded(seed);
  const dense = 'a#4@8(1!|70$5+%2{[<3x9Zqe';
  const out = [];
  for (const len of [20, 40, 60, 80, 100]) {
    let s = '';
    for (let k = 0; k < len; k++) s += dense[Math.floor(r() * dense.length)];
    out.push(s);
  }
  let printable = '';
  for (let k = 0; k < 100; k++) printable += PRINTABLE[Math.floor(r() * PRINTABLE.length)];
  out.push(printable);
  out.push('p@$$w0rd!'.repeat(12).slice(0, 100));
  out.push('1|7!'.repeat(25));
  return out;
}
