// The product logo, defined once: the page draws it inline (in the current text colour) and
// the build rasterises the same shapes into the PNG and ICO icons.
//
// A 120 × 120 drawing: a rounded square outline (corner radius 28, stroke 12, round caps)
// left open at its top-right corner, a pink dot in that gap, and a pink four-pointed star in
// the middle, scaled by 1.68 about the centre.

export const LOGO_SIZE = 120;
export const LOGO_PINK = '#FF5CA8';

/** Outline: the square from 14 to 106 (stroke centre line), open at the top-right corner. */
export const OUTLINE = {
  min: 14,
  max: 106,
  radius: 28,
  stroke: 12,
  /** The open ends: on the top edge and on the right edge. */
  start: /** @type {[number, number]} */ ([72, 14]),
  end: /** @type {[number, number]} */ ([106, 48]),
};
export const OUTLINE_PATH = 'M72 14H42A28 28 0 0 0 14 42V78A28 28 0 0 0 42 106H78A28 28 0 0 0 106 78V48';

export const DOT = { cx: 101, cy: 19, r: 8 };

/** The star before scaling: outer points at radius 14, inner corners at radius 4.5. */
export const STAR_SCALE = 1.68;
const STAR_OUTER = 14;
const STAR_INNER = 4.5;

/**
 * The star's corners, unscaled, around the centre (60, 60).
 * @returns {[number, number][]}
 */
export function starPoints() {
  /** @type {[number, number][]} */
  const pts = [];
  for (let i = 0; i < 8; i++) {
    const angle = (Math.PI / 4) * i - Math.PI / 2;
    const r = i % 2 === 0 ? STAR_OUTER : STAR_INNER;
    pts.push([60 + r * Math.cos(angle), 60 + r * Math.sin(angle)]);
  }
  return pts;
}

const fmt = (/** @type {number} */ n) => String(Math.round(n * 100) / 100);
export const STAR_PATH = `M${starPoints()
  .map(([x, y]) => `${fmt(x)} ${fmt(y)}`)
  .join('L')}Z`;
export const STAR_TRANSFORM = `translate(60 60) scale(${STAR_SCALE}) translate(-60 -60)`;

/**
 * The logo as SVG text (for favicon.svg); the outline takes the given colour.
 * @param {string} outlineColour a CSS colour, e.g. "currentColor"
 * @param {string} [style] optional style sheet placed inside the drawing
 */
export function logoSvgText(outlineColour, style = '') {
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${LOGO_SIZE} ${LOGO_SIZE}" width="${LOGO_SIZE}" height="${LOGO_SIZE}">` +
    (style ? `<style>${style}</style>` : '') +
    `<path class="outline" d="${OUTLINE_PATH}" fill="none" stroke="${outlineColour}" stroke-width="${OUTLINE.stroke}" stroke-linecap="round"/>` +
    `<circle cx="${DOT.cx}" cy="${DOT.cy}" r="${DOT.r}" fill="${LOGO_PINK}"/>` +
    `<path d="${STAR_PATH}" transform="${STAR_TRANSFORM}" fill="${LOGO_PINK}"/>` +
    '</svg>'
  );
}

const SVG_NS = 'http://www.w3.org/2000/svg';

/**
 * The logo as an inline drawing in the current text colour.
 * @param {number} [size] pixels
 */
export function logoElement(size = 32) {
  /** @param {string} tag @param {Record<string, string | number>} attrs */
  const make = (tag, attrs) => {
    const el = document.createElementNS(SVG_NS, tag);
    for (const [k, v] of Object.entries(attrs)) el.setAttribute(k, String(v));
    return el;
  };
  const svg = make('svg', { viewBox: `0 0 ${LOGO_SIZE} ${LOGO_SIZE}`, width: size, height: size, class: 'logo', 'aria-hidden': 'true' });
  svg.append(
    make('path', { d: OUTLINE_PATH, fill: 'none', stroke: 'currentColor', 'stroke-width': OUTLINE.stroke, 'stroke-linecap': 'round' }),
    make('circle', { cx: DOT.cx, cy: DOT.cy, r: DOT.r, fill: LOGO_PINK }),
    make('path', { d: STAR_PATH, transform: STAR_TRANSFORM, fill: LOGO_PINK }),
  );
  return svg;
}
