#!/usr/bin/env node
// Generates the strength estimator's Russian and Ukrainian tables, after checking every
// source against its SHA-256:
//   - tools/data/cyrillic-words/{ru,uk}-30k.txt (word frequencies, CC BY-SA 4.0; see the
//     README there) -> one dictionary of the words made only of Russian and Ukrainian
//     letters, sorted by letter code and front-coded, each word with its frequency band in
//     either list (0: not in that list);
//   - the pinned npm package zxcvbn 4.4.2 (frequency_lists.js, adjacency_graphs.js) -> the
//     ranks of its common passwords that are Russian or Ukrainian words typed with the
//     English layout on (ghbdtn = привет), and a check that the layout geometry below
//     rebuilds the package's own qwerty graph exactly;
//   - tools/data/names (first names ranked by how many people bear them, BSD 3-Clause, and
//     their Ukrainian and short forms; see the README there) -> the first names, in rank order;
//   - tools/data/cyrillic-words/affection.txt (pet names and words of affection) -> that list,
//     in its order;
//   - the key positions of the Russian (ЙЦУКЕН) and Ukrainian keyboards, written below in
//     the same form as the English one -> their keyboard graphs, by the package's method
//     (six neighbours on a slanted grid), and the letter each Latin key types on them.
//
// Size: the dictionary holds the first 20,000 lines of either list, about 29,800 words. Front
// coding (one byte for the letters dropped from the word before, then one byte per new
// letter) and one band byte per word and list keep it near 68 kB after Brotli. The lists' last
// 10,000 lines (rarer word forms: 43 kB more) and exact ranks past rank 128 do not fit the
// module's size budget. A band's ranks lie within 20 % of its first rank, which its words are
// given: less than 0.08 in the logarithm of the guesses, far below a score step. The first
// names (800 with their forms, a rank each) and the words of affection add about 5 kB.
// Usage: gen_cyrillic_tables.mjs OUT.h
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const here = dirname(fileURLToPath(import.meta.url));
const SOURCES = {
  [join(here, 'data/cyrillic-words/ru-30k.txt')]: '1c6b05e9367e4c1c3418bd838cde9a974cbb045b43c0d045e0c5753c4ea27d55',
  [join(here, 'data/cyrillic-words/uk-30k.txt')]: '3e3449f273a61a4752688b97003e2e3f84659196ea2881b5bb931f99faf86ace',
  [join(here, 'data/names/russian-names.txt')]: '849fd3dd7d21baab1a097bacd15468c80880e7dc90681284ec60f580aee5c79a',
  [require.resolve('zxcvbn/lib/frequency_lists.js')]: '8c01b70a6d7728f27e3187f7b9b09085d4df090bd8222e0f242bf369e65541b8',
  [require.resolve('zxcvbn/lib/adjacency_graphs.js')]: 'cbd0bcd1fd8649e858e0a8fff03176053e660082707bca3508bee47501b813de',
};
for (const [file, sum] of Object.entries(SOURCES)) {
  const digest = createHash('sha256').update(readFileSync(file)).digest('hex');
  if (digest !== sum) {
    console.error(`gen_cyrillic_tables: ${file} does not match its checksum (${digest})`);
    process.exit(1);
  }
}
const fail = (msg) => {
  console.error('gen_cyrillic_tables: ' + msg);
  process.exit(1);
};
const lists = require('zxcvbn/lib/frequency_lists.js');
const graphs = require('zxcvbn/lib/adjacency_graphs.js');

// --- letters and the dictionary --------------------------------------------------------------

// Code k (1..37) is LETTERS[k - 1]; the order is the sort order of the table.
const LETTERS = 'абвгдеёжзийклмнопрстуфхцчшщъыьэюяіїєґ';
const code = (c) => LETTERS.indexOf(c) + 1;
const PREFIX_BASE = 64; // bytes >= 64 open a word: 64 + letters dropped from the previous word

// Lines of each list the dictionary takes (the lists are sorted by frequency).
const TOP_LINES = 20000;

/** Words made only of the letters above, with their line number in the source (from 1). */
function readList(name) {
  const out = new Map();
  readFileSync(join(here, 'data/cyrillic-words', name), 'utf8')
    .split('\n')
    .slice(0, TOP_LINES)
    .forEach((line, index) => {
      const word = line.split(' ')[0];
      if (!word || ![...word].every((c) => LETTERS.includes(c)) || out.has(word)) return;
      out.set(word, index + 1);
    });
  return out;
}
const russian = readList('ru-30k.txt');
const ukrainian = readList('uk-30k.txt');

