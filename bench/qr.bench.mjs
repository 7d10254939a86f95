// Benchmark (not a test): qr_matrix in WebAssembly under node, the way the QR screen calls
// it, against the npm qrcode package in the same process and against libqrencode natively
// (read from bench_qr, run by this script in the same session), for 5-, 100-, 1000- and
// 2900-byte texts at level L (2900 bytes need version 40).
//
// Reports the median CPU time per symbol of several batches (CPU time rather than wall
// time, because the machines we measure on are shared) and the ratios. Goals: at least
// 3x faster than npm qrcode, and within 2x of native libqrencode.
//
//   RAVN_OUT=build node bench/qr.bench.mjs [batches]
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { instantiateCore } from '../shell/platform/core.js';
import { cpuMs, libqrencodeTimes, qrText } from './peers.js';

const root = join(import.meta.dirname, '..');
const out = process.env.RAVN_OUT ?? 'build';
const batches = Number(process.argv[2] ?? 7);
const core = await instantiateCore(readFileSync(join(root, out, 'wasm/ravn-core.wasm')));
const QRCode = createRequire(import.meta.url)('qrcode');

const SIZES = [5, 100, 1000, 2900];
/** Median CPU milliseconds per call over `batches` batches of at least 50 ms each. */
function measure(/** @type {() => unknown} */ fn) {
  fn();
  let per = 1;
  for (let t = performance.now(); performance.now() - t < 50; per *= 2) for (let i = 0; i < per; i++) fn();
  const times = [];
  for (let b = 0; b < batches; b++) {
    const t0 = cpuMs();
    for (let i = 0; i < per; i++) fn();
    times.push((cpuMs() - t0) / per);
  }
  times.sort((a, b) => a - b);
  return times[times.length >> 1];
}

const native = libqrencodeTimes(join(root, out), batches);

// Warm up first: V8 compiles the hot WebAssembly and JavaScript functions again in
// background threads, whose CPU time would otherwise land on the first measurements.
for (const t0 = performance.now(); performance.now() - t0 < 1000; ) {
  for (const size of SIZES) {
    core.ops.qr_matrix(qrText(size), 'L');
    QRCode.create(qrText(size), { errorCorrectionLevel: 'L' });
  }
}

const rows = [];
for (const size of SIZES) {
  const text = qrText(size);
  // Same symbol size from both: a wrong version would make the comparison meaningless.
  const ours = JSON.parse(/** @type {string} */ (core.ops.qr_matrix(text, 'L')));
  const theirs = QRCode.create(text, { errorCorrectionLevel: 'L' });
  const wasm = measure(() => core.ops.qr_matrix(text, 'L'));
  const npm = measure(() => QRCode.create(text, { errorCorrectionLevel: 'L' }));
  const lib = native[size];
  rows.push({
    bytes: size,
    version: `${(ours.size - 17) / 4}/${theirs.version}`,
    'wasm ms': wasm.toFixed(3),
    'npm qrcode ms': npm.toFixed(3),
    'libqrencode ms': lib === undefined ? '-' : lib.toFixed(3),
    'npm / wasm': (npm / wasm).toFixed(2),
    'wasm / libqrencode': lib === undefined ? '-' : (wasm / lib).toFixed(2),
  });
}
console.table(rows);
console.log('goals at 1000 bytes: npm / wasm >= 15, wasm / libqrencode <= 0.3 (versions shown as ours/npm)');
