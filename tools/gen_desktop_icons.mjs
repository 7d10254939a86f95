#!/usr/bin/env node
// Draws the desktop program's icon into a hicolor icon theme folder, one PNG per size,
// rendered at each size from the logo's shapes (not scaled down from one big image, so
// the small sizes stay sharp).
// Usage: gen_desktop_icons.mjs THEME_DIR ICON_NAME
//   writes THEME_DIR/<n>x<n>/apps/ICON_NAME.png for every size below
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { encodePng, renderIcon } from './icons.js';

// The sizes desktops ask the hicolor theme for (menus, docks, launchers, software centres).
const SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512];
// The site's icons: light outline on the rounded dark square; the smallest sizes give the
// drawing more of the square, as the favicons do, so the star stays legible.
const INK = '#e8eaf2';
const lookFor = (/** @type {number} */ size) =>
  /** @type {const} */ ({ background: 'rounded', logoShare: size <= 32 ? 0.92 : 0.78, ink: INK });

const [themeDir, iconName] = process.argv.slice(2);
if (!themeDir || !iconName) {
  console.error('usage: gen_desktop_icons.mjs THEME_DIR ICON_NAME');
  process.exit(2);
}
for (const size of SIZES) {
  const dir = join(themeDir, `${size}x${size}`, 'apps');
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, `${iconName}.png`), encodePng(renderIcon(size, lookFor(size)), size));
}
