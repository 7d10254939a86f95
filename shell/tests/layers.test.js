// The page's rooms point one way: base (constants, texts, theme) < platform < model < ui <
// screens < frame < app. A module may import its own room and the rooms below it only.
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { describe, expect, it } from 'vitest';

const SHELL = resolve(import.meta.dirname, '..');

/** The room of a module path relative to shell/, as its rank from the bottom. */
const RANKS = [
  ['base', /^(config|texts|theme)\.js$|^lang\//],
  ['platform', /^platform\//],
  ['model', /^model\//],
  ['ui', /^ui\//],
  ['screens', /^screens\//],
  ['frame', /^frame\.js$/],
  ['app', /^app\.js$/],
];

/** @param {string} path */
function rankOf(path) {
  const i = RANKS.findIndex(([, re]) => /** @type {RegExp} */ (re).test(path));
  if (i === -1) throw new Error(`module outside every room: ${path}`);
  return i;
}

/** @param {string} dir @returns {string[]} */
function modules(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const p = join(dir, e.name);
    if (e.isDirectory()) return e.name === 'tests' || e.name === 'public' ? [] : modules(p);
    return e.name.endsWith('.js') ? [p] : [];
  });
}

/** Relative imports of a module's source (static and dynamic). @param {string} file */
function importsOf(file) {
  const src = readFileSync(file, 'utf8');
  return [...src.matchAll(/(?:^import\s[^'"]*|^export\s[^'"]*from\s|import\()\s*['"](\.{1,2}\/[^'"]+)['"]/gm)].map((m) => m[1]);
}

describe('page layers', () => {
  it('every relative import points to the same room or a room below', () => {
    const upward = [];
    for (const file of modules(SHELL)) {
      const from = relative(SHELL, file);
      for (const spec of importsOf(file)) {
        const to = relative(SHELL, resolve(dirname(file), spec));
        if (rankOf(to) > rankOf(from)) upward.push(`${from} → ${to}`);
      }
    }
    expect(upward).toEqual([]);
  });

  it('finds an upward import when there is one', () => {
    // The checker itself: a ui module importing a screen is caught.
    expect(rankOf('screens/nick.js')).toBeGreaterThan(rankOf('ui/results.js'));
    expect(() => rankOf('stray.js')).toThrow(/outside every room/);
  });
});
