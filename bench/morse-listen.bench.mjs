// Benchmark (not a test): the core's Morse decoder in WebAssembly under node, as the Morse
// screen calls it, against multimon-ng's CW decoder on the same sound in the same run.
//
// Table: character error rate (edit distance over the text's length, summed over 3 noise
// draws) for Morse made by ebook2cw (Latin, Russian and Ukrainian text, 10-40 wpm, and
// Farnsworth spacing) and by our own player with every element and gap jittered by ±20 %
// (once also with the speed drifting from 15 to 30 wpm), clean and with noise at 20, 10, 8
// and 6 dB signal-to-noise in a 500 Hz band around the tone. Goals:
// at most 2 % at 10 dB or better, at most 5 % at 6 dB, and below multimon-ng in every cell.
// multimon-ng prints Latin letters: for Cyrillic rows its letters are turned back into their
// codes and read in the row's alphabet, so both decoders are scored on the codes they heard.
//
// Speed: CPU time of the node process to decode one minute of 20 wpm Morse at 6 dB, at the
// rate the page decodes files (8 kHz), at 22.05 kHz and at a microphone's 48 kHz; goal under
// 0.2 s. Reference: multimon-ng's CPU time on the same minute at 22.05 kHz (its only rate).
//
//   RAVN_OUT=build node bench/morse-listen.bench.mjs [draws]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { cer, ebook2cw, jittered, multimon, pcm16, RATE, withNoise } from '../core/tests/morse-audio.js';
import { instantiateCore } from '../shell/platform/core.js';

const root = join(import.meta.dirname, '..');
const out = process.env.RAVN_OUT ?? 'build';
const draws = Number(process.argv[2] ?? 3);
const core = await instantiateCore(readFileSync(join(root, out, 'wasm/ravn-core.wasm')));

const TEXT = {
  latin: 'THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890 PACK MY BOX',
  ru: 'СЪЕШЬ ЖЕ ЕЩЕ ЭТИХ МЯГКИХ ФРАНЦУЗСКИХ БУЛОК ДА ВЫПЕЙ ЧАЮ 1234567890',
  uk: 'ЧУЄШ ЇХ ДОЦЮ ГА КУМЕДНА Ж ТИ ПРОЩАЙСЯ БЕЗ ҐОЛЬФІВ 1234567890',
};
const SNRS = [null, 20, 10, 8, 6];

/**
 * The text as ebook2cw keys it, which is what a perfect decoder hears: its table sends Ъ as
 * Ь, Є as Е, Ї as І and Ukrainian И as the Russian И (which reads as І in Ukrainian), and has
 * no Ґ.
 * @param {string} text
 * @param {string} alphabet
 */
const asKeyed = (text, alphabet) =>
  alphabet === 'ru'
    ? text.replaceAll('Ъ', 'Ь')
    : alphabet === 'uk'
      ? text.replaceAll('Є', 'Е').replaceAll('Ї', 'І').replaceAll('И', 'І').replaceAll('Ґ', '')
      : text;

/** @param {string} code @param {string} alphabet */
const read = (code, alphabet) => JSON.parse(String(core.ops.morse_decode(code, alphabet))).output;

/** Our decoder on samples at a rate: the code it heard. @param {Float32Array} samples @param {number} rate */
function ours(samples, rate) {
  const d = core.listen(rate);
  try {
    d.feed(samples);
    d.finish();
    return d.read().code;
  } finally {
    d.free();
  }
}

/** multimon-ng's letters read in an alphabet (through their Latin codes). @param {string} heard @param {string} alphabet */
function theirs(heard, alphabet) {
  if (alphabet === 'latin') return heard;
  return read(JSON.parse(String(core.ops.morse_encode(heard))).output, alphabet);
}

const ROWS = [
  ...[10, 15, 20, 25, 30, 35, 40].map((wpm) => ({ name: `${wpm} wpm`, alphabet: 'latin', tone: 600, make: () => ebook2cw(TEXT.latin, { wpm }) })),
  { name: '20 wpm, 700 Hz, ru', alphabet: 'ru', tone: 700, make: () => ebook2cw(TEXT.ru, { wpm: 20, tone: 700 }) },
  { name: '30 wpm, 500 Hz, ru', alphabet: 'ru', tone: 500, make: () => ebook2cw(TEXT.ru, { wpm: 30, tone: 500 }) },
  { name: '20 wpm, 900 Hz, uk', alphabet: 'uk', tone: 900, make: () => ebook2cw(TEXT.uk, { wpm: 20, tone: 900 }) },
  { name: '30 wpm, 400 Hz, uk', alphabet: 'uk', tone: 400, make: () => ebook2cw(TEXT.uk, { wpm: 30, tone: 400 }) },
  { name: 'Farnsworth 20/10 wpm', alphabet: 'latin', tone: 600, make: () => ebook2cw(TEXT.latin, { wpm: 20, eff: 10 }) },
  { name: 'Farnsworth 30/15 wpm', alphabet: 'latin', tone: 600, make: () => ebook2cw(TEXT.latin, { wpm: 30, eff: 15 }) },
  ...[12, 20, 30].map((wpm) => ({
    name: `${wpm} wpm, ±20 % jitter`,
    alphabet: 'latin',
    tone: 600,
    make: () => jittered(JSON.parse(String(core.ops.morse_encode(TEXT.latin))).output, { wpm, jitter: 0.2, seed: wpm }),
  })),
  {
    name: '15→30 wpm drift, ±20 %',
    alphabet: 'latin',
    tone: 600,
    make: () => jittered(JSON.parse(String(core.ops.morse_encode(`${TEXT.latin} ${TEXT.latin}`))).output, { wpm: 15, drift: 30, jitter: 0.2, seed: 4 }),
  },
];

