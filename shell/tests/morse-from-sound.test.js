// The Morse screen with real sound in Debian's chromium: a recording picked through the file
// chooser decodes into the text area, Listen decodes chromium's fake microphone (fed from a
// WAV file of Morse made by ebook2cw), Save WAV downloads a file that multimon-ng and our
// own decoder read back, the player's first element sounds in full, and the layout holds
// still while typing and playing.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { ebook2cw, multimon, RATE, seeded, withNoise } from '../../core/tests/morse-audio.js';
import { wavFile } from '../screens/morse-sound.js';
import { poll, websiteSuite } from './browser.js';

const dir = mkdtempSync(join(tmpdir(), 'ravn-morse-page-'));
const ROOT = join(import.meta.dirname, '..', '..');
const CLI = join(ROOT, process.env.RAVN_OUT ?? 'build', 'bin', 'ravn-core');

// What the fake microphone hears, over and over: CQ at 20 wpm in noise, then a pause.
const MIC_TEXT = 'CQ CQ DE RAVN';
const MIC_FILE = join(dir, 'mic.wav');
writeFileSync(MIC_FILE, wavFile(withNoise(ebook2cw(MIC_TEXT, { wpm: 20, tone: 650 }), 15, 3, 650), RATE));

const suite = websiteSuite({
  flags: [
    '--use-fake-device-for-media-stream',
    '--use-fake-ui-for-media-stream',
    `--use-file-for-fake-audio-capture=${MIC_FILE}`,
    '--autoplay-policy=no-user-gesture-required',
  ],
});
afterAll(() => {
  rmSync(dir, { recursive: true, force: true });
});

/** @param {Record<string, any>} morse @param {{ lang?: string, width?: number }} [o] */
async function morseScreen(morse = {}, { lang = 'en', width = 1100 } = {}) {
  const opened = await suite.open({
    clipboard: false,
    path: 'morse/',
    viewport: { width, height: 900 },
    storage: { v: 1, settings: { lang, theme: 'light', forms: { morse: { text: '', ...morse } } } },
  });
  return opened.page;
}

/** @param {string} code */
const decoded = (code) => JSON.parse(execFileSync(CLI, ['morse_decode', code, 'latin'], { encoding: 'utf8' })).output;

describe('Decode a recording…', () => {
  it('reads an OGG file chosen in the file chooser into the text area, which decodes it', async () => {
    const ogg = join(dir, 'qso.ogg');
    // ebook2cw's own Vorbis file, as a user would have it.
    execFileSync('ebook2cw', ['-O', '-p', '-w', '25', '-f', '700', '-c', '', '-o', join(dir, 'qso'), '-'], {
      input: 'RAVN DE UR5ABC 599\n',
      stdio: ['pipe', 'ignore', 'ignore'],
      env: { ...process.env, HOME: dir },
    });
    const page = await morseScreen({ text: 'old text' });
    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('button', { name: 'Decode a recording…' }).click();
    await (await chooser).setFiles(ogg);
    await poll(() => page.locator('main .morse-out').textContent()).toBe('RAVN DE UR5ABC 599');
    expect(decoded(await page.locator('main textarea').inputValue())).toBe('RAVN DE UR5ABC 599');
    expect(await page.getByRole('status').textContent()).toBe('Speed 25 wpm, tone 700 Hz.');
    expect(await page.locator('main progress').isHidden()).toBe(true);
  });

  it.each([
    ['a text file', 'notes.txt', Buffer.from('not sound at all'), 'This file could not be read as sound.'],
    ['a WAV of noise', 'noise.wav', Buffer.from(wavFile(Float32Array.from({ length: 3 * RATE }, seeded(8)).map((x) => x - 0.5), RATE)), 'No Morse code found in this recording.'],
  ])('says so for %s and keeps the text', async (_, name, bytes, message) => {
    const file = join(dir, name);
    writeFileSync(file, bytes);
    const page = await morseScreen({ text: 'keep me' });
    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('button', { name: 'Decode a recording…' }).click();
    await (await chooser).setFiles(file);
    await poll(() => page.getByRole('status').textContent()).toBe(message);
    expect(await page.locator('main textarea').inputValue()).toBe('keep me');
  });
});

