// check_password in the WebAssembly core under node against the npm package zxcvbn 4.4.2,
// in the same run: over the seeded corpus of the reference test and over the worst cases
// (up to 100 characters dense in l33t substitutes, where the package's cost explodes).
// Reports the median time ratio (reference / ours), our slowest password and the worst
// cases one by one; then the same for Russian and Ukrainian passwords and their worst cases
// (dense in substitutes, Ukrainian and Russian letters for one another, Latin spellings), the
// share of the passwords Russian and Ukrainian speakers choose that is rated weak, and what
// the Russian and Ukrainian tables add to the module after Brotli (quality 11). Not a test: it
// never fails on a time.
//   node bench/strength.bench.mjs            (RAVN_OUT picks the build folder)
//   RAVN_BASELINE_WASM=old.wasm node bench/strength.bench.mjs   also: growth against that module
//                                                               and its shares of weak passwords
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';
import { instantiateCore } from '../shell/platform/core.js';
import { makeCorpus, seeded, worstCases } from '../core/tests/strength_corpus.js';
import { makeCyrillicCorpus } from '../core/tests/strength_cyrillic_corpus.js';

const require = createRequire(import.meta.url);
const zxcvbn = require('zxcvbn');
const root = join(import.meta.dirname, '..');
const out = join(root, process.env.RAVN_OUT ?? 'build');
const wasm = readFileSync(join(out, 'wasm/ravn-core.wasm'));
const core = await instantiateCore(wasm);

/** Milliseconds per call: the median of a few timed calls (after a warm-up call). */
function time(fn, reps, warmUp = true) {
  if (warmUp) fn();
  const t = [];
  for (let k = 0; k < reps; k++) {
    const start = performance.now();
    fn();
    t.push(performance.now() - start);
  }
  t.sort((a, b) => a - b);
  return t[Math.floor(t.length / 2)];
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (ms) => (ms < 1 ? `${(ms * 1000).toFixed(0)} µs` : `${ms.toFixed(2)} ms`);

const corpus = makeCorpus();
const ratios = [];
const ours = [];
let refTotal = 0;
let ourTotal = 0;
for (const c of corpus) {
  const inputs = JSON.stringify(c.inputs);
  const mine = time(() => core.ops.check_password(c.password, inputs), 5);
  const ref = time(() => zxcvbn(c.password, c.inputs), 1);
  ratios.push(ref / mine);
  ours.push({ password: c.password, ms: mine });
  refTotal += ref;
  ourTotal += mine;
}
ours.sort((a, b) => b.ms - a.ms);
console.log(`corpus: ${corpus.length} passwords`);
console.log(`  median ratio (zxcvbn / check_password): ${median(ratios).toFixed(1)}x`);
console.log(`  total: zxcvbn ${fmt(refTotal)}, check_password ${fmt(ourTotal)}`);
console.log(`  median check_password: ${fmt(median(ours.map((o) => o.ms)))}; slowest ${fmt(ours[0].ms)} (${JSON.stringify(ours[0].password)})`);

console.log('worst cases (check_password runs the estimator up to 5 times per password; zxcvbn once):');
let worst = 0;
for (const pw of worstCases()) {
  const mine = time(() => core.ops.check_password(pw, '[]'), 5);
  const ref = time(() => zxcvbn(pw), 1, false);
  worst = Math.max(worst, mine);
  console.log(`  ${String(pw.length).padStart(3)} chars  check_password ${fmt(mine).padStart(9)}  zxcvbn ${fmt(ref).padStart(11)}  ${JSON.stringify(pw.slice(0, 24))}…`);
}
console.log(`worst case: ${fmt(worst)} (aim: under 20 ms)`);

/** 100-character passwords that make the Russian and Ukrainian matchers branch the most. */
function cyrillicWorstCases(seed = 11) {
  const r = seeded(seed);
  const pick = (alphabet, len) => Array.from({ length: len }, () => alphabet[Math.floor(r() * alphabet.length)]).join('');
  return [
    pick('іиыїйъєеэґгёе@4036815!$aceiopxyпрвтолнс', 100), // every substitute, in the letters of common words
    pick('прив3тп@р0льсолнцеі1!', 100),
    'привіт'.repeat(17).slice(0, 100),
    pick('yieashchzkt', 100), // Latin letters with many Cyrillic spellings
    'shchyayuyoyeyi'.repeat(8).slice(0, 100),
    pick('jiyaeuoshkhxtsc', 100), // the letters of the informal spellings (ja, ju, jo, h, x, c, ...)
    pick('ghbdtnljhjufvfrcbv;[],.', 100), // English keys of Russian words
    pick('йцукенгшщзхъфывапролджэячсмитьбю', 100),
  ];
}

const cyrillic = corpus.filter((c) => c.group === 'cyrillic');
const cyrRatios = cyrillic.map((c) => {
  const inputs = JSON.stringify(c.inputs);
  return time(() => zxcvbn(c.password, c.inputs), 1) / time(() => core.ops.check_password(c.password, inputs), 5);
});
console.log(`Russian and Ukrainian passwords of the corpus (${cyrillic.length}): median ratio ${median(cyrRatios).toFixed(1)}x`);
console.log('Russian and Ukrainian worst cases:');
let cyrWorst = 0;
for (const pw of cyrillicWorstCases()) {
  const mine = time(() => core.ops.check_password(pw, '[]'), 5);
  cyrWorst = Math.max(cyrWorst, mine);
  console.log(`  ${String([...pw].length).padStart(3)} chars  check_password ${fmt(mine).padStart(9)}  ${JSON.stringify(pw.slice(0, 24))}…`);
}
console.log(`worst case: ${fmt(cyrWorst)} (aim: under 20 ms)`);

// The passwords Russian and Ukrainian speakers choose (strength_cyrillic_corpus.js): the share
// rated under 10^6 guesses (one word or name) and under 10^8 (with digits, years, capitals or
// l33t), for this module and the baseline's; and the time against the reference estimator.
const speakers = makeCyrillicCorpus();
/** @param {any} c */
const shares = (c) => {
  const weak = (plain, limit) => {
    const group = speakers.filter((s) => s.plain === plain);
    const n = group.filter((s) => JSON.parse(c.ops.check_password(s.password, '[]')).guesses_log10 < limit).length;
    return `${n}/${group.length} (${((100 * n) / group.length).toFixed(1)} %)`;
  };
  return `one word or name under 10^6: ${weak(true, 6)}; with additions under 10^8: ${weak(false, 8)}`;
};
console.log(`passwords Russian and Ukrainian speakers choose (${speakers.length}):`);
console.log(`  this module: ${shares(core)}`);
if (process.env.RAVN_BASELINE_WASM) {
  const base = await instantiateCore(readFileSync(process.env.RAVN_BASELINE_WASM)).catch(() => null);
  if (base) console.log(`  baseline:    ${shares(base)}`);
}
const speakerRatios = speakers.map((c) => time(() => zxcvbn(c.password), 1) / time(() => core.ops.check_password(c.password, '[]'), 5));
console.log(`  median ratio (zxcvbn / check_password): ${median(speakerRatios).toFixed(1)}x`);

// Size: the module, the Russian and Ukrainian tables alone (the generated arrays' bytes), and
// the growth against a module built without them when one is given.
const brotli = (bytes) =>
  brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } }).length;
