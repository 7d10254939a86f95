// The colour sets at the top of the style sheet: every colour used for text keeps 4.5:1 (WCAG
// AA for normal text) against every surface it is drawn on, in the light set, the dark set and
// the dark set's copy for a dark system, and that copy is the dark set itself.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';

const CSS = readFileSync(resolve(import.meta.dirname, '..', 'style.css'), 'utf8');

/**
 * The colour variables of the first rule block that follows the given selector.
 * @param {string} selector
 * @returns {Record<string, string>}
 */
function colourSet(selector) {
  const start = CSS.indexOf(`${selector} {`);
  if (start < 0) throw new Error(`no ${selector} block`);
  const body = CSS.slice(start, CSS.indexOf('}', start));
  return Object.fromEntries([...body.matchAll(/--([\w-]+):\s*(#[0-9a-f]{3,6})\s*;/gi)].map((m) => [m[1], m[2].toLowerCase()]));
}

/** Relative luminance of a #rgb or #rrggbb colour. @param {string} hex */
function luminance(hex) {
  const h = hex.length === 4 ? [...hex.slice(1)].map((c) => c + c).join('') : hex.slice(1);
  const [r, g, b] = [0, 2, 4].map((i) => {
    const v = parseInt(h.slice(i, i + 2), 16) / 255;
    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

/** @param {string} a @param {string} b */
function contrast(a, b) {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

const SETS = {
  light: colourSet(':root'),
  dark: colourSet(":root[data-theme='dark']"),
  'dark system': colourSet(":root:not([data-theme='light'])"),
};
const TEXT = ['text', 'muted', 'accent', 'accent-2', 'danger', 'ok', 'level1', 'level2'];
const SURFACES = ['bg', 'panel', 'chip', 'side', 'warn-bg'];

describe('theme colours', () => {
  it('the dark system copy is the dark set', () => {
    expect(SETS['dark system']).toEqual(SETS.dark);
    expect(Object.keys(SETS.dark).sort()).toEqual(Object.keys(SETS.light).sort());
  });

  it.each(Object.keys(SETS))('%s: text colours keep 4.5:1 on every surface, and so does the text on accent and danger', (name) => {
    const set = SETS[/** @type {keyof typeof SETS} */ (name)];
    const pairs = [
      ...TEXT.flatMap((fg) => SURFACES.map((bg) => [fg, bg])),
      ['accent-text', 'accent'],
      ['accent-text', 'danger'],
    ];
    const low = pairs
      .map(([fg, bg]) => [fg, bg, contrast(set[fg], set[bg])])
      .filter(([, , ratio]) => !(Number(ratio) >= 4.5))
      .map(([fg, bg, ratio]) => `${fg} on ${bg}: ${Number(ratio).toFixed(2)}`);
    expect(low).toEqual([]);
  });

  it('measures contrast as WCAG does', () => {
    expect(contrast('#000', '#fff')).toBeCloseTo(21, 5);
    expect(contrast('#777777', '#ffffff')).toBeCloseTo(4.48, 2);
  });
});