// Bands start at ranks 1, 2, 3, ... up to EXACT (the commonest words keep their own ranks,
// which order them against the package's lists), then each next start 20 % above the one
// before.
const EXACT = 128;
const RATIO = 1.2;
const maxRank = Math.max(...russian.values(), ...ukrainian.values());
const bandRank = [0, 1];
while (bandRank.at(-1) <= maxRank) {
  const last = bandRank.at(-1);
  bandRank.push(last < EXACT ? last + 1 : Math.ceil(last * RATIO));
}
bandRank.pop();
if (bandRank.length > 256) fail('too many bands for one byte');
const bandOf = (rank) => {
  let b = bandRank.length - 1;
  while (bandRank[b] > rank) b--;
  return b;
};

const byCode = (a, b) => {
  for (let k = 0; k < Math.min(a.length, b.length); k++) if (a[k] !== b[k]) return code(a[k]) - code(b[k]);
  return a.length - b.length;
};
const words = [...new Set([...russian.keys(), ...ukrainian.keys()])].sort(byCode);
const blob = [];
let previous = '';
let longest = 0;
for (const w of words) {
  let p = 0;
  while (p < previous.length && p < w.length && previous[p] === w[p]) p++;
  if (previous.length - p >= 256 - PREFIX_BASE) fail(`${w} drops too many letters`);
  blob.push(PREFIX_BASE + previous.length - p, ...[...w.slice(p)].map(code));
  previous = w;
  longest = Math.max(longest, w.length);
}
// Each word's band in the Russian list, then in the Ukrainian (interleaved: a word's two bands
// often go together, which Brotli finds).
const bands = words.flatMap((w) => [russian.has(w) ? bandOf(russian.get(w)) : 0, ukrainian.has(w) ? bandOf(ukrainian.get(w)) : 0]);

// --- first names and words of affection ------------------------------------------------------

const lettersOnly = (w) => w.length > 0 && [...w].every((c) => LETTERS.includes(c));
const dataLines = (file) =>
  readFileSync(join(here, 'data', file), 'utf8')
    .split('\n')
    .map((l) => l.trim())
    .filter((l) => l && !l.startsWith('#'));

// Names rank by their place in the ranked list; a form (Ukrainian or short) ranks with its name,
// or after the list's last name when its line names none ("-"). A word listed twice keeps its
// better rank.
const nameRank = new Map();
const rankedNames = dataLines('names/russian-names.txt').map((l) => l.split(' ')[0]);
rankedNames.forEach((w, index) => {
  if (!lettersOnly(w)) fail(`name ${w}`);
  if (!nameRank.has(w)) nameRank.set(w, index + 1);
});
for (const line of dataLines('names/forms.txt')) {
  const [base, forms] = line.split(':');
  const rank = base === '-' ? rankedNames.length + 1 : nameRank.get(base);
  if (!rank) fail(`forms of ${base}, which the ranked list does not hold`);
  for (const form of forms.trim().split(/\s+/)) {
    if (!lettersOnly(form)) fail(`form ${form}`);
    if (!(nameRank.get(form) <= rank)) nameRank.set(form, rank);
  }
}
const names = [...nameRank].sort((a, b) => a[1] - b[1] || byCode(a[0], b[0]));
if (names.at(-1)[1] >= 1 << 16) fail('name ranks outgrow 16 bits');

const affection = dataLines('cyrillic-words/affection.txt');
for (const w of affection) if (!lettersOnly(w)) fail(`word of affection ${w}`);
if (new Set(affection).size !== affection.length) fail('a word of affection is listed twice');

// Words as letter codes, each followed by a zero.
const codeList = (list) => list.flatMap((w) => [...[...w].map(code), 0]);

// --- keyboards ---------------------------------------------------------------------------------

// Key positions in the form of the English graph's source: each key is its unshifted and its
// shifted character; every row sits one more place to the right (a slanted grid).
const QWERTY = `
\`~ 1! 2@ 3# 4$ 5% 6^ 7& 8* 9( 0) -_ =+
    qQ wW eE rR tT yY uU iI oO pP [{ ]} \\|
     aA sS dD fF gG hH jJ kK lL ;: '"
      zZ xX cC vV bB nN mM ,< .> /?
`;
const RUSSIAN = `
ёЁ 1! 2" 3№ 4; 5% 6: 7? 8* 9( 0) -_ =+
    йЙ цЦ уУ кК еЕ нН гГ шШ щЩ зЗ хХ ъЪ \\/
     фФ ыЫ вВ аА пП рР оО лЛ дД жЖ эЭ
      яЯ чЧ сС мМ иИ тТ ьЬ бБ юЮ .,
`;
// The Ukrainian (enhanced) layout: apostrophe and ₴ left of 1, ґ on the backslash key.
const UKRAINIAN = `
'₴ 1! 2" 3№ 4; 5% 6: 7? 8* 9( 0) -_ =+
    йЙ цЦ уУ кК еЕ нН гГ шШ щЩ зЗ хХ їЇ ґҐ
     фФ іІ вВ аА пП рР оО лЛ дД жЖ єЄ
      яЯ чЧ сС мМ иИ тТ ьЬ бБ юЮ .,
`;

