// Drawing a QR module matrix: the SVG document (one path of horizontal runs), the PNG image
// at 12 pixels a module, the saved files' names, and the check that the two colours leave a
// code that phone cameras can read. Everything but the PNG is plain text work.

import { stampedFileName } from '../model/file-names.js';

/** Light modules on every side, as the standard asks for the finder to be found. */
export const QUIET_ZONE = 4;
/** PNG pixels per module. */
export const PNG_SCALE = 12;

/**
 * The matrix answer of the core: `size` modules a side, `rows` of "0"/"1" characters from
 * the top, dark "1".
 * @typedef {{ size: number, rows: string[] }} QrMatrix
 */

/**
 * The path data of the dark modules: for each run of dark modules in a row, "M x y h r v1
 * h-r z" in the quiet-zone-shifted coordinates (M4 4h7v1h-7z for the top finder row).
 * @param {readonly string[]} rows
 */
export function qrPathData(rows) {
  let d = '';
  rows.forEach((row, y) => {
    let x = 0;
    while (x < row.length) {
      if (row[x] !== '1') {
        x++;
        continue;
      }
      const start = x;
      while (x < row.length && row[x] === '1') x++;
      const r = x - start;
      d += `M${start + QUIET_ZONE} ${y + QUIET_ZONE}h${r}v1h-${r}z`;
    }
  });
  return d;
}

/**
 * The SVG document of a matrix: a background square of (size + 8) modules and one path.
 * The same text is shown on screen and saved as the .svg file.
 * @param {QrMatrix} matrix
 * @param {string} fg dark colour, "#rrggbb"
 * @param {string} bg light colour, "#rrggbb"
 */
export function qrSvgText(matrix, fg, bg) {
  const n = matrix.size + 2 * QUIET_ZONE;
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${n} ${n}" shape-rendering="crispEdges">` +
    `<rect width="${n}" height="${n}" fill="${colour(bg, '#ffffff')}"/>` +
    `<path fill="${colour(fg, '#000000')}" d="${qrPathData(matrix.rows)}"/></svg>`
  );
}

/**
 * A colour as it may go into markup: "#rrggbb" (any case) as given, anything else the
 * fallback (the record could have been edited by hand).
 * @param {string} value
 * @param {string} fallback
 */
function colour(value, fallback) {
  return /^#[0-9a-f]{6}$/i.test(String(value)) ? String(value) : fallback;
}

/**
 * Side of the PNG image in pixels: (size + 8) × 12, 348 for a version-1 code.
 * @param {number} size
 */
export function qrPngSide(size) {
  return (size + 2 * QUIET_ZONE) * PNG_SCALE;
}

/**
 * Draws the matrix on a new canvas at 12 pixels a module, quiet zone included.
 * @param {QrMatrix} matrix
 * @param {string} fg
 * @param {string} bg
 */
export function qrCanvas(matrix, fg, bg) {
  const side = qrPngSide(matrix.size);
  const canvas = document.createElement('canvas');
  canvas.width = side;
  canvas.height = side;
  const ctx = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d'));
  ctx.fillStyle = colour(bg, '#ffffff');
  ctx.fillRect(0, 0, side, side);
  ctx.fillStyle = colour(fg, '#000000');
  matrix.rows.forEach((row, y) => {
    for (let x = 0; x < row.length; x++) {
      if (row[x] === '1') ctx.fillRect((x + QUIET_ZONE) * PNG_SCALE, (y + QUIET_ZONE) * PNG_SCALE, PNG_SCALE, PNG_SCALE);
    }
  });
  return canvas;
}

/**
 * The PNG file of a matrix. Rejects when the browser cannot encode the canvas.
 * @param {QrMatrix} matrix
 * @param {string} fg
 * @param {string} bg
 * @returns {Promise<Blob>}
 */
export function qrPngBlob(matrix, fg, bg) {
  const canvas = qrCanvas(matrix, fg, bg);
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('PNG encoding failed'))), 'image/png');
  });
}

/**
 * "qr-" + the UTC time as year-month-day-hour-minute-second + "." + extension.
 * @param {Date} now
 * @param {string} ext "png" or "svg"
 */
export function qrFileName(now, ext) {
  return stampedFileName('qr', now, ext);
}

/**
 * Relative luminance of an sRGB colour "#rrggbb" (WCAG 2 definition), 0 for black to 1
 * for white; null for anything else.
 * @param {string} hex
 */
export function relativeLuminance(hex) {
  const m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(String(hex));
  if (!m) return null;
  const [r, g, b] = m.slice(1).map((h) => {
    const c = parseInt(h, 16) / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

/**
 * Contrast ratio of two colours, 1 (same) to 21 (black on white); null when one is not
 * "#rrggbb".
 * @param {string} a
 * @param {string} b
 */
export function contrastRatio(a, b) {
  const la = relativeLuminance(a);
  const lb = relativeLuminance(b);
  if (la === null || lb === null) return null;
  return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
}

/**
 * Below this ratio the colours are too close for the code to be read reliably. 3:1 is the
 * contrast that WCAG asks of graphics a person must make out, and camera readers, which
 * turn the picture into black and white at one threshold, start to miss modules of
 * printed or on-screen codes in the same region (a mid grey on white is about 4:1, light
 * grey on white about 1.5:1).
 */
export const MIN_CONTRAST = 3;

/**
 * What is wrong with a pair of colours for a QR code: "low" when their contrast is below
 * MIN_CONTRAST, "inverted" when the dark modules are lighter than the background (many
 * readers look only for dark-on-light codes), or null when the pair is fine. Low contrast
 * is named first: an inverted pair that is also too close is above all too close.
 * @param {string} fg
 * @param {string} bg
 * @returns {'low' | 'inverted' | null}
 */
export function contrastProblem(fg, bg) {
  const ratio = contrastRatio(fg, bg);
  if (ratio === null) return null;
  if (ratio < MIN_CONTRAST) return 'low';
  return /** @type {number} */ (relativeLuminance(fg)) > /** @type {number} */ (relativeLuminance(bg)) ? 'inverted' : null;
}
