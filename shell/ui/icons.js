// Small inline icons for symbols that the fonts of a stock Linux desktop do not draw (a
// missing glyph shows as an empty box). Each icon is a 16 × 16 outline in the current text
// colour, hidden from screen readers: the button that holds it carries the name.

const SVG = 'http://www.w3.org/2000/svg';

/** Path data on a 16 × 16 grid, stroked with the text colour. */
const PATHS = /** @type {const} */ ({
  copy: ['M5.5 5.5h8v8h-8z', 'M10.5 3.5v-1h-8v8h1'],
  close: ['M4 4l8 8', 'M12 4l-8 8'],
  eye: ['M1.5 8s2.5-4.5 6.5-4.5 6.5 4.5 6.5 4.5-2.5 4.5-6.5 4.5S1.5 8 1.5 8z', 'M8 6a2 2 0 1 0 0 4a2 2 0 1 0 0-4z'],
  eyeOff: ['M1.5 8s2.5-4.5 6.5-4.5 6.5 4.5 6.5 4.5-2.5 4.5-6.5 4.5S1.5 8 1.5 8z', 'M2.5 13.5l11-11'],
  play: ['M5 3.5v9l7-4.5z'],
  stop: ['M4.5 4.5h7v7h-7z'],
  shield: ['M8 1.5l5.5 2v4c0 3.5-2.5 6-5.5 7-3-1-5.5-3.5-5.5-7v-4z'],
  swap: ['M3 5.5h9.5', 'M10 3l2.5 2.5L10 8', 'M13 10.5H3.5', 'M6 8l-2.5 2.5L6 13'],
});

/** @typedef {keyof typeof PATHS} IconName */

/**
 * An inline SVG icon.
 * @param {IconName} name
 * @returns {SVGSVGElement}
 */
export function icon(name) {
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('viewBox', '0 0 16 16');
  svg.setAttribute('width', '16');
  svg.setAttribute('height', '16');
  svg.setAttribute('aria-hidden', 'true');
  svg.setAttribute('focusable', 'false');
  svg.setAttribute('class', `icon-svg icon-${name}`);
  for (const d of PATHS[name]) {
    const path = document.createElementNS(SVG, 'path');
    path.setAttribute('d', d);
    svg.appendChild(path);
  }
  return svg;
}