const kB = (n) => `${(n / 1000).toFixed(1)} kB`;
console.log(`module: ${kB(wasm.length)} raw, ${kB(brotli(wasm))} after Brotli`);
const header = join(out, 'wasm-cmake/generated/cyrillic_tables.h');
if (existsSync(header)) {
  const text = readFileSync(header, 'utf8');
  const bytes = [];
  for (const [, body] of text.matchAll(/constexpr char k(?:Words|Names|Affection)\[\] =([^;]*);/g))
    for (const [, oct] of body.matchAll(/\\([0-7]{3})/g)) bytes.push(parseInt(oct, 8));
  for (const [, body] of text.matchAll(/constexpr uint8_t kBands\[\] = \{([^}]*)\}/g))
    for (const n of body.split(',')) if (n.trim()) bytes.push(Number(n));
  for (const [, body] of text.matchAll(/constexpr uint16_t kNameRanks\[\] = \{([^}]*)\}/g))
    for (const n of body.split(',')) if (n.trim()) bytes.push(Number(n) & 0xff, Number(n) >> 8);
  console.log(`Russian and Ukrainian dictionary alone: ${kB(bytes.length)} raw, ${kB(brotli(Buffer.from(bytes)))} after Brotli`);
}
if (process.env.RAVN_BASELINE_WASM) {
  const base = readFileSync(process.env.RAVN_BASELINE_WASM);
  console.log(`growth against ${process.env.RAVN_BASELINE_WASM}: ${kB(brotli(wasm) - brotli(base))} after Brotli (aim: at most 250 kB)`);
}