/** (x, y) -> key, by the package's rule for slanted keyboards. */
function positions(layout) {
  const table = new Map();
  layout.split('\n').forEach((line, y) => {
    const slant = y - 1;
    for (const m of line.matchAll(/\S+/g)) {
      if ([...m[0]].length !== 2) fail(`key ${m[0]}`);
      const offset = m.index - slant;
      if (offset % 3) fail(`key ${m[0]} is off the grid`);
      table.set(`${offset / 3},${y}`, m[0]);
    }
  });
  return table;
}

/** character -> six neighbour keys (left, up, up right, right, down, down left) or null. */
function buildGraph(layout) {
  const table = positions(layout);
  const graph = {};
  for (const [xy, key] of table) {
    const [x, y] = xy.split(',').map(Number);
    const around = [[x - 1, y], [x, y - 1], [x + 1, y - 1], [x + 1, y], [x, y + 1], [x - 1, y + 1]];
    for (const c of key) {
      if (c in graph) fail(`${c} is on two keys`);
      graph[c] = around.map(([a, b]) => table.get(`${a},${b}`) ?? null);
    }
  }
  return graph;
}

// The method must rebuild the package's qwerty graph exactly (keys in any order).
{
  const ours = buildGraph(QWERTY);
  const theirs = graphs.qwerty;
  const same =
    Object.keys(ours).length === Object.keys(theirs).length &&
    Object.keys(theirs).every((k) => JSON.stringify(ours[k]) === JSON.stringify(theirs[k]));
  if (!same) fail('the key positions do not rebuild the qwerty graph');
}

/** Latin key character (unshifted or shifted) -> the lower-case Cyrillic letter it types. */
function layoutMap(layout) {
  const latin = positions(QWERTY);
  const map = new Map();
  for (const [xy, key] of positions(layout)) {
    const letter = key[0].toLowerCase();
    if (!LETTERS.includes(letter)) continue;
    const l = latin.get(xy);
    if (!l) fail(`no Latin key at ${xy}`);
    for (const c of l) map.set(c, letter);
  }
  return map;
}
const russianLayout = layoutMap(RUSSIAN);
const ukrainianLayout = layoutMap(UKRAINIAN);

// --- common passwords typed in the other layout --------------------------------------------------

// A common password counts as Russian or Ukrainian typed with the English layout on when its
// letters (before any trailing digits) map through one of the two layouts to a word of the
// dictionary: three letters at least, four when digits follow (so "bob123" = "ищи123" is not
// taken), and never when the Latin form is itself an English word or name of the package.
const english = new Set(['english_wikipedia', 'female_names', 'surnames', 'us_tv_and_film', 'male_names'].flatMap((d) => lists[d]));
const dictionary = new Set(words);
const passwordRanks = [];
lists.passwords.forEach((p, index) => {
  const [, letters, digits] = /^(.*?)([0-9]*)$/s.exec(p);
  if (letters.length < (digits ? 4 : 3) || english.has(p)) return;
  for (const map of [russianLayout, ukrainianLayout]) {
    const chars = [...letters].map((c) => map.get(c));
    if (chars.every(Boolean) && dictionary.has(chars.join(''))) {
      passwordRanks.push(index + 1);
      return;
    }
  }
});

// --- output --------------------------------------------------------------------------------------

const numbers = (arr) => {
  const rows = [];
  for (let i = 0; i < arr.length; i += 24) rows.push('    ' + arr.slice(i, i + 24).join(',') + ',');
  return rows.join('\n');
};
// Octal escapes are always three digits, so no escape runs into the next byte.
const bytesLiteral = (bytes) => {
  const rows = [];
  for (let i = 0; i < bytes.length; i += 40)
    rows.push('    "' + bytes.slice(i, i + 40).map((b) => '\\' + b.toString(8).padStart(3, '0')).join('') + '"');
  return rows.join('\n');
};
const u32 = (s) => 'U"' + [...s].map((c) => (c === '\\' || c === '"' ? '\\' + c : c)).join('') + '"';

