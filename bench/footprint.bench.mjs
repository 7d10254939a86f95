// Footprint and speed in one table (not a test: it never fails on a figure). Each row is
// measured in this run, beside its reference measured in the same run where it has one:
//   - the core module's size, raw and after Brotli (quality 11, as a web server would send it),
//     whole and as the page loads it (its code and its data apart);
//   - check_password's fixed cost: the time of a call on a one-letter password, where the
//     estimate itself is nearly free, against the npm package zxcvbn 4.4.2 on the same letters;
//   - the median time ratio (zxcvbn / check_password) over the seeded reference corpus;
//   - estimate_brands on its slowest forms (every style, phrase length and language, the
//     keyword sets the brand screen sees), the median of a few calls per form;
//   - the first password rating after start: a fresh module whose tables were built before
//     (prepare(), as the page does when the check screen opens), against a fresh module's
//     first call without;
//   - a QR code of 1000 bytes against the npm qrcode package and native libqrencode;
//   - a recovery phrase's seed (24 words with a passphrase) against node's PBKDF2 (OpenSSL)
//     and @scure/bip39;
//   - the desktop program: launch to first render against the same program showing an empty
//     page, and the proportional memory (PSS) of the program and its web processes when idle,
//     above the empty page's (host/window-tests/measure.sh under Xvfb; skipped when the
//     program is not built).
//
// The core's times are the process's CPU time, not the wall clock: on a machine busy with
// other work the wall clock of a call stretches several times over, its CPU time does not.
// The desktop rows are wall clock from launch (the program and its web processes together),
// so their figure to read is the ratio to the empty page, measured in alternation.
//
//   RAVN_OUT=build node bench/footprint.bench.mjs
//   RAVN_BASELINE_WASM=old.wasm ...    also: that module's size, first call and fixed cost,
//                                      for a before/after
//   RAVN_BASELINE_LOADER=old-core.mjs  the loader that runs that module (its commit's core.js)
//   RAVN_BENCH_DESKTOP=0 ...           without the desktop rows
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';
import { instantiateCore } from '../shell/platform/core.js';
import { makeCorpus } from '../core/tests/strength_corpus.js';
import { moduleSections } from '../tools/split-core.mjs';
import { alternate, cpuMs, libqrencodeTimes, median, qrText, seedContenders } from './peers.js';

const require = createRequire(import.meta.url);
const zxcvbn = require('zxcvbn');
const root = join(import.meta.dirname, '..');
const out = resolve(root, process.env.RAVN_OUT ?? 'build');
const wasm = readFileSync(join(out, 'wasm/ravn-core.wasm'));
const baseWasm = process.env.RAVN_BASELINE_WASM ? readFileSync(process.env.RAVN_BASELINE_WASM) : null;
// A module from before a change of the module's calling convention needs the loader of its
// own commit (git show REV:shell/platform/core.js > old-core.mjs); without one that can run
// it, the baseline is shown by its size alone.
const baseLoader = process.env.RAVN_BASELINE_LOADER
  ? /** @type {typeof instantiateCore} */ ((await import(resolve(process.env.RAVN_BASELINE_LOADER))).instantiateCore)
  : instantiateCore;
const baseRuns = baseWasm ? await baseLoader(baseWasm).then(() => true, () => false) : false;

