// The NATO screen's code generator: the request each form gives, the history note of a batch,
// and the pronunciation lists of the reference screen.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { instantiateCore } from '../platform/core.js';
import { batchNote, codeCall } from '../screens/nato-codes.js';
import { PRONUNCIATIONS, pronunciationsFor } from '../screens/pronunciation.js';

const wasm = readFileSync(join(import.meta.dirname, '..', '..', process.env.RAVN_OUT ?? 'build', 'wasm/ravn-core.wasm'));
const core = await instantiateCore(wasm);

/** The screen's default form record. */
const DEFAULTS = {
  text: '', length: 8, count: 10, countV: 2, pronounceable: false, upper: true, lower: false,
  digits: true, symbols: false, symbol_set: '', exclude_ambiguous: true, script: 'any', no_repeat: false,
};

/** @param {Record<string, unknown>} changes */
const form = (changes) => ({ ...DEFAULTS, ...changes });

describe('codeCall: pronounceable codes ask the word generator', () => {
  it('sends exactly the documented keys, with a digit tail of 2 from length 6 and the unambiguous digits', () => {
    expect(codeCall(form({ pronounceable: true, exclude_ambiguous: true, length: 8 }))).toEqual({
      op: 'gen_words',
      request: {
        length: 8,
        count: 10,
        pronounceable: true,
        script: 'any',
        no_repeat: false,
        charset: 'custom',
        custom: 'abdefghiklmnoprstuvz23456789',
        case: 'upper',
        digit_tail: 2,
      },
    });
  });

  it.each([
    // changes, custom set, case, digit tail
    [{ digits: false }, 'abdefghiklmnoprstuvz', 'upper', 0],
    [{ exclude_ambiguous: false }, 'abdefghiklmnoprstuvz0123456789', 'upper', 2],
    [{ script: 'no_cyr' }, 'abcdefghijklmnopqrstuvwxyz23456789', 'upper', 2],
    [{ script: 'cyr_look', digits: false }, 'abcdefghijklmnopqrstuvwxyz', 'upper', 0],
    [{ upper: true, lower: true }, 'abdefghiklmnoprstuvz23456789', 'capital', 2],
    [{ upper: false, lower: true }, 'abdefghiklmnoprstuvz23456789', 'lower', 2],
    [{ upper: false, lower: false, digits: false }, 'abdefghiklmnoprstuvz', 'upper', 0],
    [{ length: 6 }, 'abdefghiklmnoprstuvz23456789', 'upper', 2],
    [{ length: 5 }, 'abdefghiklmnoprstuvz23456789', 'upper', 1],
    [{ length: 3 }, 'abdefghiklmnoprstuvz23456789', 'upper', 1],
    [{ length: 2 }, 'abdefghiklmnoprstuvz23456789', 'upper', 0],
  ])('%j', (changes, custom, letterCase, tail) => {
    const call = codeCall(form({ pronounceable: true, ...changes }));
    expect(call?.op).toBe('gen_words');
    expect(call?.request).toMatchObject({ custom, case: letterCase, digit_tail: tail });
  });

  it('ignores the symbol classes, and draws even with no class ticked', () => {
    const call = codeCall(form({ pronounceable: true, upper: false, digits: false, symbols: true, symbol_set: '#' }));
    expect(call?.request).not.toHaveProperty('symbols');
    expect(call?.request).not.toHaveProperty('symbol_set');
  });
});

describe('codeCall: other codes ask the password generator', () => {
  it('sends the form as a random-mode request with no extra characters', () => {
    expect(codeCall(form({ symbols: true, symbol_set: '!?', no_repeat: true, script: 'no_cyr' }))).toEqual({
      op: 'gen_passwords',
      request: {
        mode: 'random',
        length: 8,
        count: 10,
        lower: false,
        upper: true,
        digits: true,
        script: 'no_cyr',
        no_repeat: true,
        symbols: true,
        symbol_set: '!?',
        exclude_ambiguous: true,
        extra: '',
      },
    });
  });

  it.each([{ upper: true }, { lower: true }, { digits: true }, { symbols: true }])('draws with only %j ticked', (one) => {
    const none = { upper: false, lower: false, digits: false, symbols: false };
    expect(codeCall(form({ ...none, ...one }))?.op).toBe('gen_passwords');
  });

  it('asks nothing when no class is ticked', () => {
    expect(codeCall(form({ upper: false, lower: false, digits: false, symbols: false }))).toBeNull();
  });

  it('rounds a typed fraction, which the core would answer with its defaults', () => {
    expect(codeCall(form({ length: 12.4, count: 2.6 }))?.request).toMatchObject({ length: 12, count: 3 });
  });

  it('gives requests the core answers with codes of the asked shape', () => {
    for (const f of [form({}), form({ pronounceable: true, length: 7, count: 4 })]) {
      const call = /** @type {NonNullable<ReturnType<typeof codeCall>>} */ (codeCall(f));
      const answer = JSON.parse(String(core.ops[call.op](JSON.stringify(call.request))));
      const codes = answer.map((/** @type {any} */ a) => (typeof a === 'string' ? a : a.value));
      expect(codes).toHaveLength(f.count);
      for (const c of codes) expect(c).toMatch(new RegExp(`^[A-Z0-9]{${f.length}}$`));
    }
  });
});

describe('batchNote', () => {
  const spell = (/** @type {string} */ s) =>
    JSON.parse(String(core.ops.nato_spell(s)))
      .map((/** @type {any} */ it) => it.word)
      .join(' ');

  it('notes one code by its NATO words', () => {
    expect(batchNote(['Ab1!'], DEFAULTS, spell)).toBe('ALFA bravo One Exclamation');
  });

  it.each([
    // changes, note
    [{}, '8 · A–Z 0–9'],
    [{ lower: true, symbols: true, length: 12 }, '12 · A–Z a–z 0–9 !@#'],
    // The classes ticked are named even when the pronounceable path ignores the symbols.
    [{ pronounceable: true, upper: false, digits: false, symbols: true }, '8 · !@#'],
    [{ upper: false, digits: false }, '8 · '],
  ])('notes several codes by length and classes: %j', (changes, note) => {
    expect(batchNote(['A1', 'B2', 'C3', 'D4', 'E5'], form(changes), spell)).toBe(note);
  });
});

describe('pronunciations', () => {
  it('has one entry per reference row in every language, in table order', () => {
    const table = JSON.parse(String(core.ops.nato_table()));
    for (const list of Object.values(PRONUNCIATIONS)) expect(list).toHaveLength(table.length);
    expect(pronunciationsFor('en')[23]).toBe('ECKS-RAY');
    expect(table[23][1]).toBe('X-ray');
    expect(pronunciationsFor('uk')[7]).toBe('Хотел');
    expect(pronunciationsFor('ru')[7]).toBe('Хотел');
  });

  it.each(['de', '', 'EN'])('falls back to English for %j', (lang) => {
    expect(pronunciationsFor(lang)).toBe(PRONUNCIATIONS.en);
  });
});
