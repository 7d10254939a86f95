// Every operation of the WebAssembly core at one megabyte of input: the module's memory may
// grow by at most 64 bytes per input byte during the call (a module's memory only grows, so
// its growth bounds the call's peak). The same inputs as the native large-input test
// (core/tests/large/large_input_test.cpp); each operation runs in a fresh module.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { instantiateCore } from '../../shell/platform/core.js';

const wasm = readFileSync(join(import.meta.dirname, '..', '..', process.env.RAVN_OUT ?? 'build', 'wasm/ravn-core.wasm'));
const MB = 1 << 20;
const encoder = new TextEncoder();
const bytes = (/** @type {string} */ s) => encoder.encode(s).length;

/** `unit` repeated to about n UTF-8 bytes. */
const repeat = (/** @type {string} */ unit, /** @type {number} */ n) => unit.repeat(Math.floor(n / bytes(unit)));
const mixed = (/** @type {number} */ n) => repeat('Zavada Ярема щука 42, Ёж! ~ café 🙂 O0l1 ', n);
const wordList = (/** @type {number} */ n) => {
  const words = [];
  for (let k = 0, size = 2; size + 16 < n; k++) {
    words.push(`luna${k}`);
    size += `luna${k}`.length + 3;
  }
  return JSON.stringify(words);
};
const bigRequest = (/** @type {number} */ n) => {
  const part = n / 8;
  let words = '';
  for (let k = 0; words.length + 12 < part; k++) words += `sky${k} `;
  return JSON.stringify({
    count: 100, parts: [words], exclude: JSON.parse(wordList(part)), keywords: words,
    custom: mixed(part), charset: 'custom', symbol_set: repeat('!@#', part), extra: repeat('xyz', part),
    passphrase: mixed(part), zz: mixed(part),
  });
};

/** @type {(op: string, arity: number) => string[]} */
const inputsOf = (op, arity) => {
  const morse = repeat('.- -... -.-. / ...-- ', MB);
  if (op === 'morse_decode') return [morse, 'latin'];
  if (op === 'looks_like_morse') return [morse];
  if (op === 'validate_mnemonic' || op === 'explain_mnemonic') return [repeat('abandon ', MB)];
  if (op === 'check_password') return [mixed(MB / 2), wordList(MB / 2)];
  if (op.startsWith('gen_') || op === 'estimate_brands') return [bigRequest(MB)];
  return Array.from({ length: arity }, () => mixed(MB / arity));
};

const probe = await instantiateCore(wasm);
const arity = /** @type {Record<string, number>} */ ({
  gen_nicknames: 1, gen_random_nicks: 1, gen_words: 1, gen_brands: 1, estimate_brands: 1, gen_passwords: 1,
  gen_passphrases: 1,
  check_password: 2, gen_wallet: 1, validate_mnemonic: 1, explain_mnemonic: 1, nato_spell: 1, morse_encode: 1, morse_decode: 2,
  morse_table: 1, looks_like_morse: 1, read_as_cyrillic: 1, transliterate: 1, qr_matrix: 2, qr_wifi: 4, qr_vcard: 5,
});

describe('every operation at a megabyte of input (WebAssembly)', () => {
  for (const op of probe.operations.filter((name) => name in arity)) {
    it(`${op} grows memory by at most 64 bytes per input byte`, async () => {
      const args = inputsOf(op, arity[op]);
      const input = args.reduce((n, a) => n + bytes(a), 0);
      const core = await instantiateCore(wasm);
      const before = core.memory.buffer.byteLength;
      core.call(op, ...args);
      const grown = core.memory.buffer.byteLength - before;
      expect(grown, `${op}: ${grown} bytes for ${input} input bytes`).toBeLessThanOrEqual(64 * input);
    }, 600_000);
  }
  it('covers every operation that takes an argument', () => {
    expect(probe.operations.filter((name) => !['nato_table', 'core_version'].includes(name)).sort())
      .toEqual(Object.keys(arity).sort());
  });
});
