// Benchmark (not a test): gen_nicknames in WebAssembly under node, as the nickname screen
// calls it on the page's only thread, for 2, 5, 20 and 100 input words (a pasted
// paragraph). Each call draws from the platform generator (crypto.getRandomValues, one call
// per draw) like the page does; a second column uses the seeded source of the tests, which
// shows what the random draws themselves cost. Goal: 100 words well under 250 ms.
//
//   RAVN_OUT=build node bench/nick.bench.mjs [rounds]
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { instantiateCore } from '../shell/platform/core.js';

const root = join(import.meta.dirname, '..');
const out = process.env.RAVN_OUT ?? 'build';
const rounds = Number(process.argv[2] ?? 7);
const core = await instantiateCore(readFileSync(join(root, out, 'wasm/ravn-core.wasm')));

// The same 100 distinct words as bench/nick.cpp.
const paragraph =
  'Olena Marchenko loves mountain hiking with her golden retriever every autumn weekend ' +
  'photography jazz coffee astronomy chess painting cycling kayaking gardening baking poetry ' +
  'rainbow thunder velvet harbor lantern meadow crystal falcon shadow winter summer river ' +
  'forest ocean island canyon desert glacier comet planet rocket pixel matrix cipher vector ' +
  'ember spark storm frost blaze raven wolf tiger eagle panther dragon phoenix wizard knight ' +
  'pirate ninja samurai viking ranger hunter rider runner pilot captain legend hero champion ' +
  'quicksilver blackthorn moonlight starfire nightingale butterfly dandelion sunflower ' +
  'lavender juniper cinnamon espresso marshmallow pancake blueberry strawberry watermelon';
const words = paragraph.split(' ');

/** Median and worst of `rounds` timed calls, after one warm-up call. */
function measure(call) {
  call();
  const times = [];
  for (let i = 0; i < rounds; i++) {
    const t0 = performance.now();
    call();
    times.push(performance.now() - t0);
  }
  times.sort((a, b) => a - b);
  return { median: times[times.length >> 1], worst: times[times.length - 1] };
}

const fmt = (ms) => `${ms.toFixed(1).padStart(7)} ms`;
let hundred = 0;
for (const [n, count] of [[2, 24], [5, 24], [20, 24], [100, 24], [100, 100]]) {
  // The page sends its whole form record.
  const request = JSON.stringify({
    mode: 'words', words: '', parts: [words.slice(0, n).join(' ')], count,
    digits: false, leet: false, email: false, mix_words: true, filter: true, exclude: [],
  });
  const system = measure(() => core.ops.gen_nicknames(request));
  const seeded = measure(() => core.callSeeded(1n, 2026, 'gen_nicknames', request));
  const shown = JSON.parse(/** @type {string} */ (core.ops.gen_nicknames(request))).length;
  if (n === 100 && count === 24) hundred = system.median;
  console.log(
    `${String(n).padStart(3)} words, count ${String(count).padStart(3)}: platform random ${fmt(system.median)} median ${fmt(system.worst)} worst;` +
      ` seeded ${fmt(seeded.median)} median; ${shown} results`,
  );
}
console.log(`\n100 words, count 24: ${hundred.toFixed(1)} ms median (goal < 250 ms), ${rounds} rounds`);
