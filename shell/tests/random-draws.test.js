// The random tools' draws: bias-free uniform integers, Fisher–Yates, list parsing and the
// draws of each mode, with a scripted source where the exact draws matter and the system's
// generator where the distribution does.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { dealTeams, drawNumbers, parseList, rollDice, shuffled, tossCoins, uniformBelow } from '../model/draws.js';

/**
 * A source that hands out the given 32-bit values in order and records how many it gave.
 * @param {number[]} values
 */
function scripted(values) {
  const fill = Object.assign(
    (/** @type {Uint32Array} */ cell) => {
      if (fill.used >= values.length) throw new Error('script ran out');
      cell[0] = values[fill.used++];
    },
    { used: 0 },
  );
  return fill;
}

const TOP = 2 ** 32 - 1;

afterEach(() => vi.restoreAllMocks());

describe('uniformBelow', () => {
  // limit = floor(2^32 / n) * n; values at or above it are drawn again.
  it.each([
    // n, script, result, values used
    [6, [13], 1, 1],
    [6, [4294967291], 5, 1], // just below the limit 4294967292: kept
    [6, [4294967292, TOP, 13], 1, 3], // at the limit and above: thrown away
    [3, [4294967295, 4294967294, 7], 2, 2], // limit 4294967295: only the top value is redrawn
    [1, [TOP], 0, 1], // one outcome: never redrawn
    [2 ** 32, [TOP], TOP, 1], // the whole 32-bit range: every value kept
    [100, [4294967200, 4294967296 - 96, 250], 50, 3], // limit 4294967200
  ])('n = %d with %j gives %d after %d values', (n, script, result, used) => {
    const fill = scripted(script);
    expect(uniformBelow(n, fill)).toBe(result);
    expect(fill.used).toBe(used);
  });

  it.each([0, -1, 1.5, 2 ** 32 + 1, NaN])('refuses n = %d', (n) => {
    expect(() => uniformBelow(n, scripted([0]))).toThrow(RangeError);
  });

  it('asks the system generator once per value and never Math.random', () => {
    const system = vi.spyOn(globalThis.crypto, 'getRandomValues');
    vi.spyOn(Math, 'random').mockImplementation(() => {
      throw new Error('Math.random used');
    });
    for (let i = 0; i < 50; i++) uniformBelow(10);
    expect(system.mock.calls.length).toBeGreaterThanOrEqual(50);
    // A redraw is possible but needs a value in the top 6 of 2^32: 50 calls in practice.
    expect(system.mock.calls.length).toBeLessThan(55);
    expect(() => shuffled([1, 2, 3, 4, 5])).not.toThrow();
    expect(() => drawNumbers({ min: 1, max: 9, count: 9, unique: true, sorted: false })).not.toThrow();
  });

  it('spreads real draws of a small range evenly (chi-square, 5 degrees of freedom)', () => {
    const n = 6;
    const draws = 60_000;
    const counts = new Array(n).fill(0);
    for (let i = 0; i < draws; i++) counts[uniformBelow(n)]++;
    const expected = draws / n;
    const chi2 = counts.reduce((s, c) => s + (c - expected) ** 2 / expected, 0);
    // 30 is far in the tail (p ≈ 1.5e-5) for a fair die; a biased one (say one face at
    // 18 % instead of 16.7 %) lands near 90.
    expect(chi2).toBeLessThan(30);
  });
});

describe('shuffled', () => {
  it('swaps from the last index down with the drawn index (Fisher–Yates)', () => {
    const list = ['a', 'b', 'c', 'd'];
    // i = 3: j below 4; i = 2: below 3; i = 1: below 2.
    expect(shuffled(list, scripted([0, 0, 0]))).toEqual(['b', 'c', 'd', 'a']);
    expect(shuffled(list, scripted([3, 2, 1]))).toEqual(['a', 'b', 'c', 'd']);
    expect(shuffled(list, scripted([1, 1, 0]))).toEqual(['c', 'a', 'd', 'b']);
    expect(list).toEqual(['a', 'b', 'c', 'd']);
  });

  it('leaves short lists alone without drawing', () => {
    expect(shuffled([], scripted([]))).toEqual([]);
    expect(shuffled(['x'], scripted([]))).toEqual(['x']);
  });

  it('puts every entry in every place about equally often', () => {
    const runs = 24_000;
    const seen = Array.from({ length: 4 }, () => new Array(4).fill(0));
    for (let r = 0; r < runs; r++) shuffled([0, 1, 2, 3]).forEach((v, place) => seen[v][place]++);
    const expected = runs / 4;
    const chi2 = seen.flat().reduce((s, c) => s + (c - expected) ** 2 / expected, 0);
    expect(chi2).toBeLessThan(50); // 9 degrees of freedom; p far below 1e-6 at 50
  });
});

