// Shared by the benchmarks: the process's CPU clock, the QR and recovery-phrase peers
// measured the same way in bench/qr.bench.mjs, bench/wallet.bench.mjs and the footprint table.
import { execFileSync } from 'node:child_process';
import { pbkdf2Sync } from 'node:crypto';
import { existsSync } from 'node:fs';
import { join } from 'node:path';

/** CPU milliseconds of this process so far (all its threads). */
export const cpuMs = () => {
  const u = process.cpuUsage();
  return (u.user + u.system) / 1000;
};

/** The text both QR encoders get: lower-case prose with digits, mostly byte mode. */
const PROSE =
  'the quick brown fox jumps over the lazy dog; order 20261213 ships to kyiv, ' +
  'call +380441234567 or write to hello@example.com before friday. ';
export const qrText = (/** @type {number} */ n) => PROSE.repeat(Math.ceil(n / PROSE.length)).slice(0, n);

/**
 * libqrencode's median CPU time per symbol in ms, by text size, from build/bin/bench_qr
 * (native C, the same texts); empty when bench_qr is not built.
 * @returns {Record<number, number>}
 */
export function libqrencodeTimes(/** @type {string} */ outDir, batches = 7) {
  const bin = join(outDir, 'bin/bench_qr');
  if (!existsSync(bin)) return {};
  const json = execFileSync(bin, [
    '--benchmark_filter=libqrencode',
    '--benchmark_format=json',
    '--benchmark_min_time=0.1',
    `--benchmark_repetitions=${batches}`,
    '--benchmark_report_aggregates_only=true',
  ], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  /** @type {Record<number, number>} */
  const times = {};
  for (const b of JSON.parse(json).benchmarks) {
    if (b.aggregate_name !== 'median') continue;
    const size = Number(b.run_name.split('/')[1]);
    times[size] = b.cpu_time / (b.time_unit === 'us' ? 1000 : b.time_unit === 'ns' ? 1e6 : 1);
  }
  return times;
}

/**
 * The recovery-phrase seed three ways for one 24-word phrase and passphrase: gen_wallet in
 * the core (a new phrase per call, the same work), node's PBKDF2 (OpenSSL, native) and the
 * pure-JavaScript @scure/bip39. Checks that the three agree on the seed.
 * @param {import('../shell/platform/core.js').Core} core
 */
export async function seedContenders(core) {
  const { mnemonicToSeedSync } = await import('@scure/bip39');
  const passphrase = 'correct horse battery staple café';
  const request = JSON.stringify({ kind: 'mnemonic', words: 24, passphrase });
  const answer = JSON.parse(/** @type {string} */ (core.ops.gen_wallet(request)));
  const phrase = answer.value;
  const contenders = {
    ours: () => /** @type {string} */ (core.ops.gen_wallet(request)),
    node: () =>
      pbkdf2Sync(phrase.normalize('NFKD'), `mnemonic${passphrase.normalize('NFKD')}`, 2048, 64, 'sha512').toString('hex'),
    scure: () => Buffer.from(mnemonicToSeedSync(phrase, passphrase)).toString('hex'),
  };
  const agree = contenders.node() === answer.seed && contenders.scure() === answer.seed;
  return { contenders, agree };
}

/**
 * CPU milliseconds per call of each function: `rounds` rounds, the functions taking turns
 * within each (so a busy moment of a shared machine falls on all alike), `calls` calls per
 * turn, after a warm-up of warmMs (until V8 has compiled them fully, its compiler threads'
 * CPU time counts too). Returns every round's figure per function.
 * @template {string} K
 * @param {Record<K, () => unknown>} fns
 * @returns {Record<K, number[]>}
 */
export function alternate(fns, { rounds = 9, calls = 10, warmMs = 3000 } = {}) {
  const entries = /** @type {[K, () => unknown][]} */ (Object.entries(fns));
  for (const t0 = performance.now(); performance.now() - t0 < warmMs; ) for (const [, fn] of entries) fn();
  const times = /** @type {Record<K, number[]>} */ (Object.fromEntries(entries.map(([k]) => [k, []])));
  for (let r = 0; r < rounds; r++) {
    for (const [k, fn] of entries) {
      const t0 = cpuMs();
      for (let i = 0; i < calls; i++) fn();
      times[k].push((cpuMs() - t0) / calls);
    }
  }
  return times;
}

export const median = (/** @type {number[]} */ xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
