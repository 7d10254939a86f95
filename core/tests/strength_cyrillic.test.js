// The strength check for Russian and Ukrainian speakers, through the WebAssembly core: the
// words, keyboards and layouts they use are found by the right kind of match and rated weak.
// The word lists are the ones the tables are generated from (tools/data/cyrillic-words).
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { instantiateCore } from '../../shell/platform/core.js';
import { makeCyrillicCorpus, otherLayout } from './strength_cyrillic_corpus.js';

const root = join(import.meta.dirname, '..', '..');
const out = join(root, process.env.RAVN_OUT ?? 'build');
const LETTERS = /^[а-яёіїєґ]+$/u;

/** @type {any} */
let core;
beforeAll(async () => {
  core = await instantiateCore(readFileSync(join(out, 'wasm/ravn-core.wasm')));
});
const check = (password, inputs = []) => JSON.parse(core.ops.check_password(password, JSON.stringify(inputs)));
const brief = (found) => found.map((f) => [f.token, f.kind, f.l33t, f.reversed]);

/** The first `count` lines of a list, keeping the words the dictionary holds. */
function topWords(file, count) {
  return readFileSync(join(root, 'tools/data/cyrillic-words', file), 'utf8')
    .split('\n')
    .slice(0, count)
    .map((line) => line.split(' ')[0])
    .filter((w) => LETTERS.test(w));
}

describe('Russian and Ukrainian passwords', () => {
  // The passwords that were rated as random before: [password, highest score, what is found].
  const ISSUE = [
    ['пароль', 1, [['пароль', 'password', false, false]]], // gfhjkm, a common password, in Cyrillic
    ['йцукен', 1, [['йцукен', 'layout', false, false]]], // qwerty typed with the Russian layout on
    ['привет', 1, [['привет', 'word', false, false]]],
    ['Пароль2024', 1, [['Пароль', 'password', false, false], ['2024', 'keyboard', false, false]]],
    ['ghbdtn', 0, [['ghbdtn', 'password', false, false]]], // already known: a common password
  ];
  it.each(ISSUE)('%s is found and rated weak', (password, maxScore, found) => {
    const r = check(password);
    expect(r.score).toBeLessThanOrEqual(maxScore);
    expect(brief(r.found)).toEqual(found);
  });

  const KINDS = [
    // Cyrillic typed with the English layout on, and English with a Cyrillic layout on
    ['ljhjuf', [['ljhjuf', 'layout', false, false]]], // дорога
    ['dtcyf', [['dtcyf', 'layout', false, false]]], // весна
    ['руддщ', [['руддщ', 'layout', false, false]]], // hello
    ['руддщ123', [['руддщ123', 'layout', false, false]]], // hello123
    ['фівапр', [['фівапр', 'layout', false, false]]], // asdfgh on the Ukrainian layout
    // Latin spellings by the core's transliteration
    ['privet', [['privet', 'word', false, false]]],
    ['lyubov', [['lyubov', 'name', false, false]]], // любовь, as a first name ranked higher
    ['Privet', [['Privet', 'word', false, false]]],
    // Dictionary words: case, reversed, l33t, Ukrainian letters
    ['ПРИВЕТ', [['ПРИВЕТ', 'word', false, false]]],
    ['Кохання', [['Кохання', 'word', false, false]]],
    ['тевирп', [['тевирп', 'word', false, true]]],
    ['п@р0ль', [['п@р0ль', 'word', true, false]]],
    ['привіт', [['привіт', 'word', false, false]]],
    ['привит', [['привит', 'word', false, false]]], // привіт without the Ukrainian і
    ['пpивет', [['пpивет', 'word', false, false]]], // a Latin p
    ['cолнце', [['cолнце', 'word', false, false]]], // a Latin c; a pet name, ranked above cjkywt
    // Keyboard walks that are no common password in either layout
    ['щшгнек', [['щшгнек', 'keyboard', false, false]]],
    ['длорпавыф', [['длорпавыф', 'keyboard', false, false]]],
  ];
  it.each(KINDS)('%s is found as the right kind', (password, found) => {
    const r = check(password);
    expect(brief(r.found)).toEqual(found);
    expect(r.score).toBeLessThanOrEqual(1);
  });

  it('keeps random Cyrillic and words with random letters strong enough', () => {
    // Nothing to find: priced by its characters as before.
    const r = check('жэхїєщзґ');
    expect(brief(r.found)).toEqual([['жэхїєщзґ', 'brute', false, false]]);
    expect(r.score).toBeGreaterThanOrEqual(2);
    // Two rare words and symbols stay above a single word.
    expect(check('вертоліт*синиця#7').score).toBeGreaterThan(check('вертоліт').score);
  });

  it.each([
    ['ru-30k.txt', 'Russian'],
    ['uk-30k.txt', 'Ukrainian'],
  ])('rates every word of the top 10,000 of %s (%s) alone at score 0 or 1', (file) => {
    const words = topWords(file, 10000);
    expect(words.length).toBeGreaterThan(9000);
    const strong = words.filter((w) => check(w).score > 1);
    expect(strong).toEqual([]);
  }, 60_000);

  it('finds the Latin spelling of common words as the core transliterates them', () => {
    // Latin spellings count from four letters (shorter ones are English as often as not).
    const words = topWords('ru-30k.txt', 2000).filter((w) => core.ops.transliterate(w).length >= 4).slice(0, 300);
    const missed = [];
    for (const w of words) {
      const latin = core.ops.transliterate(w);
      const r = check(latin);
      const whole = r.found.length === 1 && r.found[0].token === latin && r.found[0].kind !== 'brute';
      if (!whole || r.score > 1) missed.push([w, latin, brief(r.found)]);
    }
    expect(missed).toEqual([]);
  });
});

