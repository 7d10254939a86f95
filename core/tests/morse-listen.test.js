// The Morse decoder from sound (morse/listen.h) in the WebAssembly module and through
// `ravn-core morse_listen FILE.wav`: a few cells of bench/morse-listen.bench.mjs against the
// same peers (Morse made by ebook2cw, multimon-ng's CW decoder on the same sound), sound
// without Morse, sound handed over in pieces, and the WAV encodings the command line reads.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { instantiateCore } from '../../shell/platform/core.js';
import { wavFile } from '../../shell/screens/morse-sound.js';
import { cer, ebook2cw, jittered, multimon, RATE, seeded, withNoise } from './morse-audio.js';

const root = join(import.meta.dirname, '..', '..');
const out = process.env.RAVN_OUT ?? 'build';
const core = await instantiateCore(readFileSync(join(root, out, 'wasm/ravn-core.wasm')));
const cli = join(root, out, 'bin/ravn-core');
const dir = mkdtempSync(join(tmpdir(), 'ravn-listen-'));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

/** @param {Float32Array} samples @param {number} [rate] @param {number} [piece] samples per feed */
function heard(samples, rate = RATE, piece = samples.length) {
  const d = core.listen(rate);
  try {
    for (let at = 0; at < samples.length; at += piece) d.feed(samples.subarray(at, at + piece));
    d.finish();
    return d.read();
  } finally {
    d.free();
  }
}
/** @param {string} code @param {string} alphabet */
const read = (code, alphabet) => JSON.parse(String(core.ops.morse_decode(code, alphabet))).output;
/** @param {string} text */
const encode = (text) => JSON.parse(String(core.ops.morse_encode(text))).output;

const PANGRAM = 'THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890';

describe('decodes Morse in noise better than multimon-ng', () => {
  it.each([
    // what, how it was made, SNR in a 500 Hz band, alphabet, the text as sent, goal
    { name: '40 wpm', make: () => ebook2cw(PANGRAM, { wpm: 40 }), snr: 6, alphabet: 'latin', text: PANGRAM, goal: 0.05 },
    { name: 'Farnsworth 20/10', make: () => ebook2cw(PANGRAM, { wpm: 20, eff: 10 }), snr: 8, alphabet: 'latin', text: PANGRAM, goal: 0.05 },
    // ebook2cw keys Ukrainian И as .. (І in the Ukrainian table).
    { name: 'Ukrainian, 25 wpm, 900 Hz', make: () => ebook2cw('ЖОВТА ДИНЯ ЩОДНЯ 2026', { wpm: 25, tone: 900 }), snr: 10, alphabet: 'uk', text: 'ЖОВТА ДІНЯ ЩОДНЯ 2026', goal: 0.02, tone: 900 },
    { name: 'Russian, 15 wpm, 450 Hz', make: () => ebook2cw('ВЫПЕЙ ЧАЮ 73', { wpm: 15, tone: 450 }), snr: 10, alphabet: 'ru', text: 'ВЫПЕЙ ЧАЮ 73', goal: 0.02, tone: 450 },
    { name: '±20 % jitter, 25 wpm', make: () => jittered(encode(PANGRAM), { wpm: 25, jitter: 0.2, seed: 5 }), snr: 6, alphabet: 'latin', text: PANGRAM, goal: 0.05 },
  ])('$name at $snr dB', ({ make, snr, alphabet, text, goal, tone }) => {
    const sound = withNoise(make(), snr, 17, tone ?? 600);
    const ours = heard(sound);
    expect(ours.found).toBe(true);
    const oursCer = cer(text, read(ours.code, alphabet));
    const theirs = multimon(sound);
    const theirsCer = cer(text, alphabet === 'latin' ? theirs : read(encode(theirs), alphabet));
    expect(oursCer).toBeLessThanOrEqual(goal);
    expect(oursCer === 0 || oursCer < theirsCer).toBe(true);
  });

  it('learns the speed and the tone', () => {
    const r = heard(ebook2cw('PARIS PARIS PARIS', { wpm: 18, tone: 750 }));
    expect(r.wpm).toBeGreaterThanOrEqual(17);
    expect(r.wpm).toBeLessThanOrEqual(19);
    expect(Math.abs(r.tone - 750)).toBeLessThanOrEqual(3);
  });

  it('follows a speed that changes halfway (15 then 30 wpm)', () => {
    const sound = Float32Array.from([...ebook2cw('CQ CQ DE RAVN', { wpm: 15 }), ...ebook2cw('RAVN DE UR5ABC K', { wpm: 30 })]);
    expect(read(heard(withNoise(sound, 10, 3)).code, 'latin')).toBe('CQ CQ DE RAVN RAVN DE UR5ABC K');
  });
});