function graphText(name, layout) {
  const g = buildGraph(layout);
  const keys = Object.keys(g).sort((a, b) => a.codePointAt(0) - b.codePointAt(0));
  let degree = 0;
  for (const k of keys) degree += g[k].filter(Boolean).length;
  degree /= keys.length;
  const rows = keys.map((k) => `    {${k.codePointAt(0)}, {${g[k].map((n) => (n ? u32(n) : 'nullptr')).join(', ')}}},`);
  const shifted = [...positions(layout).values()].map((key) => key[1]).join('');
  return `inline constexpr KeyboardKey k${name}Keys[] = {
${rows.join('\n')}
};
inline constexpr Keyboard k${name}Keyboard = {${keys.length}, ${degree}, k${name}Keys,
    ${u32(shifted)}};`;
}

const layoutTable = (map) => {
  const row = [];
  for (let c = 0; c < 128; c++) row.push(map.has(String.fromCharCode(c)) ? map.get(String.fromCharCode(c)).codePointAt(0) : 0);
  return numbers(row);
};

writeFileSync(
  process.argv[2],
  `// Generated by tools/gen_cyrillic_tables.mjs; do not edit.
// Russian and Ukrainian word frequencies from FrequencyWords by Hermit Dave, based on
// OpenSubtitles 2018, CC BY-SA 4.0 (tools/data/cyrillic-words/README.md); this table is under
// the same licence. Sources (SHA-256): ru-30k.txt ${SOURCES[join(here, 'data/cyrillic-words/ru-30k.txt')]},
// uk-30k.txt ${SOURCES[join(here, 'data/cyrillic-words/uk-30k.txt')]}. First names from
// russiannames by Ivan Begtin, BSD 3-Clause (tools/data/names/README.md), russian-names.txt
// ${SOURCES[join(here, 'data/names/russian-names.txt')]}; zxcvbn 4.4.2
// frequency_lists.js ${SOURCES[require.resolve('zxcvbn/lib/frequency_lists.js')]}.
#pragma once
#include <cstdint>

namespace ravn::cyrillic_data {

// Letter code k (1 .. kLetterCount) stands for kLetters[k - 1]; words sort by code.
inline constexpr char32_t kLetters[] = ${u32(LETTERS)};
inline constexpr int kLetterCount = ${LETTERS.length};

// The dictionary, front-coded in code order: each word is one byte ${PREFIX_BASE} + n (the word
// before without its last n letters is this word's beginning) followed by the codes of its
// other letters.
inline constexpr uint32_t kWordCount = ${words.length};
inline constexpr uint32_t kLongestWord = ${longest};
inline constexpr uint8_t kPrefixBase = ${PREFIX_BASE};
inline constexpr uint32_t kWordBytes = ${blob.length};
inline constexpr char kWords[] =
${bytesLiteral(blob)};

// Frequency band of word w (in code order) in the Russian list, kBands[2 * w], and in the
// Ukrainian list, kBands[2 * w + 1]; 0 when the list does not hold it. A word of band b
// ranks kBandRank[b].
inline constexpr uint8_t kBands[] = {
${numbers(bands)}
};
inline constexpr uint16_t kBandRank[] = {
${numbers(bandRank)}
};

// First names (and their Ukrainian and short forms) in rank order, as letter codes, each
// followed by a zero; name k ranks kNameRanks[k].
inline constexpr uint32_t kNameCount = ${names.length};
inline constexpr char kNames[] =
${bytesLiteral(codeList(names.map(([w]) => w)))};
inline constexpr uint16_t kNameRanks[] = {
${numbers(names.map(([, r]) => r))}
};

// Pet names and words of affection, most common first, as letter codes, each followed by a
// zero; word k ranks k + 1.
inline constexpr uint32_t kAffectionCount = ${affection.length};
inline constexpr char kAffection[] =
${bytesLiteral(codeList(affection))};

// Ranks, ascending, of the common passwords (the package's list) that are Russian or
// Ukrainian words typed with the English layout on.
inline constexpr uint16_t kLayoutPasswordRanks[] = {
${numbers(passwordRanks)}
};

// The Cyrillic letter (lower case) that each ASCII key character types on the Russian and
// on the Ukrainian layout; 0 where the key types no letter.
inline constexpr char32_t kRussianLayout[128] = {
${layoutTable(russianLayout)}
};
inline constexpr char32_t kUkrainianLayout[128] = {
${layoutTable(ukrainianLayout)}
};

// A keyboard graph: its keys sorted by character, each with the six keys around it (left, up,
// up right, right, down, down left) as their unshifted and shifted characters, or nullptr;
// and the characters typed with Shift.
struct KeyboardKey {
    char32_t key;
    const char32_t* neighbours[6];
};
struct Keyboard {
    int key_count;
    double average_degree;
    const KeyboardKey* keys;
    const char32_t* shifted;
};

${graphText('Russian', RUSSIAN)}

${graphText('Ukrainian', UKRAINIAN)}

}  // namespace ravn::cyrillic_data
`,
);
