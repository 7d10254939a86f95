// check_password in the WebAssembly core under node against the npm package zxcvbn 4.4.2,
// in the same run: over the seeded corpus of the reference test and over the worst cases
// (up to 100 characters dense in l33t substitutes, where the package's cost explodes).
// Reports the median time ratio (reference / ours), our slowest password and the worst
// cases one by one. Not a test: it never fails on a time.
//   node bench/strength.bench.mjs            (RAVN_OUT picks the build folder)
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { instantiateCore } from '../shell/core.js';
import { makeCorpus, worstCases } from '../core/tests/strength_corpus.js';

const require = createRequire(import.meta.url);
const zxcvbn = require('zxcvbn');
const root = join(import.meta.dirname, '..');
const core = await instantiateCore(readFileSync(join(root, process.env.RAVN_OUT ?? 'build', 'wasm/ravn-core.wasm')));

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
