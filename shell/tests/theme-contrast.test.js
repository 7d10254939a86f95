// The colour sets at the top of the style sheet (each variable written once as
// light-dark(light, dark)): every colour used for text keeps 4.5:1 (WCAG AA for normal text)
// against every surface it is drawn on, in the light set and in the dark set.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';

const CSS = readFileSync(resolve(import.meta.dirname, '..', 'style.css'), 'utf8');

/**
 * The colour variables of the root block, each written as light-dark(light, dark), as two
 * sets; a colour written plainly belongs to both.
 * @returns {{ light: Record<string, string>, dark: Record<string, string> }}
 */
function colourSets() {
  const start = CSS.indexOf(':root {');
  if (start < 0) throw new Error('no :root block');
  const body = CSS.slice(start, CSS.indexOf('}', start));
  /** @type {{ light: Record<string, string>, dark: Record<string, string> }} */
  const sets = { light: {}, dark: {} };
  for (const m of body.matchAll(/--([\w-]+):\s*(?:light-dark\(\s*(#[0-9a-f]{3,6})\s*,\s*(#[0-9a-f]{3,6})\s*\)|(#[0-9a-f]{3,6}))\s*;/gi)) {
    sets.light[m[1]] = (m[2] ?? m[4]).toLowerCase();
    sets.dark[m[1]] = (m[3] ?? m[4]).toLowerCase();
  }
  return sets;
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

const SETS = colourSets();
const TEXT = ['text', 'muted', 'accent', 'accent-2', 'danger', 'ok', 'level1', 'level2'];
const SURFACES = ['bg', 'panel', 'chip', 'side', 'warn-bg'];

describe('theme colours', () => {
  it('reads both sets, and every colour the text rules below need is in them', () => {
    for (const name of [...TEXT, ...SURFACES, 'accent-text']) {
      expect(SETS.light[name], name).toMatch(/^#/);
      expect(SETS.dark[name], name).toMatch(/^#/);
    }
    // Only the root block sets colours: the theme blocks choose a set and nothing else.
    const themed = [...CSS.matchAll(/:root\[data-theme='(?:light|dark)'\]\s*\{([^}]*)\}/g)].map((m) => m[1].trim());
    expect(themed).toEqual(['color-scheme: light;', 'color-scheme: dark;']);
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
