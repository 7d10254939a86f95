// Benchmark (not a test): estimate_brands in WebAssembly under node, the way the brand
// screen calls it after each change of the form, on the page's only thread.
//
// Runs every style and `words` value (with the scripts and languages they offer) for a few
// keyword sets, several times each, and prints the median and worst time per form and the
// overall worst. Goal: the worst form well under 50 ms.
//
//   RAVN_OUT=build node bench/brand.bench.mjs [rounds]
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { instantiateCore } from '../shell/platform/core.js';

const root = join(import.meta.dirname, '..');
const out = process.env.RAVN_OUT ?? 'build';
const rounds = Number(process.argv[2] ?? 5);
const core = await instantiateCore(readFileSync(join(root, out, 'wasm/ravn-core.wasm')));

const keywordSets = ['', 'coffee', 'coffee, cloud', 'coffee cloud planet coral wave'];
/** @type {Record<string, unknown>[]} */
const forms = [];
for (const keywords of keywordSets) {
  forms.push({ keywords, words: 0 });
  for (const style of ['mixed', 'invented', 'compound', 'keyword']) {
    for (const script of ['any', 'cyr_look']) forms.push({ keywords, words: 1, style, script });
  }
  for (const words of [2, 3]) {
    for (const lang of ['en', 'uk', 'ru']) forms.push({ keywords, words, lang });
    forms.push({ keywords, words, lang: 'en', joined: true });
  }
}

// The page sends its whole form record.
const base = { keywords: '', style: 'mixed', count: 12, max_length: 0, script: 'any', no_repeat: false, words: 1, lang: 'en', joined: false, filter: true };

/** Median and worst of `rounds` calls, after one warm-up call. */
function measure(request) {
  core.ops.estimate_brands(request);
  const times = [];
  let answer = '';
  for (let i = 0; i < rounds; i++) {
    const t0 = performance.now();
    answer = /** @type {string} */ (core.ops.estimate_brands(request));
    times.push(performance.now() - t0);
  }
  times.sort((a, b) => a - b);
  return { median: times[times.length >> 1], worst: times[times.length - 1], answer };
}

// Each form also runs with the filter off, to show how much of the time the block-list
// test takes.
const rows = [];
for (const form of forms) {
  const on = measure(JSON.stringify({ ...base, ...form }));
  const off = measure(JSON.stringify({ ...base, ...form, filter: false }));
  rows.push({ form: JSON.stringify(form), ...on, off: off.median });
}

rows.sort((a, b) => b.median - a.median);
console.log('median   worst  (filter off)  form  answer');
for (const r of rows) {
  const ms = (/** @type {number} */ t) => t.toFixed(1).padStart(6);
  console.log(`${ms(r.median)} ${ms(r.worst)}  (${ms(r.off)})  ${r.form}  ${r.answer}`);
}
const worst = rows.reduce((m, r) => Math.max(m, r.median), 0);
const worstOff = rows.reduce((m, r) => Math.max(m, r.off), 0);
console.log(`\n${rows.length} forms x ${rounds} rounds, times in ms; slowest median ${worst.toFixed(1)} ms, ` +
  `${worstOff.toFixed(1)} ms with the filter off (goal < 50 ms)`);
