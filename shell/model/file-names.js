// The names the page gives the files it saves. No DOM.

/**
 * A file name of the saved files: stem + "-" + the UTC time as year-month-day-hour-minute-
 * second + "." + extension ("qr-2026-12-14-09-30-00.png").
 * @param {string} stem
 * @param {Date} now
 * @param {string} ext
 */
export function stampedFileName(stem, now, ext) {
  const p = (/** @type {number} */ n) => String(n).padStart(2, '0');
  const stamp = [
    String(now.getUTCFullYear()).padStart(4, '0'),
    p(now.getUTCMonth() + 1),
    p(now.getUTCDate()),
    p(now.getUTCHours()),
    p(now.getUTCMinutes()),
    p(now.getUTCSeconds()),
  ].join('-');
  return `${stem}-${stamp}.${ext}`;
}