describe('reads the same however the sound is handed over', () => {
  const sound = withNoise(ebook2cw('SOS SOS 73', { wpm: 22 }), 8, 9);
  it.each([1, 127, 4096, 22050])('in pieces of %i samples', (piece) => {
    expect(heard(sound, RATE, piece)).toEqual(heard(sound));
  });
});

describe('says when there is no Morse', () => {
  const random = seeded(4);
  const second = RATE;
  it.each([
    ['silence', () => new Float32Array(3 * second)],
    ['white noise', () => Float32Array.from({ length: 3 * second }, () => random() - 0.5)],
    ['a steady tone', () => Float32Array.from({ length: 3 * second }, (_, i) => 0.5 * Math.sin((2 * Math.PI * 700 * i) / RATE))],
    // (our own sound: ebook2cw's Vorbis output of a 2 kHz tone carries a faint keyed copy near 1160 Hz)
    ['Morse at 2000 Hz, outside 300-1200 Hz', () => jittered(encode('TEST TEST'), { wpm: 20, tone: 2000, jitter: 0, seed: 1 })],
    ['nothing at all', () => new Float32Array(0)],
  ])('%s', (_, make) => {
    const r = heard(make());
    expect(r.found).toBe(false);
  });
});

describe('ravn-core morse_listen FILE.wav', () => {
  const sound = withNoise(ebook2cw('CQ TEST', { wpm: 20 }), 20, 2);
  const expected = heard(sound).code;
  /** A WAV file of the sound in another encoding. @param {number} format @param {number} bits @param {number} channels */
  function wav(format, bits, channels) {
    const bytes = bits / 8;
    const data = Buffer.alloc(sound.length * channels * bytes);
    sound.forEach((x, i) => {
      for (let c = 0; c < channels; c++) {
        const at = (i * channels + c) * bytes;
        if (format === 3 && bits === 32) data.writeFloatLE(x, at);
        else if (format === 3) data.writeDoubleLE(x, at);
        else if (bits === 8) data.writeUInt8(Math.round(x * 127) + 128, at);
        else data.writeIntLE(Math.round(x * (2 ** (bits - 1) - 1)), at, bytes);
      }
    });
    const head = Buffer.alloc(44);
    head.write('RIFF', 0);
    head.writeUInt32LE(36 + data.length, 4);
    head.write('WAVEfmt ', 8);
    head.writeUInt32LE(16, 16);
    head.writeUInt16LE(format, 20);
    head.writeUInt16LE(channels, 22);
    head.writeUInt32LE(RATE, 24);
    head.writeUInt32LE(RATE * channels * bytes, 28);
    head.writeUInt16LE(channels * bytes, 32);
    head.writeUInt16LE(bits, 34);
    head.write('data', 36);
    head.writeUInt32LE(data.length, 40);
    return Buffer.concat([head, data]);
  }
  it.each([
    ['16-bit mono, as the Morse screen saves it', () => Buffer.from(wavFile(sound, RATE))],
    ['8-bit mono', () => wav(1, 8, 1)],
    ['24-bit stereo', () => wav(1, 24, 2)],
    ['32-bit float', () => wav(3, 32, 1)],
    ['64-bit float, stereo', () => wav(3, 64, 2)],
  ])('%s', (name, make) => {
    const file = join(dir, 'in.wav');
    writeFileSync(file, make());
    const answer = JSON.parse(execFileSync(cli, ['morse_listen', file], { encoding: 'utf8' }));
    expect(answer).toMatchObject({ code: expected, found: true });
    expect(read(answer.code, 'latin')).toBe('CQ TEST');
  });

  it.each([
    ['a missing file', null, /cannot open the file/],
    ['a text file', Buffer.from('hello, this is not sound'), /not a WAV file/],
    ['a WAV of A-law samples', (() => { const b = wav(1, 16, 1); b.writeUInt16LE(6, 20); return b; })(), /unsupported WAV encoding/],
    ['a WAV cut before its data', wav(1, 16, 1).subarray(0, 30), /damaged format record|no sound data/],
  ])('refuses %s', (_, content, message) => {
    const file = join(dir, 'bad.wav');
    rmSync(file, { force: true });
    if (content) writeFileSync(file, content);
    const r = spawnSync(cli, ['morse_listen', file], { encoding: 'utf8' });
    expect(r.status).toBe(2);
    expect(r.stdout).toBe('');
    expect(r.stderr).toMatch(message);
  });
});
