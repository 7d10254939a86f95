// The page's rooms point one way: base (constants, texts, theme) < platform < model < ui <
// screens < routes < frame < app < main. A module may import its own room and the rooms
// below it only.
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
  ['routes', /^routes\.js$/],
  ['frame', /^frame\.js$/],
  ['app', /^app\.js$/],
  ['main', /^main\.js$/],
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

/** Relative imports of a module's source text (static and dynamic). @param {string} src */
function importsIn(src) {
  return [...src.matchAll(/(?:^import\s[^'"]*|^export\s[^'"]*from\s|import\()\s*['"](\.{1,2}\/[^'"]+)['"]/gm)].map((m) => m[1]);
}

/**
 * The imports of a module (path relative to shell/, its source) that point to a higher room.
 * @param {string} from
 * @param {string} src
 */
function upwardImports(from, src) {
  return importsIn(src)
    .map((spec) => relative(SHELL, resolve(SHELL, dirname(from), spec)))
    .filter((to) => rankOf(to) > rankOf(from))
    .map((to) => `${from} → ${to}`);
}

describe('page layers', () => {
  it('every relative import points to the same room or a room below', () => {
    const upward = modules(SHELL).flatMap((file) => upwardImports(relative(SHELL, file), readFileSync(file, 'utf8')));
    expect(upward).toEqual([]);
  });

  it('finds an upward import when there is one, in every form an import is written', () => {
    // The checker itself, on sources written for it: a ui module importing a screen is
    // caught whether the import is static, re-exported or dynamic; imports of its own room,
    // of lower rooms and of packages are not.
    const src = [
      "import { buildElement } from './element.js';",
      "import { appState } from '../model/state.js';",
      "import nick from '../screens/nick.js';",
      "export { SCREENS } from '../screens/index.js';",
      "const frame = await import('../frame.js');",
      "import { chromium } from 'playwright-core';",
      "// import { x } from '../app.js'; (a comment in the middle of a line is no import)",
    ].join('\n');
    expect(upwardImports('ui/results.js', src)).toEqual([
      'ui/results.js → screens/nick.js',
      'ui/results.js → screens/index.js',
      'ui/results.js → frame.js',
    ]);
    expect(() => rankOf('stray.js')).toThrow(/outside every room/);
  });
});