// --- check_password: the first call ------------------------------------------------------
// Tables that the core builds once, on first use, are paid by the first call of a fresh
// module. Wall clock here (one call is too short for the CPU clock's grain), the first
// call and the next one on the same password, each module fresh.
/** @param {Buffer} bytes */
async function firstCalls(bytes, load = instantiateCore) {
  const fresh = await load(bytes);
  const ms = [];
  for (let k = 0; k < 2; k++) {
    const t0 = performance.now();
    fresh.ops.check_password('correcthorse1', '[]');
    ms.push(performance.now() - t0);
  }
  return `${ms[0].toFixed(1)} ms, then ${ms[1].toFixed(2)} ms`;
}
const firstOurs = await firstCalls(wasm);
// The page builds the tables when the check screen opens; the first rating then costs what any does.
const firstPrepared = await firstCalls(wasm, async (bytes) => {
  const fresh = await instantiateCore(bytes);
  fresh.prepare();
  return fresh;
});
const firstBase = baseRuns && baseWasm ? `before: ${await firstCalls(baseWasm, baseLoader)}` : '';
const core = await instantiateCore(wasm);
const baseCore = baseRuns && baseWasm ? await baseLoader(baseWasm) : null;

/** @type {{measure: string, value: string, reference: string, goal: string}[]} */
const rows = [];
const row = (measure, value, reference, goal) => rows.push({ measure, value, reference, goal });

// --- size --------------------------------------------------------------------------------
const brotli = (/** @type {Buffer} */ bytes) =>
  brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }).length;
const kB = (/** @type {number} */ n) => `${(n / 1000).toFixed(1)} kB`;
const baseline = baseWasm ? `before: ${kB(brotli(baseWasm))} (${kB(baseWasm.length)} raw)` : '';
row('core module, Brotli q11', `${kB(brotli(wasm))} (${kB(wasm.length)} raw)`, baseline, '≤ 700 kB');
/** The module's sections by id (10 code, 11 data). */
const sections = (/** @type {Buffer} */ bytes) => new Map(moduleSections(bytes).map((s) => [s.id, s.body]));
const parts = sections(wasm);
const baseParts = baseWasm ? sections(baseWasm) : new Map();
for (const [id, name] of [[10, 'code'], [11, 'data (tables)']]) {
  const part = parts.get(id);
  const basePart = baseParts.get(id);
  const before = basePart ? `before: ${kB(brotli(basePart))} (${kB(basePart.length)} raw)` : '';
  if (part) row(`  ${name} section`, `${kB(brotli(part))} (${kB(part.length)} raw)`, before, '');
}
// The same module as the page loads it: its code and its data apart (tools/split-core.mjs).
const pageFiles = ['ravn-core.code.wasm', 'ravn-core.data.wasm'].map((f) => readFileSync(join(out, 'wasm', f)));
row(
  '  as the page loads it: code + data',
  `${kB(brotli(pageFiles[0]) + brotli(pageFiles[1]))} (${pageFiles.map((b) => kB(brotli(b))).join(' + ')})`,
  '',
  '≤ 700 kB',
);

// --- check_password: fixed cost ----------------------------------------------------------
// Batches of one-letter calls, ours and the reference alternating so both see the same load;
// the median batch gives microseconds per call.
const LETTERS = 'abcdefghijklmnopqrstuvwxyz';
const batch = (/** @type {(pw: string) => unknown} */ fn, n = 1000) => {
  const t0 = cpuMs();
  for (let i = 0; i < n; i++) fn(LETTERS[i % 26]);
  return ((cpuMs() - t0) * 1000) / n;
};
const check = (/** @type {string} */ pw) => core.ops.check_password(pw, '[]');
const reference = (/** @type {string} */ pw) => zxcvbn(pw);
const baseCheck = (/** @type {string} */ pw) => baseCore?.ops.check_password(pw, '[]');
// A long warm-up first: until both are fully compiled, the compiler threads' CPU time
// counts too.
batch(check, 5000);
batch(reference, 5000);
if (baseCore) batch(baseCheck, 5000);
const oursUs = [];
const refUs = [];
const baseUs = [];
for (let k = 0; k < 9; k++) {
  oursUs.push(batch(check));
  refUs.push(batch(reference));
  if (baseCore) baseUs.push(batch(baseCheck));
}
const fixed = median(oursUs);
row('check_password first call (fresh module)', firstOurs, firstBase, '');
row('first rating after start (tables built as the check opens)', firstPrepared, `without: ${firstOurs}`, '≤ 5 ms');
row('check_password fixed cost (one letter)', `${fixed.toFixed(1)} µs`, `zxcvbn ${median(refUs).toFixed(1)} µs`, '≤ 5 µs');
if (baseCore) row('  before', `${median(baseUs).toFixed(1)} µs`, '', '');