describe('Decode a recording… of a long file', () => {
  it('shows progress while reading, and Cancel leaves the text as it was', async () => {
    const wav = join(dir, 'long.wav');
    writeFileSync(wav, wavFile(withNoise(ebook2cw('CQ '.repeat(60), { wpm: 25 }), 10, 5), RATE));
    const page = await morseScreen({ text: 'before' });
    // The browser's decoder waits for the test's word, so the reading stage can be seen.
    await page.evaluate(() => {
      const w = /** @type {any} */ (window);
      const decode = OfflineAudioContext.prototype.decodeAudioData;
      w.release = null;
      OfflineAudioContext.prototype.decodeAudioData = function (bytes) {
        return new Promise((resolve) => (w.release = resolve)).then(() => decode.call(this, bytes));
      };
    });
    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('button', { name: 'Decode a recording…' }).click();
    await (await chooser).setFiles(wav);
    await poll(() => page.getByRole('status').textContent()).toBe('Reading the recording…');
    expect(await page.locator('main progress').isVisible()).toBe(true);
    expect(await page.getByRole('button', { name: 'Decode a recording…' }).isDisabled()).toBe(true);
    expect(await page.getByRole('button', { name: 'Listen' }).isDisabled()).toBe(true);
    // The file is read before it reaches the decoder (a loaded machine takes a while).
    await poll(() => page.evaluate(() => typeof (/** @type {any} */ (window).release))).toBe('function');
    await page.getByRole('button', { name: 'Cancel' }).click();
    await page.evaluate(() => /** @type {any} */ (window).release());
    await poll(() => page.getByRole('button', { name: 'Decode a recording…' }).isDisabled()).toBe(false);
    expect(await page.locator('main textarea').inputValue()).toBe('before');
    expect(await page.locator('main .morse-sound-status').textContent()).toBe('');
    expect(await page.locator('main progress').isHidden()).toBe(true);

    // Without a cancel the same file decodes, in steps the page draws between.
    await page.evaluate(() => {
      const w = /** @type {any} */ (window);
      w.release = null;
      w.seen = [];
      new MutationObserver(() => w.seen.push(document.querySelector('main .morse-sound-status')?.textContent)).observe(
        /** @type {Node} */ (document.querySelector('main .morse-sound-status')),
        { childList: true, characterData: true, subtree: true },
      );
    });
    const again = page.waitForEvent('filechooser');
    await page.getByRole('button', { name: 'Decode a recording…' }).click();
    await (await again).setFiles(wav);
    await poll(() => page.evaluate(() => /** @type {any} */ (window).release !== null)).toBe(true);
    await page.evaluate(() => /** @type {any} */ (window).release());
    await poll(() => page.getByRole('status').textContent()).toMatch(/^Speed 2[456] wpm, tone 600 Hz\.$/);
    expect(decoded(await page.locator('main textarea').inputValue())).toBe('CQ '.repeat(60).trim());
    const steps = await page.evaluate(() => /** @type {any} */ (window).seen.filter((/** @type {string} */ t) => t.startsWith('Decoding')));
    expect(steps.length).toBeGreaterThan(1);
    expect(steps.at(-1)).toBe('Decoding the recording: 100%');
  });
});

describe('Listen', () => {
  it('decodes the microphone live until pressed again; leaving the screen stops it', async () => {
    const page = await morseScreen({}, { lang: 'uk' });
    const listen = page.getByRole('button', { name: 'Слухати' });
    expect(await listen.getAttribute('aria-pressed')).toBe('false');
    await listen.click();
    expect(await listen.getAttribute('aria-pressed')).toBe('true');
    expect(await page.getByRole('status').textContent()).toMatch(/^Слухаю мікрофон/);
    // The recording repeats, in real time: wait until one whole CQ call (7 s) has been heard.
    await expect
      .poll(async () => decoded(await page.locator('main textarea').inputValue()).includes(MIC_TEXT), { timeout: 40000, interval: 500 })
      .toBe(true);
    await listen.click();
    expect(await listen.getAttribute('aria-pressed')).toBe('false');
    expect(await page.getByRole('status').textContent()).toBe('Швидкість: 20 сл./хв, тон: 650 Гц.');
    const kept = await page.locator('main textarea').inputValue();
    await page.waitForTimeout(600);
    expect(await page.locator('main textarea').inputValue()).toBe(kept);

    // Again, then away to the reference screen: the microphone is let go.
    await listen.click();
    await poll(() => page.evaluate(() => document.querySelector('main .listen')?.getAttribute('aria-pressed'))).toBe('true');
    await page.locator('nav .tab[href$="/ref/"]').click();
    await page.locator('main .ref-grid').first().waitFor();
    await page.locator('nav .tab[href$="/morse/"]').click();
    await poll(() => page.getByRole('button', { name: 'Слухати' }).getAttribute('aria-pressed')).toBe('false');
  });
});