describe('parseList', () => {
  it.each([
    ['Anna, Bohdan; Olena', ['Anna', 'Bohdan', 'Olena']],
    ['Anna\nBohdan\nOlena', ['Anna', 'Bohdan', 'Olena']],
    ['  Anna \r\n\n Bohdan ;; Olena,\n', ['Anna', 'Bohdan', 'Olena']],
    ['Anna, Anna', ['Anna', 'Anna']],
    ['Olena Kovalenko; Ivan', ['Olena Kovalenko', 'Ivan']],
    ['\n , ; \t\n', []],
    ['', []],
  ])('%j', (text, entries) => {
    expect(parseList(text)).toEqual(entries);
  });
});

describe('drawNumbers', () => {
  const form = (/** @type {Partial<Parameters<typeof drawNumbers>[0]>} */ f) => ({
    min: 1, max: 6, count: 1, unique: false, sorted: false, ...f,
  });

  it('draws lo + uniform below the size, for ranges typed either way round', () => {
    expect(drawNumbers(form({ min: 10, max: 1 }), scripted([0]))).toEqual([1]);
    expect(drawNumbers(form({ min: 10, max: 1 }), scripted([9]))).toEqual([10]);
    expect(drawNumbers(form({ min: -3, max: 3, count: 3 }), scripted([0, 6, 3]))).toEqual([-3, 3, 0]);
    expect(drawNumbers(form({ min: 0, max: 0, count: 4 }), scripted([TOP, 5, 0, 1]))).toEqual([0, 0, 0, 0]);
  });

  it('skips values already drawn when repeats are off', () => {
    // 1..3: 0 → 1, 0 again (skipped), 2 → 3, 1 → 2.
    expect(drawNumbers(form({ max: 3, count: 3, unique: true }), scripted([0, 0, 2, 1]))).toEqual([1, 3, 2]);
    const all = drawNumbers(form({ count: 6, unique: true }));
    expect([...(all ?? [])].sort()).toEqual([1, 2, 3, 4, 5, 6]);
  });

  it('refuses more numbers than the range holds without repeats, or a range with no whole number', () => {
    expect(drawNumbers(form({ count: 7, unique: true }), scripted([]))).toBeNull();
    expect(drawNumbers(form({ min: 1.2, max: 1.8 }), scripted([]))).toBeNull();
    expect(drawNumbers(form({ count: 7, unique: false }))).toHaveLength(7);
  });

  it('sorts by value, not as text', () => {
    expect(drawNumbers(form({ min: -5, max: 20, count: 3, sorted: true }), scripted([8, 0, 25]))).toEqual([-5, 3, 20]);
  });

  it('keeps fractional ends inside what was typed', () => {
    expect(drawNumbers(form({ min: 1.5, max: 4 }), scripted([0]))).toEqual([2]);
    expect(drawNumbers(form({ min: 1.5, max: 4.9 }), scripted([2]))).toEqual([4]);
  });

  it('draws up to 1000 different numbers from a range of exactly 1000', () => {
    const all = drawNumbers(form({ min: 1, max: 1000, count: 1000, unique: true }));
    expect(new Set(all).size).toBe(1000);
  });
});

describe('dice, coins and teams', () => {
  it('rolls 1..sides and tosses heads for 1', () => {
    expect(rollDice(3, 6, scripted([0, 5, 2]))).toEqual([1, 6, 3]);
    expect(rollDice(2, 20, scripted([19, 4]))).toEqual([20, 5]);
    expect(tossCoins(3, scripted([1, 0, 1]))).toEqual([true, false, true]);
  });

  it.each([
    // entries, teams, dealt
    [['a', 'b', 'c', 'd', 'e'], 2, [['a', 'c', 'e'], ['b', 'd']]],
    [['a', 'b', 'c', 'd'], 10, [['a'], ['b'], ['c'], ['d']]],
    [['a', 'b', 'c', 'd', 'e', 'f', 'g'], 3, [['a', 'd', 'g'], ['b', 'e'], ['c', 'f']]],
  ])('deals %j into %d teams', (entries, teams, dealt) => {
    expect(dealTeams(entries, teams)).toEqual(dealt);
  });
});