// --- check_password: the reference corpus ------------------------------------------------
/** Milliseconds of CPU per call: the median of `reps` calls after a warm-up call. */
function time(/** @type {() => unknown} */ fn, reps) {
  fn();
  const t = [];
  for (let k = 0; k < reps; k++) {
    const start = cpuMs();
    fn();
    t.push(cpuMs() - start);
  }
  return median(t);
}
const corpus = makeCorpus();
const baseRatios = [];
const ratios = corpus.map((c) => {
  const inputs = JSON.stringify(c.inputs);
  const mine = time(() => core.ops.check_password(c.password, inputs), 5);
  const theirs = time(() => zxcvbn(c.password, c.inputs), 3);
  if (baseCore) baseRatios.push(theirs / time(() => baseCore.ops.check_password(c.password, inputs), 5));
  return theirs / mine;
});
row(`check_password, median over ${corpus.length} passwords`, `${median(ratios).toFixed(1)}× faster`, 'zxcvbn = 1×', '≥ 10×');
if (baseCore) row('  before', `${median(baseRatios).toFixed(1)}× faster`, '', '');

// --- estimate_brands: slowest forms ------------------------------------------------------
// The forms of bench/brand.bench.mjs, the page's whole form record each time.
const base = { keywords: '', style: 'mixed', count: 12, max_length: 0, script: 'any', no_repeat: false, words: 1, lang: 'en', joined: false, filter: true };
/** @type {Record<string, unknown>[]} */
const forms = [];
for (const keywords of ['', 'coffee', 'coffee, cloud', 'coffee cloud planet coral wave']) {
  forms.push({ keywords, words: 0 });
  for (const style of ['mixed', 'invented', 'compound', 'keyword'])
    for (const script of ['any', 'cyr_look']) forms.push({ keywords, words: 1, style, script });
  for (const words of [2, 3]) {
    for (const lang of ['en', 'uk', 'ru']) forms.push({ keywords, words, lang });
    forms.push({ keywords, words, lang: 'en', joined: true });
  }
}
const brandTimes = forms
  .map((form) => {
    const request = JSON.stringify({ ...base, ...form });
    return { form, ms: time(() => core.ops.estimate_brands(request), 5) };
  })
  .sort((a, b) => b.ms - a.ms);
const short = (/** @type {Record<string, unknown>} */ f) =>
  Object.entries(f)
    .filter(([, v]) => v !== '')
    .map(([k, v]) => (k === 'keywords' ? `${String(v).split(/[ ,]+/).length} keywords` : `${k} ${v}`))
    .join(', ') || 'defaults';
row('estimate_brands, slowest form', `${brandTimes[0].ms.toFixed(1)} ms (${short(brandTimes[0].form)})`, '', '< 25 ms');
for (const b of brandTimes.slice(1, 3)) row('  next slowest', `${b.ms.toFixed(1)} ms (${short(b.form)})`, '', '');