describe('names, pet names and the spellings people type', () => {
  // The passwords that slipped through: each is one match of the right kind, under 10^6
  // guesses (score 0). [password, kind]
  const ISSUE = [
    ['котик', 'word'], // "kitty", a pet name
    ['kotik', 'word'], // in Latin letters
    ['rjnbr', 'layout'], // typed with the English layout on
    ['lubov', 'name'], // любовь: ю as u, the soft sign dropped (Любовь is a first name too)
    ['ljubov', 'name'], // ю as ju
    ['zaika', 'word'], // зайка: й as i
    ['kohannya', 'word'], // кохання: х as h
    ['олена', 'name'],
    ['дмитро', 'name'],
    ['ластівка', 'word'], // "swallow", a pet name
  ];
  it.each(ISSUE)('%s is found as one %s and rated under 10^6 guesses', (password, kind) => {
    const r = check(password);
    expect(brief(r.found)).toEqual([[password, kind, false, false]]);
    expect(r.guesses_log10).toBeLessThan(6);
    expect(r.score).toBe(0);
  });

  // A first name in Cyrillic, in its Latin spellings and in the other layout, with its
  // Ukrainian and short forms: a name each time.
  it.each([
    ['Олена', 'Olena', 'elena', otherLayout('олена')],
    ['Лена', 'lena', 'Lenochka', otherLayout('леночка')],
    ['Дмитро', 'Dmytro', 'dmitry', otherLayout('дима')],
    ['Наташа', 'natasha', 'natalia', otherLayout('наталья')],
    ['Сашко', 'oleksandr', 'alexandr', otherLayout('саша')],
  ])('finds the name %s in every spelling and layout', (...spellings) => {
    for (const p of spellings) {
      const r = check(p);
      expect(brief(r.found), p).toEqual([[p, 'name', false, false]]);
      expect(r.guesses_log10, p).toBeLessThan(6);
    }
  });

  it('rates the passwords Russian and Ukrainian speakers typically choose as weak', () => {
    // strength_cyrillic_corpus.js: one word or name in any spelling or layout under 10^6
    // guesses, with digits, years, capitals or l33t added under 10^8; 95 % of each at least.
    const cases = makeCyrillicCorpus();
    expect(cases.length).toBeGreaterThanOrEqual(300);
    const share = (plain, limit) => {
      const group = cases.filter((c) => c.plain === plain);
      const weak = group.filter((c) => check(c.password).guesses_log10 < limit);
      return weak.length / group.length;
    };
    expect(share(true, 6)).toBeGreaterThanOrEqual(0.95);
    expect(share(false, 8)).toBeGreaterThanOrEqual(0.95);
  }, 60_000);

  it('leaves English words and random letters as they were', () => {
    // No Latin spelling of a Russian or Ukrainian word here: what the reference finds.
    for (const [password, found] of [
      ['sunshine', [['sunshine', 'password', false, false]]],
      ['xkqzvbtw', [['xkqzvbtw', 'brute', false, false]]],
      ['monkey', [['monkey', 'password', false, false]]],
    ])
      expect(brief(check(password).found), password).toEqual(found);
  });
});