describe('Save WAV', () => {
  it.each([15, 20, 25])('downloads what Play sounds at %i wpm; multimon-ng and our decoder read the typed text', async (wpm) => {
    const text = 'PARIS 73 DE RAVN';
    const page = await morseScreen({ text, wpm, spacing: wpm, tone: 700 });
    const download = page.waitForEvent('download');
    await page.getByRole('button', { name: 'Save WAV' }).click();
    const file = await (await download).path();
    expect((await download).suggestedFilename()).toMatch(/^morse-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.wav$/);
    const bytes = readFileSync(file);
    // RIFF, 16-bit mono PCM at 22050 Hz.
    expect([bytes.toString('latin1', 0, 4), bytes.toString('latin1', 8, 16), bytes.readUInt16LE(20), bytes.readUInt16LE(22), bytes.readUInt32LE(24), bytes.readUInt16LE(34)]).toEqual(['RIFF', 'WAVEfmt ', 1, 1, 22050, 16]);
    const pcm = new Int16Array(bytes.buffer.slice(bytes.byteOffset + 44, bytes.byteOffset + bytes.length));
    expect(multimon(Float32Array.from(pcm, (x) => x / 32768)).trim()).toBe(text);
    const ours = JSON.parse(execFileSync(CLI, ['morse_listen', file], { encoding: 'utf8' }));
    expect(decoded(ours.code)).toBe(text);
    expect(ours.wpm).toBe(wpm);
  });

  it('follows the spacing speed: 20 wpm letters with the gaps of 8 wpm take as long as PARIS at 8 wpm', async () => {
    const page = await morseScreen({ text: 'PARIS PARIS', wpm: 20, spacing: 8, tone: 600 });
    const download = page.waitForEvent('download');
    await page.getByRole('button', { name: 'Save WAV' }).click();
    const bytes = readFileSync(await (await download).path());
    // Two PARIS words of 50 units at 8 wpm, after the 0.1 s lead: 2 × 7.5 s, and the file's
    // 0.4 s of silence before and 1 s after.
    expect((bytes.length - 44) / 2 / 22050).toBeCloseTo(0.4 + 0.1 + 15 + 1, 2);
    const ours = JSON.parse(execFileSync(CLI, ['morse_listen', await (await download).path()], { encoding: 'utf8' }));
    expect(decoded(ours.code)).toBe('PARIS PARIS');
    expect(ours.wpm).toBe(20);
  });
});

describe('Spacing speed', () => {
  it('follows the speed while the two are equal, and stays once set apart', async () => {
    const page = await morseScreen({ wpm: 15, spacing: 15 });
    const speed = page.getByLabel('Speed, words per minute');
    const spacing = page.getByLabel('Spacing speed');
    await speed.fill('25');
    await speed.press('Tab');
    expect(await spacing.inputValue()).toBe('25');
    await spacing.fill('12');
    await spacing.press('Tab');
    await speed.fill('30');
    await speed.press('Tab');
    expect(await spacing.inputValue()).toBe('12');
    await poll(() => page.evaluate(() => JSON.parse(localStorage.getItem('ravn-generator') ?? '{}').settings?.forms?.morse)).toMatchObject({ wpm: 30, spacing: 12 });
  });
});

describe('Play', () => {
  it('sounds the first element in full once the output runs: the first dot of S at 15 wpm lasts 80 ms', async () => {
    const page = await morseScreen({ text: 'S', wpm: 15, tone: 600 });
    // Every connection to a context's output also feeds a recorder of that context.
    await page.evaluate(() => {
      const w = /** @type {any} */ (window);
      w.recorded = [];
      const connect = AudioNode.prototype.connect;
      /** @this {AudioNode} @param {any} target @param {...any} rest */
      AudioNode.prototype.connect = function (target, ...rest) {
        if (target instanceof AudioDestinationNode) {
          const ctx = /** @type {AudioContext} */ (this.context);
          // The largest block, so a busy main thread drops none of the recording.
          const tap = ctx.createScriptProcessor(16384, 1, 1);
          tap.onaudioprocess = (e) => w.recorded.push(...e.inputBuffer.getChannelData(0));
          connect.call(this, tap);
          connect.call(tap, ctx.destination);
          w.recordRate = ctx.sampleRate;
        }
        // @ts-ignore
        return connect.call(this, target, ...rest);
      };
    });
    await page.locator('main button.play').click();
    await poll(() => page.locator('main button.play').getAttribute('aria-pressed')).toBe('false');
    const runs = await page.evaluate(() => {
      const w = /** @type {any} */ (window);
      /** @type {number[]} */
      const x = w.recorded;
      const out = [];
      let start = -1;
      for (let i = 0; i <= x.length; i++) {
        const on = i < x.length && Math.abs(x[i]) > 0.02;
        if (on && start < 0) start = i;
        // A tone crosses zero: a run ends only after 2 ms of quiet.
        if (!on && start >= 0 && (i === x.length || x.slice(i, i + w.recordRate / 500).every((v) => Math.abs(v) <= 0.02))) {
          out.push((i - start) / w.recordRate);
          start = -1;
        }
      }
      return out;
    });
    expect(runs).toHaveLength(3);
    for (const length of runs) expect(length).toBeCloseTo(0.08, 2);
  });

  it.each([
    ['en', 1100],
    ['uk', 360],
    ['ru', 360],
  ])('in %s at %i px the first keystroke moves no button, and Play and Stop have one width', async (lang, width) => {
    const page = await morseScreen({ text: '' }, { lang, width });
    const play = page.locator('main button.play');
    const before = await play.boundingBox();
    await page.locator('main textarea').pressSequentially('S');
    const typed = await play.boundingBox();
    await play.click();
    expect(await play.getAttribute('aria-pressed')).toBe('true');
    const sounding = await play.boundingBox();
    expect(typed).toEqual(before);
    expect(sounding).toEqual(before);
  });
});
