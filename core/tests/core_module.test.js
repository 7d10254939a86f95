// The page's core module under node: loading, the calling convention, the random source
// and the date it is handed, and errors.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { instantiateCore } from '../../shell/platform/core.js';
import { splitCore } from '../../tools/split-core.mjs';

const wasm = readFileSync(join(import.meta.dirname, '..', '..', process.env.RAVN_OUT ?? 'build', 'wasm/ravn-core.wasm'));

describe('core module', () => {
  it('exposes every operation as a synchronous function', async () => {
    const core = await instantiateCore(wasm);
    expect(core.ops.core_version()).toBe('0.1.3');
    expect(core.ops.transliterate('Дмитрій')).toBe('Dmytriy');
    // Text crosses the boundary exactly: no trimming, NUL and astral characters kept.
    expect(core.ops.read_as_cyrillic(' a\u0000🙂 ')).toBe(' а\u0000🙂 ');
    // A lone surrogate cannot be UTF-8; it arrives as U+FFFD.
    expect(core.ops.read_as_cyrillic('x\ud800')).toBe('х\ufffd');
  });

  it('answers the same after prepare() as without it, and prepare() may run again', async () => {
    // The page builds the password check's tables when the check screen opens; the first
    // check then finds them built. Words of the package's lists, Cyrillic words, keyboard walks,
    // l33t, names and the caller's own words.
    const passwords = ['correcthorse1', 'p@ssw0rd', 'qwertyuiop', 'пароль2024', 'ghbdtn', 'Олександр', 'zxcvbn!', 'monkey_river_7', 'a'];
    const own = '["own-word", "river"]';
    const cold = await instantiateCore(wasm);
    const expected = passwords.map((pw) => cold.ops.check_password(pw, own));
    const prepared = await instantiateCore(wasm);
    prepared.prepare();
    prepared.prepare();
    expect(passwords.map((pw) => prepared.ops.check_password(pw, own))).toEqual(expected);
    expect(JSON.parse(/** @type {string} */ (expected[0])).score).toBeLessThan(3);
  });

  it('throws a clear error for an unknown operation', async () => {
    const core = await instantiateCore(wasm);
    expect(() => core.call('gen_everything', '{}')).toThrow('unknown core operation: gen_everything');
  });

  it('survives many calls and large texts (memory grows, nothing leaks into answers)', async () => {
    const core = await instantiateCore(wasm);
    const big = 'Я'.repeat(3_000_000);
    expect(core.ops.transliterate(big).length).toBe(6_000_000);
    for (let i = 0; i < 2000; i++) expect(core.ops.transliterate(`Ї${i}`)).toBe(`Yi${i}`);
  });

  it('leaves no phrase, key, passphrase or typed password in its memory after a call', async () => {
    const core = await instantiateCore(wasm);
    const inMemory = (/** @type {string} */ text) => Buffer.from(core.memory.buffer).includes(Buffer.from(text));
    const passphrase = 'Qz7-passphrase-only-here';
    const wallet = JSON.parse(/** @type {string} */ (core.ops.gen_wallet(JSON.stringify({ passphrase }))));
    const key = JSON.parse(/** @type {string} */ (core.ops.gen_wallet('{"kind":"key"}')));
    const typed = 'Vx9!typed-password-only-here';
    core.ops.check_password(typed, '["own-word-only-here"]');
    const phrase = 'legal winner thank year wave sausage worth useful legal winner thank yellow';
    expect(core.ops.validate_mnemonic(phrase)).toBe(true);
    for (const secret of [passphrase, wallet.value, wallet.seed, key.value, typed, 'own-word-only-here', 'sausage worth useful']) {
      expect(inMemory(secret), secret).toBe(false);
    }
  });

  it('starts the same from its code and data files as from the whole module', async () => {
    // The page loads the module split in two (tools/split-core.mjs); the build's own pair
    // is what the page is given.
    const { code, data, base, length } = splitCore(wasm);
    const out = join(import.meta.dirname, '..', '..', process.env.RAVN_OUT ?? 'build', 'wasm');
    expect(readFileSync(join(out, 'ravn-core.code.wasm')).equals(code)).toBe(true);
    expect(readFileSync(join(out, 'ravn-core.data.wasm')).equals(data)).toBe(true);
    // Both are modules, served and cached as such wherever the site is hosted.
    expect(WebAssembly.validate(code) && WebAssembly.validate(data)).toBe(true);
    // Only the gaps between segments are added (zeros, as a new memory has them).
    expect(code.length + data.length).toBeLessThan(wasm.length + 16_384);
    expect(WebAssembly.Module.customSections(new WebAssembly.Module(wasm), 'ravn.data')).toEqual([]);

    const whole = await instantiateCore(wasm);
    const split = await instantiateCore(code, { data });
    // The memory the core's own code starts from is the same, byte for byte.
    const image = (/** @type {import('../../shell/platform/core.js').Core} */ c) =>
      Buffer.from(c.memory.buffer, base, length);
    expect(image(split).equals(image(whole))).toBe(true);
    const calls = /** @type {[string, ...string[]][]} */ ([
      ['transliterate', 'Дмитрій'],
      ['check_password', 'пароль2024', '[]'],
      ['nato_spell', 'Ravn'],
    ]);
    for (const [op, ...args] of calls) expect(split.call(op, ...args)).toEqual(whole.call(op, ...args));
    expect(split.callSeeded(7n, 2026, 'gen_words', '{"count":3}')).toEqual(whole.callSeeded(7n, 2026, 'gen_words', '{"count":3}'));
  });

  it('refuses a code file without its data, or with data that is not its own', async () => {
    const { code, data } = splitCore(wasm);
    const changed = (/** @type {number} */ at) => Buffer.from(data).fill(data[at] ^ 1, at, at + 1);
    await expect(instantiateCore(code)).rejects.toThrow('generator core needs its data file');
    await expect(instantiateCore(code, { data: Promise.resolve(new Response('no', { status: 404, statusText: 'Not Found' })) })).rejects.toThrow(
      'generator core data could not be fetched (404 Not Found)',
    );
    for (const [name, bad] of /** @type {[string, Uint8Array][]} */ ([
      ['cut short', data.subarray(0, data.length - 1)],
      ['another magic', changed(0)],
      ['another section size', changed(9)],
      ['another section name', changed(20)],
      ['another id (another build)', changed(24)],
      ['another address', changed(40)],
      ['one byte longer', Buffer.concat([data, Buffer.of(0)])],
      ['empty', new Uint8Array()],
    ])) {
      await expect(instantiateCore(code, { data: bad }), name).rejects.toThrow('generator core data file does not belong to its code');
    }
  });

  it('splits only a module whose data it can place', () => {
    const noData = Uint8Array.of(0, 0x61, 0x73, 0x6d, 1, 0, 0, 0);
    expect(() => splitCore(noData)).toThrow('no data section');
    expect(() => splitCore(Uint8Array.of(1, 2, 3))).toThrow('not a WebAssembly module');
    // A passive segment (flag 1) has no address to place it at.
    const passive = Uint8Array.of(...noData, 11, 4, 1, 1, 1, 0x2a);
    expect(() => splitCore(passive)).toThrow('data segment 0 is not an active segment');
  });

  it('rejects a core file that is not there', async () => {
    await expect(instantiateCore(Promise.resolve(new Response('no', { status: 404, statusText: 'Not Found' })))).rejects.toThrow(
      'could not be fetched (404',
    );
  });
});
