// The strength estimator against its reference, the npm package zxcvbn 4.4.2, over a seeded
// corpus of 1100+ passwords (core/tests/strength_corpus.js).
//
// 1. The estimator alone: build/bin/ravn-zxcvbn-probe runs our estimator without
//    check_password's corrections (check_password's answer holds only the corrected figure),
//    and the guesses (log10, to 1e-9), the match sequence (pattern, token, dictionary, l33t,
//    reversed) and the feedback identifiers must equal the reference's.
// 2. The whole check: check_password in the WebAssembly module must give the answer that the
//    reference estimator gives when the check's own steps (stretch pricing, split passes,
//    naive cap, characters past the 100th, score, scenarios) are applied to it here in
//    JavaScript.
//
// The Russian and Ukrainian matchers (password/strength/cyrillic.h) are our own: a password in
// which they find nothing (the probe's `cyrillic` flag, for the text and every run of the split
// rating) must be rated exactly as the reference rates it; where they find something, the
// estimate may only be lower, never higher, since they only add matches.
//
// Deliberate differences, each shown by a case below:
//   - positions count Unicode scalar values, the reference counts UTF-16 units: an emoji is
//     one character to us and two to it. The reference therefore runs on the password with
//     each character outside the Basic Multilingual Plane moved to a private-use character at
//     the same distance (U+1F600 -> U+E600), and its tokens are moved back;
//   - the reference looks words up with `in` on plain objects, so "constructor" is also found
//     in every other list as Object.prototype.constructor, whose NaN guesses then push the
//     real English word out of its sequence;
//   - the reference lower-cases with toLowerCase, which turns U+0130 into two units (and
//     shifts its own positions) and a word-final capital sigma into the final form; we map
//     one character to one (Σ is σ wherever it stands).
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { instantiateCore } from '../../shell/platform/core.js';
import { makeCorpus } from './strength_corpus.js';

const require = createRequire(import.meta.url);
const zxcvbn = require('zxcvbn');
const lists = require('zxcvbn/lib/frequency_lists.js');

const root = join(import.meta.dirname, '..', '..');
const out = join(root, process.env.RAVN_OUT ?? 'build');
// The reference reads its year once, when loaded; ours is handed the same one.
const YEAR = new Date().getFullYear();

const WARNINGS = {
  'Straight rows of keys are easy to guess': 'StraightRowsOfKeysAreEasyToGuess',
  'Short keyboard patterns are easy to guess': 'ShortKeyboardPatternsAreEasyToGuess',
  'Repeats like "aaa" are easy to guess': 'RepeatsLikeAaaAreEasyToGuess',
  'Repeats like "abcabcabc" are only slightly harder to guess than "abc"': 'RepeatsLikeAbcAbcAreOnlySlightlyHarderToGuess',
  'This is a top-10 common password': 'ThisIsATop10Password',
  'This is a top-100 common password': 'ThisIsATop100Password',
  'This is a very common password': 'ThisIsACommonPassword',
  'This is similar to a commonly used password': 'ThisIsSimilarToACommonlyUsedPassword',
  'Sequences like abc or 6543 are easy to guess': 'SequencesLikeAbcAreEasyToGuess',
  'Recent years are easy to guess': 'RecentYearsAreEasyToGuess',
  'A word by itself is easy to guess': 'AWordByItselfIsEasyToGuess',
  'Dates are often easy to guess': 'DatesAreOftenEasyToGuess',
  'Names and surnames by themselves are easy to guess': 'NamesAndSurnamesByThemselvesAreEasyToGuess',
  'Common names and surnames are easy to guess': 'CommonNamesAndSurnamesAreEasyToGuess',
};
const SUGGESTIONS = {
  'Use a few words, avoid common phrases': 'UseAFewWordsAvoidCommonPhrases',
  'No need for symbols, digits, or uppercase letters': 'NoNeedForSymbolsDigitsOrUppercaseLetters',
  'Add another word or two. Uncommon words are better.': 'AddAnotherWordOrTwo',
  "Capitalization doesn't help very much": 'CapitalizationDoesntHelpVeryMuch',
  'All-uppercase is almost as easy to guess as all-lowercase': 'AllUppercaseIsAlmostAsEasyToGuessAsAllLowercase',
  "Reversed words aren't much harder to guess": 'ReversedWordsArentMuchHarderToGuess',
  "Predictable substitutions like '@' instead of 'a' don't help very much": 'PredictableSubstitutionsDontHelpVeryMuch',
  'Use a longer keyboard pattern with more turns': 'UseALongerKeyboardPatternWithMoreTurns',
  'Avoid repeated words and characters': 'AvoidRepeatedWordsAndCharacters',
  'Avoid sequences': 'AvoidSequences',
  'Avoid recent years': 'AvoidRecentYears',
  'Avoid years that are associated with you': 'AvoidYearsThatAreAssociatedWithYou',
  'Avoid dates and years that are associated with you': 'AvoidDatesAndYearsThatAreAssociatedWithYou',
};

