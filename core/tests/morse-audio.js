// Test sound for the Morse decoder, shared by core/tests/morse-listen.test.js and
// bench/morse-listen.bench.mjs: Morse made by ebook2cw (a Debian package, used here only as
// a peer), our own player's sound with uneven timing, white noise at a signal-to-noise
// ratio measured in a 500 Hz band, multimon-ng's CW decoder as the reference decoder, and
// the character error rate.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { LEAD_S, morseSchedule, renderTones } from '../../shell/screens/morse-sound.js';

/** multimon-ng reads raw 16-bit sound at this rate; all test sound is made at it. */
export const RATE = 22050;

/** A small seeded generator (mulberry32), so noise and jitter repeat from run to run. @param {number} seed */
export function seeded(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/**
 * Morse by ebook2cw: `text` at `wpm` (Farnsworth spacing at `eff` when given), a sine at
 * `tone` Hz, at RATE, as floats in -1..1. Its OGG output is read back with oggdec.
 * @param {string} text
 * @param {{ wpm: number, eff?: number, tone?: number }} o
 */
export function ebook2cw(text, { wpm, eff, tone = 600 }) {
  const dir = mkdtempSync(join(tmpdir(), 'ravn-cw-'));
  try {
    writeFileSync(join(dir, 'text.txt'), `${text}\n`);
    const args = ['-O', '-u', '-p', '-s', String(RATE), '-w', String(wpm), '-f', String(tone), '-c', '', '-o', 'cw'];
    if (eff) args.push('-e', String(eff));
    // ebook2cw writes its own settings file under HOME on its first run: keep that in dir.
    execFileSync('ebook2cw', [...args, 'text.txt'], { cwd: dir, stdio: 'ignore', env: { ...process.env, HOME: dir } });
    execFileSync('oggdec', ['-Q', '-R', '-o', 'cw.raw', 'cw.ogg'], { cwd: dir, stdio: 'ignore' });
    const raw = readFileSync(join(dir, 'cw.raw'));
    const pcm = new Int16Array(raw.buffer, raw.byteOffset, raw.length >> 1);
    return Float32Array.from(pcm, (x) => x / 32768);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/**
 * Our player's sound of a code with uneven timing: each element and each gap stretched or
 * shrunk by a uniform random factor within ±jitter, as a hand on a straight key would; with
 * `drift`, the speed also moves steadily from `wpm` at the start to `drift` at the end.
 * @param {string} code
 * @param {{ wpm: number, drift?: number, tone?: number, jitter: number, seed: number }} o
 */
export function jittered(code, { wpm, drift = wpm, tone = 600, jitter, seed }) {
  const plain = morseSchedule(code, wpm);
  if (!plain) return new Float32Array(0);
  const random = seeded(seed);
  const n = plain.tones.length;
  let i = 0;
  const stretch = () => (1 + jitter * (2 * random() - 1)) * (wpm / (wpm + ((drift - wpm) * i) / n));
  const tones = [];
  let t = LEAD_S;
  let last = LEAD_S;
  for (const { start, end } of plain.tones) {
    if (i > 0) t += (start - last) * stretch();
    const length = (end - start) * stretch();
    i++;
    tones.push({ start: t, end: t + length });
    t += length;
    last = end;
  }
  return renderTones({ tones, end: t + 0.5 }, tone, RATE);
}

/**
 * The sound with Gaussian noise in a 500 Hz band around `tone` (white noise through two
 * band-pass biquads, as a receiver's 500 Hz filter leaves it), scaled so that the tone's power
 * while keyed over the noise's power is `snr` dB (null: no noise); the sum is then scaled to
 * fill 16 bits without clipping.
 * @param {Float32Array} clean
 * @param {number | null} snr
 * @param {number} seed
 * @param {number} [tone] Hz, the band's centre
 */
export function withNoise(clean, snr, seed, tone = 600) {
  let peak = 0;
  for (const x of clean) peak = Math.max(peak, Math.abs(x));
  const out = new Float32Array(clean.length);
  const noise = new Float64Array(clean.length);
  if (snr !== null) {
    const random = seeded(seed);
    for (let i = 0; i < noise.length; i++) {
      // Box-Muller
      noise[i] = Math.sqrt(-2 * Math.log(1 - random())) * Math.cos(2 * Math.PI * random());
    }
    // RBJ band-pass (constant 0 dB peak), twice; each of Q = tone / 500 Hz is a little wider
    // than 500 Hz at -3 dB, the cascade about 500 Hz.
    const w0 = (2 * Math.PI * tone) / RATE;
    const alpha = Math.sin(w0) / (2 * (tone / 500) * 0.64);
    const a0 = 1 + alpha;
    const [b0, b2, a1, a2] = [alpha / a0, -alpha / a0, (-2 * Math.cos(w0)) / a0, (1 - alpha) / a0];
    for (let pass = 0; pass < 2; pass++) {
      let [x1, x2, y1, y2] = [0, 0, 0, 0];
      for (let i = 0; i < noise.length; i++) {
        const x = noise[i];
        const y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        [x2, x1, y2, y1] = [x1, x, y1, y];
        noise[i] = y;
      }
    }
    let power = 0;
    for (const x of noise) power += x * x;
    power /= Math.max(1, noise.length);
    const scale = Math.sqrt((peak * peak) / 2 / 10 ** (snr / 10) / power);
    for (let i = 0; i < noise.length; i++) noise[i] *= scale;
  }
  for (let i = 0; i < clean.length; i++) out[i] = clean[i] + noise[i];
  let top = 0;
  for (const x of out) top = Math.max(top, Math.abs(x));
  const scale = 0.9 / Math.max(top, 1e-9);
  for (let i = 0; i < out.length; i++) out[i] *= scale;
  return out;
}

/** Floats in -1..1 as 16-bit little-endian PCM bytes. @param {Float32Array} samples */
export function pcm16(samples) {
  const pcm = new Int16Array(samples.length);
  for (let i = 0; i < samples.length; i++) pcm[i] = Math.round(Math.max(-1, Math.min(1, samples[i])) * 32767);
  return Buffer.from(pcm.buffer);
}

/** What multimon-ng's CW decoder reads in the sound (its own banner lines left out). @param {Float32Array} samples */
export function multimon(samples) {
  const dir = mkdtempSync(join(tmpdir(), 'ravn-mm-'));
  try {
    writeFileSync(join(dir, 'in.raw'), pcm16(samples));
    const out = execFileSync('multimon-ng', ['-q', '-a', 'MORSE_CW', '-t', 'raw', join(dir, 'in.raw')], {
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    return out
      .split('\n')
      .filter((l) => !/^(multimon-ng|\s*\(C\)|Enabled demodulators|Available demodulators)/.test(l))
      .join(' ');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** Upper case, runs of whitespace as one space, trimmed. @param {string} s */
export const normalised = (s) => s.toUpperCase().replace(/\s+/g, ' ').trim();

/**
 * Character error rate: the edit distance between the two normalised texts (insertions,
 * deletions and substitutions of characters, spaces included) over the reference's length.
 * @param {string} reference
 * @param {string} heard
 */
export function cer(reference, heard) {
  const a = [...normalised(reference)];
  const b = [...normalised(heard)];
  let prev = Array.from({ length: b.length + 1 }, (_, j) => j);
  for (let i = 1; i <= a.length; i++) {
    const row = [i];
    for (let j = 1; j <= b.length; j++) {
      row[j] = Math.min(prev[j] + 1, row[j - 1] + 1, prev[j - 1] + (a[i - 1] === b[j - 1] ? 0 : 1));
    }
    prev = row;
  }
  return prev[b.length] / Math.max(1, a.length);
}