// --- QR code and recovery phrase -------------------------------------------------------
{
  const QRCode = require('qrcode');
  const text = qrText(1000);
  const qr = alternate({
    ours: () => core.ops.qr_matrix(text, 'L'),
    npm: () => QRCode.create(text, { errorCorrectionLevel: 'L' }),
  }, { rounds: 9, calls: 20 });
  const ours = median(qr.ours);
  const lib = libqrencodeTimes(out)[1000];
  row('QR code, 1000 bytes: npm qrcode ÷ ours', `${(median(qr.npm) / ours).toFixed(1)}× (ours ${ours.toFixed(3)} ms)`, `npm qrcode ${median(qr.npm).toFixed(3)} ms`, '≥ 15×');
  row('  ours (WebAssembly) ÷ libqrencode (native C)', lib ? `${(ours / lib).toFixed(2)}` : 'bench_qr not built', lib ? `libqrencode ${lib.toFixed(3)} ms` : '', '≤ 0.3');
  const { contenders, agree } = await seedContenders(core);
  const seed = alternate(contenders, { rounds: 9, calls: 10 });
  const w = median(seed.ours);
  row('recovery phrase seed: ours ÷ node PBKDF2', `${(w / median(seed.node)).toFixed(2)} (ours ${w.toFixed(2)} ms)${agree ? '' : ' SEEDS DIFFER'}`, `node ${median(seed.node).toFixed(2)} ms`, '≤ 1.1');
  row('  @scure/bip39 ÷ ours', `${(median(seed.scure) / w).toFixed(1)}×`, `@scure/bip39 ${median(seed.scure).toFixed(2)} ms`, '≥ 7×');
}

// --- desktop -----------------------------------------------------------------------------
const program = join(out, 'bin/ravn-generator');
let desktopNote = '';
if (process.env.RAVN_BENCH_DESKTOP === '0') desktopNote = 'skipped (RAVN_BENCH_DESKTOP=0)';
else if (!existsSync(program)) desktopNote = `skipped: ${program} is not built`;
else {
  let text = '';
  try {
    text = execFileSync(join(root, 'host/window-tests/measure.sh'), [program, '9'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  } catch (e) {
    text = /** @type {{stdout?: string}} */ (e).stdout ?? '';
  }
  process.stdout.write(text.replace(/^(?=.)/gm, '  | '));
  const launch = text.match(/median launch to first render: page (\S+) ms, empty page (\S+) ms, ratio (\S+)/);
  const cold = text.match(/cold launch to first render: page (\S+) ms, empty page (\S+) ms/);
  const pss = text.match(/^idle memory: RSS (\d+) MB, PSS (\d+) MB/m);
  const emptyPss = text.match(/empty page idle memory: RSS (\d+) MB, PSS (\d+) MB/);
  if (launch) {
    row('desktop launch to first render (warm median)', `${launch[1]} ms, ${launch[3]}× the empty page`, `empty page ${launch[2]} ms`, '≤ 1.15×');
  }
  if (cold) {
    const r = Number(cold[1]) / Number(cold[2]);
    row('  cold (first launch of the run)', `${cold[1]} ms, ${Number.isFinite(r) ? r.toFixed(2) : '?'}×`, `empty page ${cold[2]} ms`, '≤ 1.15×');
  }
  if (pss && emptyPss) {
    row('desktop idle memory above the empty page (PSS in all)', `${Number(pss[2]) - Number(emptyPss[2])} MB (${pss[2]} MB)`, `empty page ${emptyPss[2]} MB`, '≤ 15 MB');
  } else if (pss) row('desktop idle memory, PSS in all', `${pss[2]} MB`, `RSS ${pss[1]} MB`, '');
  if (!launch && !pss) desktopNote = 'measure.sh gave no figures';
}
if (desktopNote) row('desktop rows', desktopNote, '', '');

// --- the table ---------------------------------------------------------------------------
const widths = ['measure', 'value', 'reference', 'goal'].map((k) =>
  Math.max(k.length, ...rows.map((r) => [...r[/** @type {'measure'} */ (k)]].length)),
);
const pad = (/** @type {string} */ s, /** @type {number} */ w) => s + ' '.repeat(Math.max(0, w - [...s].length));
const line = (/** @type {string[]} */ cells) => cells.map((c, i) => pad(c, widths[i])).join('  ').trimEnd();
console.log(line(['measure', 'value', 'reference', 'goal']));
for (const r of rows) console.log(line([r.measure, r.value, r.reference, r.goal]));