// --- the reference, with astral characters moved into the BMP ------------------------------

const toBmp = (s) =>
  [...s]
    .map((c) => {
      const cp = /** @type {number} */ (c.codePointAt(0));
      if (cp < 0x10000) return c;
      if (cp < 0x1f000 || cp > 0x1faff) throw new Error(`no private-use twin for U+${cp.toString(16)}`);
      return String.fromCharCode(0xe000 + cp - 0x1f000);
    })
    .join('');
const fromBmp = (s) =>
  [...s].map((c) => { const cp = /** @type {number} */ (c.codePointAt(0)); return cp >= 0xe000 && cp <= 0xeaff ? String.fromCodePoint(cp - 0xe000 + 0x1f000) : c; }).join('');

/** The reference's result in the probe's shape. */
function reference(password, inputs) {
  const r = zxcvbn(toBmp(password), inputs.map(toBmp));
  const warning = r.feedback.warning ? WARNINGS[r.feedback.warning] : '';
  const suggestions = r.feedback.suggestions.map((s) => SUGGESTIONS[s]);
  if (warning === undefined || suggestions.includes(undefined)) throw new Error(`unknown feedback ${JSON.stringify(r.feedback)}`);
  return {
    guesses_log10: r.guesses_log10,
    sequence: r.sequence.map((m) => ({
      pattern: m.pattern,
      token: fromBmp(m.token),
      ...(m.pattern === 'dictionary' ? { dictionary: m.dictionary_name, l33t: m.l33t, reversed: m.reversed } : {}),
      ...(m.pattern === 'regex' ? { regex: m.regex_name } : {}),
    })),
    warning,
    suggestions,
  };
}

/** Our estimator alone, for many passwords in one run of the probe. */
function probe(cases) {
  const input = cases.map((c) => JSON.stringify([c.password, c.inputs, YEAR])).join('\n') + '\n';
  return execFileSync(join(out, 'bin/ravn-zxcvbn-probe'), { input, encoding: 'utf8', maxBuffer: 1 << 28 })
    .trimEnd()
    .split('\n')
    .map((l) => {
      const p = JSON.parse(l);
      return {
        ...p,
        cyrillic: p.cyrillic,
        sequence: p.sequence.map(({ pattern, token, dictionary, l33t, reversed }) => ({
          pattern,
          token,
          ...(pattern === 'dictionary' ? { dictionary, l33t, reversed } : {}),
          // The only expression is the recent-year one.
          ...(pattern === 'regex' ? { regex: 'recent_year' } : {}),
        })),
      };
    });
}

const corpus = makeCorpus();
const refCache = new Map();
const cachedReference = (password, inputs) => {
  const key = JSON.stringify([password, inputs]);
  if (!refCache.has(key)) refCache.set(key, reference(password, inputs));
  return refCache.get(key);
};