const pct = (/** @type {number} */ x) => `${(100 * x).toFixed(1)} %`.padStart(7);
const header = ['sound', ...SNRS.map((s) => (s === null ? 'clean' : `${s} dB`))];
console.log('Morse from sound: character error rate, ours / multimon-ng (3 noise draws per cell)');
console.log(`${header[0].padEnd(24)}${header.slice(1).map((h) => h.padStart(19)).join('')}`);
let misses = 0;
for (const row of ROWS) {
  const clean = row.make();
  const text = TEXT[/** @type {'latin' | 'ru' | 'uk'} */ (row.alphabet)];
  const reference = asKeyed(row.name.includes('drift') ? `${text} ${text}` : text, row.alphabet);
  const cells = [];
  for (const snr of SNRS) {
    let a = 0;
    let b = 0;
    const n = snr === null ? 1 : draws;
    for (let k = 0; k < n; k++) {
      const noisy = withNoise(clean, snr, 1000 * (snr ?? 99) + k, row.tone);
      a += cer(reference, read(ours(noisy, RATE), row.alphabet));
      b += cer(reference, theirs(multimon(noisy), row.alphabet));
    }
    a /= n;
    b /= n;
    const goal = snr === null || snr >= 10 ? 0.02 : snr >= 6 ? 0.05 : 1;
    const ok = a <= goal && (a < b || a === 0);
    if (!ok) misses++;
    cells.push(`${pct(a)} / ${pct(b)}${ok ? ' ' : '!'}`);
  }
  console.log(`${row.name.padEnd(24)}${cells.map((c) => c.padStart(19)).join('')}`);
}
console.log(`cells off their goal (marked !): ${misses}`);

// Speed: one minute of 20 wpm Morse with noise, at three rates.
const minute = (() => {
  const words = [];
  while (words.join(' ').length < 300) words.push(...TEXT.latin.split(' '));
  const clean = ebook2cw(words.join(' '), { wpm: 20 });
  return withNoise(clean.subarray(0, 60 * RATE), 6, 7);
})();
/** Linear resampling, good enough to feed a decoder a tone. @param {Float32Array} x @param {number} to */
const resample = (x, to) => {
  const n = Math.floor((x.length * to) / RATE);
  const y = new Float32Array(n);
  for (let i = 0; i < n; i++) {
    const t = (i * RATE) / to;
    const k = Math.floor(t);
    y[i] = x[k] + (t - k) * ((x[k + 1] ?? x[k]) - x[k]);
  }
  return y;
};
const cpuMs = () => {
  const u = process.cpuUsage();
  return (u.user + u.system) / 1000;
};
console.log('\nMorse from sound: one minute of 20 wpm at 6 dB, CPU time (median of 5)');
for (const rate of [8000, RATE, 48000]) {
  const x = rate === RATE ? minute : resample(minute, rate);
  const times = [];
  for (let k = 0; k < 5; k++) {
    const t0 = cpuMs();
    ours(x, rate);
    times.push(cpuMs() - t0);
  }
  times.sort((p, q) => p - q);
  console.log(`  ours, WebAssembly, ${String(rate).padStart(5)} Hz   ${times[2].toFixed(1).padStart(7)} ms   goal < 200 ms`);
}
{
  const dir = mkdtempSync(join(tmpdir(), 'ravn-mm-'));
  try {
    writeFileSync(join(dir, 'in.raw'), pcm16(minute));
    // bash's `times` prints the CPU time of the children it ran.
    const t = execFileSync('bash', ['-c', `multimon-ng -q -a MORSE_CW -t raw ${join(dir, 'in.raw')} >/dev/null 2>&1; times`], { encoding: 'utf8' });
    const [, child] = t.trim().split('\n');
    const secs = [...child.matchAll(/(\d+)m([\d.]+)s/g)].reduce((s, m) => s + 60 * Number(m[1]) + Number(m[2]), 0);
    console.log(`  multimon-ng, native, ${RATE} Hz  ${(1000 * secs).toFixed(1).padStart(7)} ms   (reference)`);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
