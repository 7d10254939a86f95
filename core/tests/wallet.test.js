// Recovery phrases, keys and passwords from the WebAssembly core as the page loads it,
// with the platform's random source: phrases and seeds checked by @scure/bip39, keys
// against the secp256k1 group order, and the raw bytes the page hands in.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { mnemonicToEntropy, mnemonicToSeedSync, validateMnemonic } from '@scure/bip39';
import { wordlist } from '@scure/bip39/wordlists/english.js';
import { describe, expect, it } from 'vitest';
import { instantiateCore } from '../../shell/platform/core.js';

const wasm = readFileSync(join(import.meta.dirname, '..', '..', process.env.RAVN_OUT ?? 'build', 'wasm/ravn-core.wasm'));
const ORDER = 0xfffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141n;
const hex = (/** @type {Uint8Array} */ b) => Buffer.from(b).toString('hex');

describe('gen_wallet in WebAssembly', () => {
  it('makes phrases whose entropy and seed @scure/bip39 confirms', async () => {
    const core = await instantiateCore(wasm);
    for (const [words, passphrase] of [
      [12, ''],
      [15, 'TREZOR'],
      [18, 'café'],
      [21, 'cafe\u0301 \ufb01'],
      [24, '  пароль  '],
    ]) {
      const a = JSON.parse(/** @type {string} */ (core.ops.gen_wallet(JSON.stringify({ words, passphrase }))));
      expect(Object.keys(a)).toEqual(['value', 'entropy', 'seed', 'bits']);
      expect(a.value.split(' ')).toHaveLength(words);
      expect(a.bits).toBe((words / 3) * 32);
      expect(validateMnemonic(a.value, wordlist)).toBe(true);
      expect(a.entropy).toBe(hex(mnemonicToEntropy(a.value, wordlist)));
      expect(a.seed).toBe(hex(mnemonicToSeedSync(a.value, passphrase)));
      expect(core.ops.validate_mnemonic(a.value.toUpperCase())).toBe(true);
    }
  });

  it('takes the entropy as raw bytes from the page, one request per phrase or key', async () => {
    /** @type {number[]} */
    const requests = [];
    const core = await instantiateCore(wasm, {
      // Zero bytes first (the all-zero phrase, and a key that must be redrawn), then 0x11.
      randomFill: (bytes) => {
        bytes.fill(requests.length === 0 ? 0 : 0x11);
        requests.push(bytes.length);
      },
    });
    const phrase = JSON.parse(/** @type {string} */ (core.ops.gen_wallet('{"words":24}')));
    expect(phrase.value).toBe(`${'abandon '.repeat(23)}art`);
    expect(requests).toEqual([32]);

    requests.length = 0;
    const key = JSON.parse(/** @type {string} */ (core.ops.gen_wallet('{"kind":"private_key"}')));
    expect(key).toEqual({ value: '11'.repeat(32), entropy: '11'.repeat(32), seed: '', bits: 256 });
    expect(requests).toEqual([32, 32]);
  });

  it('makes private keys inside the group', async () => {
    const core = await instantiateCore(wasm);
    for (let i = 0; i < 50; i++) {
      const a = JSON.parse(/** @type {string} */ (core.ops.gen_wallet('{"kind":"private_key"}')));
      expect(a.value).toMatch(/^[0-9a-f]{64}$/);
      const k = BigInt(`0x${a.value}`);
      expect(k > 0n && k < ORDER).toBe(true);
    }
  });
});

describe('gen_passwords in WebAssembly', () => {
  it('answers count objects with value and entropy', async () => {
    const core = await instantiateCore(wasm);
    const readable = JSON.parse(/** @type {string} */ (core.ops.gen_passwords('{}')));
    expect(readable).toHaveLength(5);
    for (const p of readable) {
      expect(Object.keys(p)).toEqual(['value', 'entropy']);
      expect(p.entropy).toBeCloseTo(24.5, 2);
      expect(p.value).toMatch(/^[A-Z][a-z]+[A-Z][a-z]+[!@#$%^&*\-_=+?]\d\d$/);
    }
    const random = JSON.parse(/** @type {string} */ (core.ops.gen_passwords('{"mode":"random","count":100}')));
    expect(random).toHaveLength(100);
    for (const p of random) {
      expect([...p.value]).toHaveLength(16);
      expect(p.entropy).toBe(16 * Math.log2(69));
      expect(p.value).not.toMatch(/[Il1O0o|`'"]/);
    }
  });
});
