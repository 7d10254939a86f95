// Build step: the PNG and ICO icons, rasterised from the logo's own shapes (logo.js) with
// 4 × 4 samples per pixel, and favicon.svg. Runs in node inside the Vite build.

import { deflateSync } from 'node:zlib';
import { DOT, LOGO_PINK, LOGO_SIZE, OUTLINE, STAR_SCALE, logoSvgText, starPoints } from '../shell/ui/logo.js';

const DARK_BG = '#161A22';
const LIGHT_INK = '#e8eaf2';
const DARK_INK = '#171a24';
const SAMPLES = 4;

/** @param {string} hex "#rrggbb" @returns {[number, number, number]} */
function rgb(hex) {
  const n = parseInt(hex.slice(1), 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

const STAR = starPoints().map(([x, y]) => [60 + (x - 60) * STAR_SCALE, 60 + (y - 60) * STAR_SCALE]);

const STAR_REACH = Math.max(...STAR.map(([x, y]) => Math.max(Math.abs(x - 60), Math.abs(y - 60))));

/** @param {number} x @param {number} y */
const len = (x, y) => Math.sqrt(x * x + y * y);

/** @param {number} x @param {number} y */
function inStar(x, y) {
  if (Math.abs(x - 60) > STAR_REACH || Math.abs(y - 60) > STAR_REACH) return false;
  let inside = false;
  for (let i = 0, j = STAR.length - 1; i < STAR.length; j = i++) {
    const [xi, yi] = STAR[i];
    const [xj, yj] = STAR[j];
    if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

/** Whether a point of the 120-unit drawing lies on the outline stroke. @param {number} x @param {number} y */
function onOutline(x, y) {
  const half = OUTLINE.stroke / 2;
  const [sx, sy] = OUTLINE.start;
  const [ex, ey] = OUTLINE.end;
  // The open top-right corner: only the round caps of the two ends reach into it.
  if (x > sx && y < ey) return len(x - sx, y - sy) <= half || len(x - ex, y - ey) <= half;
  const c = (OUTLINE.min + OUTLINE.max) / 2;
  const inner = (OUTLINE.max - OUTLINE.min) / 2 - OUTLINE.radius;
  const qx = Math.abs(x - c) - inner;
  const qy = Math.abs(y - c) - inner;
  const sd = len(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - OUTLINE.radius;
  return Math.abs(sd) <= half;
}

/** @param {number} x @param {number} y */
const onPink = (x, y) => len(x - DOT.cx, y - DOT.cy) <= DOT.r || inStar(x, y);

/**
 * Renders one square icon as RGBA bytes.
 * @param {number} size pixels per side
 * @param {{ background: 'none' | 'rounded' | 'full', logoShare: number, ink: string }} look
 *   logoShare: the part of the side that the 120-unit drawing spans
 */
export function renderIcon(size, look) {
  const px = new Uint8Array(size * size * 4);
  const bg = rgb(DARK_BG);
  const ink = rgb(look.ink);
  const pink = rgb(LOGO_PINK);
  const span = size * look.logoShare;
  const offset = (size - span) / 2;
  const radius = size * 0.22;
  for (let py = 0; py < size; py++) {
    for (let pxi = 0; pxi < size; pxi++) {
      let r = 0, g = 0, b = 0, a = 0;
      for (let sy = 0; sy < SAMPLES; sy++) {
        for (let sx = 0; sx < SAMPLES; sx++) {
          const X = pxi + (sx + 0.5) / SAMPLES;
          const Y = py + (sy + 0.5) / SAMPLES;
          const lx = ((X - offset) / span) * LOGO_SIZE;
          const ly = ((Y - offset) / span) * LOGO_SIZE;
          /** @type {[number, number, number] | null} */
          let colour = null;
          if (onPink(lx, ly)) colour = pink;
          else if (onOutline(lx, ly)) colour = ink;
          else if (look.background === 'full') colour = bg;
          else if (look.background === 'rounded') {
            const qx = Math.abs(X - size / 2) - (size / 2 - radius);
            const qy = Math.abs(Y - size / 2) - (size / 2 - radius);
            if (len(Math.max(qx, 0), Math.max(qy, 0)) <= radius) colour = bg;
          }
          if (colour) {
            r += colour[0];
            g += colour[1];
            b += colour[2];
            a += 1;
          }
        }
      }
      const i = (py * size + pxi) * 4;
      if (a > 0) {
        px[i] = Math.round(r / a);
        px[i + 1] = Math.round(g / a);
        px[i + 2] = Math.round(b / a);
        px[i + 3] = Math.round((a / (SAMPLES * SAMPLES)) * 255);
      }
    }
  }
  return px;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

/** @param {Uint8Array} bytes */
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

/** @param {string} type @param {Uint8Array} data */
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  Buffer.from(data).copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

/**
 * Encodes RGBA bytes as a PNG file.
 * @param {Uint8Array} rgba
 * @param {number} size
 */
export function encodePng(rgba, size) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; // bits per channel
  header[9] = 6; // RGBA
  const rows = Buffer.alloc((size * 4 + 1) * size);
  for (let y = 0; y < size; y++) {
    rows[y * (size * 4 + 1)] = 0; // no filter
    Buffer.from(rgba.buffer, rgba.byteOffset + y * size * 4, size * 4).copy(rows, y * (size * 4 + 1) + 1);
  }
  return Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows, { level: 9 })),
    chunk('IEND', new Uint8Array(0)),
  ]);
}

/**
 * An ICO file holding PNG images.
 * @param {{ size: number, png: Buffer }[]} images
 */
export function encodeIco(images) {
  const head = Buffer.alloc(6 + 16 * images.length);
  head.writeUInt16LE(0, 0);
  head.writeUInt16LE(1, 2); // icon
  head.writeUInt16LE(images.length, 4);
  let offset = head.length;
  images.forEach(({ size, png }, i) => {
    const e = 6 + 16 * i;
    head[e] = size >= 256 ? 0 : size;
    head[e + 1] = size >= 256 ? 0 : size;
    head.writeUInt16LE(1, e + 4); // planes
    head.writeUInt16LE(32, e + 6); // bits per pixel
    head.writeUInt32LE(png.length, e + 8);
    head.writeUInt32LE(offset, e + 12);
    offset += png.length;
  });
  return Buffer.concat([head, ...images.map((i) => i.png)]);
}

/** Every icon file of the site, by file name. */
export function iconFiles() {
  const appLook = /** @type {const} */ ({ background: 'rounded', logoShare: 0.78, ink: LIGHT_INK });
  /** @param {number} size @param {Parameters<typeof renderIcon>[1]} look */
  const png = (size, look) => encodePng(renderIcon(size, look), size);
  const favicon = [16, 32, 48].map((size) => ({ size, png: png(size, { background: 'rounded', logoShare: 0.92, ink: LIGHT_INK }) }));
  return {
    'favicon.ico': encodeIco(favicon),
    'favicon.svg': Buffer.from(
      logoSvgText(DARK_INK, `@media (prefers-color-scheme: dark) { .outline { stroke: ${LIGHT_INK}; } }`),
    ),
    'apple-touch-icon.png': png(180, { background: 'full', logoShare: 0.72, ink: LIGHT_INK }),
    'icon-192.png': png(192, appLook),
    'icon-512.png': png(512, appLook),
    // Maskable icons keep their drawing inside the central safe circle (80 % of the side).
    'icon-maskable-512.png': png(512, { background: 'full', logoShare: 0.56, ink: LIGHT_INK }),
  };
}

/** Vite plugin: emits the icons at the root of the build. @returns {import('vite').Plugin} */
export function iconsPlugin() {
  return {
    name: 'ravn-icons',
    apply: 'build',
    generateBundle() {
      for (const [fileName, source] of Object.entries(iconFiles())) {
        this.emitFile({ type: 'asset', fileName, source });
      }
    },
  };
}
