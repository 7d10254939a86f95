// Fair random draws for the random tools screen: a uniform integer from the system's
// cryptographic generator without modulo bias, Fisher–Yates shuffling, list parsing and the
// draws of each mode. No DOM and no Math.random; every draw asks the source anew (nothing is
// seeded or buffered), and tests hand in a scripted source instead of the system's.

/**
 * Fills an array of unsigned 32-bit values with random bits.
 * @typedef {(values: Uint32Array) => void} RandomFill
 */

/** The system's cryptographic generator (one call per value drawn). @type {RandomFill} */
export const cryptoFill = (values) => {
  globalThis.crypto.getRandomValues(values);
};

const TWO_32 = 2 ** 32;

/**
 * A uniform integer in 0..n-1, for n from 1 to 2^32. Values at or above the largest
 * multiple of n that fits in 32 bits are thrown away and drawn again, so every result is
 * equally likely (plain `value % n` would favour the small results).
 * @param {number} n
 * @param {RandomFill} [fill]
 */
export function uniformBelow(n, fill = cryptoFill) {
  if (!Number.isInteger(n) || n < 1 || n > TWO_32) throw new RangeError(`uniformBelow: ${n} is not in 1..2^32`);
  const limit = Math.floor(TWO_32 / n) * n;
  const cell = new Uint32Array(1);
  do fill(cell);
  while (cell[0] >= limit);
  return cell[0] % n;
}

/**
 * A shuffled copy of a list (Fisher–Yates, from the last index down); the list given is
 * not changed.
 * @template T
 * @param {readonly T[]} list
 * @param {RandomFill} [fill]
 * @returns {T[]}
 */
export function shuffled(list, fill = cryptoFill) {
  const out = [...list];
  for (let i = out.length - 1; i >= 1; i--) {
    const j = uniformBelow(i + 1, fill);
    [out[i], out[j]] = [out[j], out[i]];
  }
  return out;
}

/**
 * The entries of a list typed by the user: cut at line feeds, commas and semicolons,
 * trimmed, empty pieces dropped; order and repeats stay.
 * @param {string} text
 */
export function parseList(text) {
  return String(text ?? '')
    .split(/[\n,;]/)
    .map((s) => s.trim())
    .filter((s) => s !== '');
}

/**
 * Whole numbers from a range typed in either order. Fractional ends are pulled inwards
 * (From 1.5 To 4 draws from 2..4), since the draw is for whole numbers and must stay
 * inside what was typed. Returns null when a draw without repeats asks for more numbers
 * than the range holds, or when the range holds no whole number at all.
 * @param {{ min: number, max: number, count: number, unique: boolean, sorted: boolean }} form
 * @param {RandomFill} [fill]
 * @returns {number[] | null}
 */
export function drawNumbers(form, fill = cryptoFill) {
  const lo = Math.ceil(Math.min(Number(form.min), Number(form.max)));
  const hi = Math.floor(Math.max(Number(form.min), Number(form.max)));
  const count = Math.max(1, Math.floor(Number(form.count) || 1));
  if (!Number.isFinite(lo) || !Number.isFinite(hi) || hi < lo) return null;
  const size = hi - lo + 1;
  if (form.unique && count > size) return null;
  /** @type {number[]} */
  const values = [];
  if (form.unique) {
    // At most 1000 values are asked for, so redrawing the ones already taken stays cheap
    // even when the range is nearly exhausted.
    const taken = new Set();
    while (values.length < count) {
      const v = lo + uniformBelow(size, fill);
      if (taken.has(v)) continue;
      taken.add(v);
      values.push(v);
    }
  } else {
    for (let i = 0; i < count; i++) values.push(lo + uniformBelow(size, fill));
  }
  if (form.sorted) values.sort((a, b) => a - b);
  return values;
}

/**
 * Rolls dice: each value 1..sides.
 * @param {number} dice
 * @param {number} sides
 * @param {RandomFill} [fill]
 */
export function rollDice(dice, sides, fill = cryptoFill) {
  return Array.from({ length: dice }, () => 1 + uniformBelow(sides, fill));
}

/**
 * Tosses coins: true is heads.
 * @param {number} coins
 * @param {RandomFill} [fill]
 */
export function tossCoins(coins, fill = cryptoFill) {
  return Array.from({ length: coins }, () => uniformBelow(2, fill) === 1);
}

/**
 * Deals entries (already shuffled) into min(teams, entries) teams: entry k goes to team
 * k mod t, so sizes differ by at most one and the first teams get the larger share.
 * @template T
 * @param {readonly T[]} entries
 * @param {number} teams
 * @returns {T[][]}
 */
export function dealTeams(entries, teams) {
  const t = Math.max(1, Math.min(Math.floor(teams), entries.length));
  /** @type {T[][]} */
  const out = Array.from({ length: t }, () => []);
  entries.forEach((e, k) => out[k % t].push(e));
  return out;
}

/** Faces of a six-sided die, U+2680..U+2685 for 1..6. */
export const DIE_FACES = ['⚀', '⚁', '⚂', '⚃', '⚄', '⚅'];
