// Benchmark (not a test): gen_wallet with a passphrase in WebAssembly under node, against
// node's own PBKDF2 (OpenSSL, native code) and the pure-JavaScript @scure/bip39, measured
// in the same run on the same phrase and passphrase.
//
// The seed's 2048 rounds of PBKDF2-HMAC-SHA512 are nearly all of the work. CPU time of the
// process (a busy shared machine stretches the wall clock of one contender more than
// another's), the three taking turns in every round; each round's ratios are shown, since
// the goals hold for every run. Goals: at most 1.1x node's pbkdf2Sync, and @scure/bip39 at
// least 7x slower than ours.
//
//   RAVN_OUT=build node bench/wallet.bench.mjs [rounds]
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { instantiateCore } from '../shell/platform/core.js';
import { alternate, median, seedContenders } from './peers.js';

const root = join(import.meta.dirname, '..');
const out = process.env.RAVN_OUT ?? 'build';
const rounds = Number(process.argv[2] ?? 9);
const core = await instantiateCore(readFileSync(join(root, out, 'wasm/ravn-core.wasm')));

const { contenders, agree } = await seedContenders(core);
if (!agree) {
  console.error('seed mismatch between the core and its peers');
  process.exitCode = 1;
}
const times = alternate(contenders, { rounds, calls: 10 });
const names = { ours: 'gen_wallet (WebAssembly)', node: 'node pbkdf2Sync (OpenSSL)', scure: '@scure/bip39 (JavaScript)' };
for (const [k, name] of Object.entries(names)) {
  const v = times[/** @type {keyof typeof times} */ (k)];
  console.log(`${name.padEnd(28)} median ${median(v).toFixed(3)} ms CPU  (rounds: ${v.map((t) => t.toFixed(3)).join(', ')})`);
}
const perRound = (/** @type {(r: number) => number} */ f) => times.ours.map((_, r) => f(r).toFixed(2)).join(', ');
console.log(`gen_wallet / node pbkdf2Sync: ${(median(times.ours) / median(times.node)).toFixed(2)}x median; rounds ${perRound((r) => times.ours[r] / times.node[r])}   (goal: at most 1.1x)`);
console.log(`@scure/bip39 / gen_wallet:    ${(median(times.scure) / median(times.ours)).toFixed(2)}x median; rounds ${perRound((r) => times.scure[r] / times.ours[r])}   (goal: at least 7x)`);
