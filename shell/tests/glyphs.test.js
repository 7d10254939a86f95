// Every character the page's sources can show must have a glyph in a font of a stock Linux
// desktop as tools/bootstrap sets it up (DejaVu, the URW fonts, Noto Color Emoji); a missing
// glyph draws as an empty box. Symbols without one are drawn as inline icons (ui/icons.js).
// The fonts are asked through fontconfig, the library the browser and the desktop window
// use to find them.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { describe, expect, it } from 'vitest';

const SHELL = resolve(import.meta.dirname, '..');

/** The page's source files: modules, texts, markup and styles (tests excluded). */
function sources(dir = SHELL) {
  /** @type {string[]} */
  const files = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) {
      if (entry.name !== 'tests' && entry.name !== 'public') files.push(...sources(path));
    } else if (/\.(js|html|css)$/.test(entry.name)) {
      files.push(path);
    }
  }
  return files;
}

/** Every code point some installed font covers, as [first, last] ranges. */
function coveredRanges() {
  const text = execFileSync('fc-list', ['--format', '%{charset}\\n'], { encoding: 'utf8' });
  return text
    .split(/\s+/)
    .filter(Boolean)
    .map((r) => r.split('-').map((h) => parseInt(h, 16)))
    .map(([first, last]) => [first, last ?? first]);
}

/** Characters no installed font covers. @param {string[]} chars */
function withoutGlyph(chars) {
  const ranges = coveredRanges();
  return chars.filter((c) => {
    const cp = /** @type {number} */ (c.codePointAt(0));
    return !ranges.some(([first, last]) => cp >= first && cp <= last);
  });
}

describe('glyphs', () => {
  it('a glyph-less symbol is found (the check can fail)', () => {
    // U+29C9 TWO JOINED SQUARES, the history's old copy symbol, has no font here.
    expect(withoutGlyph(['⧉', 'a'])).toEqual(['⧉']);
  });

  it('every character outside ASCII in the page has a font that draws it', () => {
    const chars = new Set();
    for (const file of sources()) {
      for (const c of readFileSync(file, 'utf8')) {
        const cp = /** @type {number} */ (c.codePointAt(0));
        // Variation selectors and joiners only pick a form of the character before them.
        if (cp > 0x7f && !(cp >= 0xfe00 && cp <= 0xfe0f) && cp !== 0x200d) chars.add(c);
      }
    }
    expect(chars.size).toBeGreaterThan(0);
    expect(withoutGlyph([...chars].sort())).toEqual([]);
  });
});
