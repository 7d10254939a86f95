// Benchmark (not a test): gen_wallet with a passphrase in WebAssembly under node, against
// node's own PBKDF2 (OpenSSL, native code) and the pure-JavaScript @scure/bip39, measured
// in the same run on the same phrase and passphrase.
//
// The seed's 2048 rounds of PBKDF2-HMAC-SHA512 are nearly all of the work. Goals: within
// 1.5x of node's pbkdf2Sync, and at least 5x faster than @scure/bip39.
//
//   RAVN_OUT=build node bench/wallet.bench.mjs [rounds]
import { pbkdf2Sync } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { mnemonicToSeedSync } from '@scure/bip39';
import { instantiateCore } from '../shell/platform/core.js';

const root = join(import.meta.dirname, '..');
const out = process.env.RAVN_OUT ?? 'build';
const rounds = Number(process.argv[2] ?? 5);
const core = await instantiateCore(readFileSync(join(root, out, 'wasm/ravn-core.wasm')));

const passphrase = 'correct horse battery staple café';
const request = JSON.stringify({ kind: 'mnemonic', words: 24, passphrase });
const answer = JSON.parse(/** @type {string} */ (core.ops.gen_wallet(request)));
const phrase = answer.value;

/** @type {Record<string, () => string>} */
const contenders = {
  'gen_wallet (WebAssembly)': () => /** @type {string} */ (core.ops.gen_wallet(request)),
  'node pbkdf2Sync (OpenSSL)': () =>
    pbkdf2Sync(phrase.normalize('NFKD'), `mnemonic${passphrase.normalize('NFKD')}`, 2048, 64, 'sha512').toString('hex'),
  '@scure/bip39 (JavaScript)': () => Buffer.from(mnemonicToSeedSync(phrase, passphrase)).toString('hex'),
};

// The three agree on the seed of this phrase (gen_wallet draws a new phrase per call, so
// only its first answer is compared).
const peerSeed = contenders['node pbkdf2Sync (OpenSSL)']();
if (peerSeed !== answer.seed || contenders['@scure/bip39 (JavaScript)']() !== answer.seed) {
  console.error('seed mismatch between the core and its peers');
  process.exitCode = 1;
}

/** Milliseconds per call: as many calls as fit in about 300 ms. */
function measure(/** @type {() => string} */ fn) {
  fn();
  let calls = 0;
  const start = performance.now();
  let now = start;
  while (now - start < 300) {
    fn();
    calls++;
    now = performance.now();
  }
  return (now - start) / calls;
}

/** @type {Record<string, number[]>} */
const times = Object.fromEntries(Object.keys(contenders).map((k) => [k, []]));
// Interleaved rounds, so that a busy moment of the shared machine hits all three alike.
for (let r = 0; r < rounds; r++) {
  for (const [name, fn] of Object.entries(contenders)) times[name].push(measure(fn));
}
const median = (/** @type {number[]} */ v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const best = (/** @type {number[]} */ v) => Math.min(...v);

for (const [name, v] of Object.entries(times)) {
  console.log(
    `${name.padEnd(28)} best ${best(v).toFixed(3)} ms  median ${median(v).toFixed(3)} ms  (rounds: ${v.map((t) => t.toFixed(3)).join(', ')})`,
  );
}
// On a shared machine the best round is the least disturbed one; both ratios are shown.
const ratio = (/** @type {string} */ a, /** @type {string} */ b, /** @type {(v: number[]) => number} */ f) =>
  (f(times[a]) / f(times[b])).toFixed(2);
const W = 'gen_wallet (WebAssembly)', N = 'node pbkdf2Sync (OpenSSL)', S = '@scure/bip39 (JavaScript)';
console.log(`gen_wallet / node pbkdf2Sync: ${ratio(W, N, best)}x best, ${ratio(W, N, median)}x median   (goal: at most 1.5x)`);
console.log(`@scure/bip39 / gen_wallet:    ${ratio(S, W, best)}x best, ${ratio(S, W, median)}x median   (goal: at least 5x)`);