describe('the estimator against zxcvbn 4.4.2', () => {
  it(`agrees on every password of the corpus (${corpus.length})`, () => {
    expect(corpus.length).toBeGreaterThanOrEqual(1000);
    const ours = probe(corpus);
    const disagreements = [];
    let compared = 0;
    corpus.forEach((c, k) => {
      const ref = cachedReference(c.password, c.inputs);
      const mine = ours[k];
      if (mine.cyrillic) {
        if (mine.guesses_log10 > ref.guesses_log10 + 1e-9) disagreements.push({ higher: true, password: c.password, ref, mine });
        return;
      }
      compared++;
      const same =
        Math.abs(ref.guesses_log10 - mine.guesses_log10) <= 1e-9 &&
        JSON.stringify(ref.sequence) === JSON.stringify(mine.sequence) &&
        ref.warning === mine.warning &&
        JSON.stringify(ref.suggestions) === JSON.stringify(mine.suggestions);
      if (!same) disagreements.push({ group: c.group, password: c.password, inputs: c.inputs, ref, mine });
    });
    expect(disagreements.slice(0, 5)).toEqual([]);
    // The Latin passwords of the corpus are mostly free of Russian and Ukrainian matches.
    expect(compared).toBeGreaterThan(corpus.length / 2);
    expect(ours.filter((p, k) => corpus[k].group === 'cyrillic' && !p.cyrillic)).toEqual([]);
  }, 120_000);

  it('covers every kind of match and feedback', () => {
    const patterns = new Set();
    const dictionaries = new Set();
    const warnings = new Set();
    for (const c of corpus) {
      const ref = cachedReference(c.password, c.inputs);
      for (const m of ref.sequence) {
        patterns.add(m.pattern + (m.l33t ? '+l33t' : '') + (m.reversed ? '+reversed' : ''));
        if (m.dictionary) dictionaries.add(m.dictionary);
      }
      if (ref.warning) warnings.add(ref.warning);
    }
    expect([...patterns].sort()).toEqual(
      ['bruteforce', 'date', 'dictionary', 'dictionary+l33t', 'dictionary+reversed', 'regex', 'repeat', 'sequence', 'spatial'].sort(),
    );
    expect(dictionaries.size).toBe(7);
    expect(warnings.size).toBeGreaterThanOrEqual(12);
  });

  it('differs where it means to, and only there', () => {
    const cases = [
      // UTF-16: the reference prices an emoji as two brute-force characters.
      { password: 'hello😀world', inputs: [], ours: (p) => p.sequence[1].token === '😀' },
      // Object.prototype members: "constructor" is one English word here (rank + 1 guesses).
      {
        password: 'constructor',
        inputs: [],
        ours: (p) =>
          p.sequence.length === 1 &&
          p.sequence[0].dictionary === 'english_wikipedia' &&
          Math.abs(p.guesses_log10 - Math.log10(lists.english_wikipedia.indexOf('constructor') + 2)) < 1e-9,
      },
      // U+0130 lower-cases to one character here, so the word after it is still found.
      { password: 'İstanbul', inputs: [], ours: (p) => p.sequence.length === 1 && p.sequence[0].token === 'İstanbul' },
      // Final sigma: the user's ΟΔΟΣ is οδοσ here, so the typed οδος is not that word.
      { password: 'οδος', inputs: ['ΟΔΟΣ'], ours: (p) => p.sequence[0].pattern === 'bruteforce' },
    ];
    const ours = probe(cases);
    cases.forEach((c, k) => {
      const raw = zxcvbn(c.password, c.inputs);
      expect(Math.abs(raw.guesses_log10 - ours[k].guesses_log10) > 1e-9 || Number.isNaN(raw.guesses), c.password).toBe(true);
      expect(c.ours(ours[k]), c.password).toBe(true);
    });
  });
});

// --- the whole check, from the reference estimator -----------------------------------------

const LOG2_10 = 3.321928094887362;
const isPunct = (c) => /^[!-/:-@[-`{-~]$/.test(c);
const kind = (m) =>
  m.pattern === 'dictionary'
    ? { passwords: 'password', female_names: 'name', male_names: 'name', surnames: 'name', user_inputs: 'user' }[m.dictionary] ?? 'word'
    : { spatial: 'keyboard', repeat: 'repeat', sequence: 'sequence', regex: 'year', date: 'date', bruteforce: 'brute' }[m.pattern];

/** Every text rated by expectedCheck, with its inputs: the probe tells which hold Cyrillic matches. */
const rated = new Map();
function rateRun(text, inputs) {
  rated.set(JSON.stringify([text, inputs]), { password: text, inputs });
  const ref = cachedReference(text, inputs);
  let figure = ref.guesses_log10;
  for (const m of ref.sequence) {
    if (m.pattern !== 'bruteforce') continue;
    const t = [...m.token];
    const p =
      26 * t.some((c) => /[a-z]/.test(c)) + 26 * t.some((c) => /[A-Z]/.test(c)) + 10 * t.some((c) => /[0-9]/.test(c)) +
      33 * t.some((c) => c === ' ' || isPunct(c)) + 66 * t.some((c) => c.codePointAt(0) >= 128);
    figure += Math.max(Math.log10(Math.max(p, 10)) - 1, 0) * t.length;
  }
  const found = ref.sequence.map((m) => ({ token: m.token, kind: kind(m), l33t: !!m.l33t, reversed: !!m.reversed }));
  return { figure, found, warning: ref.warning || null, suggestions: ref.suggestions };
}

function expectedCheck(password, rawInputs) {
  const inputs = rawInputs.map((w) => w.trim()).filter((w) => Buffer.byteLength(w) >= 2);
  const chars = [...password];
  const lower = chars.some((c) => /\p{Lowercase}/u.test(c));
  const upper = chars.some((c) => /\p{Uppercase}/u.test(c));
  const digits = chars.some((c) => /[0-9]/.test(c));
  const symbols = chars.some((c) => c === ' ' || isPunct(c));
  const other = chars.some((c) => c.codePointAt(0) >= 128 && !/\p{L}/u.test(c));
  const high = chars.some((c) => c.codePointAt(0) >= 128);
  const pool = Math.max(26 * lower + 26 * upper + 10 * digits + 33 * symbols + 66 * high, 1);
  const naiveBits = chars.length * Math.log2(pool);
  const t = chars.slice(0, 100);
  let best = rateRun(t.join(''), inputs);
  const passes = [
    (c) => (/[\p{L}\p{N}]/u.test(c) ? 'alnum' : 'symbol'),
    (c) => (/\p{L}/u.test(c) ? 'letter' : /[0-9]/.test(c) ? 'digit' : 'symbol'),
  ];
  for (const classify of passes) {
    const runs = [];
    for (const c of t) {
      const k = classify(c);
      if (runs.length && runs[runs.length - 1].k === k) runs[runs.length - 1].text += c;
      else runs.push({ k, text: c });
    }
    if (runs.length < 2) continue;
    let sum = 0;
    const found = [];
    let warning = null;
    const suggestions = [];
    const seen = new Set();
    for (const run of runs) {
      if (run.k === 'symbol') {
        sum += seen.has(run.text) ? 0.3010299956639812 : [...run.text].length * 1.5185139398778875;
        seen.add(run.text);
        found.push({ token: run.text, kind: 'brute', l33t: false, reversed: false });
        continue;
      }
      const r = rateRun(run.text, inputs);
      sum += r.figure;
      found.push(...r.found);
      warning ??= r.warning;
      for (const s of r.suggestions) if (!suggestions.includes(s)) suggestions.push(s);
    }
    if (best.figure > sum) {
      best = {
        figure: sum,
        found,
        warning: warning ?? best.warning,
        suggestions: suggestions.length ? suggestions : best.suggestions,
      };
    }
  }
  let f = Math.max(Math.min(best.figure, naiveBits / LOG2_10), 0);
  if (chars.length > 100) f += (chars.length - 100) * Math.log10(pool);
  return {
    score: f < 6 ? 0 : f < 12 ? 1 : f < 16 ? 2 : f < 20 ? 3 : 4,
    length: chars.length,
    guesses_log10: f,
    naive_bits: naiveBits,
    flags: { lower, upper, digits, symbols, other },
    warning: best.warning,
    suggestions: best.suggestions,
    found: best.found,
  };
}

describe('check_password against the reference estimator with the check applied', () => {
  it('gives the same verdict for the corpus and long passwords', async () => {
    const core = await instantiateCore(readFileSync(join(out, 'wasm/ravn-core.wasm')), { now: () => new Date(YEAR, 5, 1) });
    const long = [
      'x7#Lm9@Qa2!zR5$w'.repeat(10),
      'correct horse battery staple '.repeat(4),
      'Пароль-'.repeat(20),
      '😀a1'.repeat(40),
    ].map((password) => ({ password, inputs: [], group: 'long' }));
    const disagreements = [];
    const cases = [...corpus, ...long];
    const wants = cases.map((c) => {
      rated.clear();
      const want = expectedCheck(c.password, c.inputs);
      return { want, texts: [...rated.values()] };
    });
    const texts = [...new Map(wants.flatMap((w) => w.texts.map((t) => [JSON.stringify(t), t]))).values()];
    const flagged = new Set(probe(texts).flatMap((p, k) => (p.cyrillic ? [JSON.stringify(texts[k])] : [])));
    let compared = 0;
    cases.forEach((c, k) => {
      const got = JSON.parse(/** @type {string} */ (core.ops.check_password(c.password, JSON.stringify(c.inputs))));
      const { want, texts: used } = wants[k];
      if (used.some((t) => flagged.has(JSON.stringify(t)))) {
        if (got.guesses_log10 > want.guesses_log10 + 1e-9) disagreements.push({ higher: true, password: c.password, got, want });
        return;
      }
      compared++;
      const same =
        got.score === want.score &&
        got.length === want.length &&
        Math.abs(got.guesses_log10 - want.guesses_log10) <= 1e-9 &&
        Math.abs(got.bits - want.guesses_log10 * LOG2_10) <= 1e-8 &&
        Math.abs(got.naive_bits - want.naive_bits) <= 1e-9 &&
        JSON.stringify([got.lower, got.upper, got.digits, got.symbols, got.other]) === JSON.stringify(Object.values(want.flags)) &&
        got.warning === want.warning &&
        JSON.stringify(got.suggestions) === JSON.stringify(want.suggestions) &&
        JSON.stringify(got.found) === JSON.stringify(want.found) &&
        got.scenarios.every((s) => s.seconds === null || Math.abs(Math.log10(s.seconds * s.rate) - want.guesses_log10) < 1e-9);
      if (!same) disagreements.push({ password: c.password, inputs: c.inputs, got, want });
    });
    expect(disagreements.slice(0, 3)).toEqual([]);
    expect(compared).toBeGreaterThan(cases.length / 3);
  }, 120_000);
});
