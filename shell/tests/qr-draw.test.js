// Drawing a QR matrix: the path of runs, the SVG document, the PNG size, the file name in
// UTC and the colour check.
import { afterEach, describe, expect, it } from 'vitest';
import {
  contrastProblem,
  contrastRatio,
  qrFileName,
  qrPathData,
  qrPngSide,
  qrSvgText,
  relativeLuminance,
} from '../ui/qr-draw.js';
import { testCore } from './test-core.js';

const core = await testCore();

/**
 * The modules a path paints, back as rows of "0"/"1" (quiet zone removed), read from the
 * path's own commands.
 * @param {string} d
 * @param {number} size
 */
function paint(d, size) {
  const grid = Array.from({ length: size }, () => new Array(size).fill('0'));
  for (const [, x, y, r, back] of d.matchAll(/M(\d+) (\d+)h(\d+)v1h-(\d+)z/g)) {
    expect(back).toBe(r);
    for (let i = 0; i < Number(r); i++) grid[Number(y) - 4][Number(x) - 4 + i] = '1';
  }
  return grid.map((row) => row.join(''));
}

describe('qrPathData', () => {
  it.each([
    [['1110', '0101', '0000', '1001'], 'M4 4h3v1h-3zM5 5h1v1h-1zM7 5h1v1h-1zM4 7h1v1h-1zM7 7h1v1h-1z'],
    [['111111100011101111111'], 'M4 4h7v1h-7zM14 4h3v1h-3zM18 4h7v1h-7z'],
    [['0000', '0000'], ''],
    [['1111'], 'M4 4h4v1h-4z'],
  ])('%j', (rows, d) => {
    expect(qrPathData(rows)).toBe(d);
  });

  it('paints exactly the dark modules of a real code, one run per command', () => {
    const answer = JSON.parse(String(core.ops.qr_matrix('https://example.com/ravn?q=1', 'Q')));
    const d = qrPathData(answer.rows);
    expect(paint(d, answer.size)).toEqual(answer.rows);
    // Runs are maximal: no command starts where the one before it ended on the same row.
    const runs = [...d.matchAll(/M(\d+) (\d+)h(\d+)/g)].map((m) => m.slice(1).map(Number));
    for (let i = 1; i < runs.length; i++) {
      const [x0, y0, r0] = runs[i - 1];
      const [x1, y1] = runs[i];
      expect(y1 === y0 && x1 === x0 + r0).toBe(false);
    }
  });
});

describe('qrSvgText', () => {
  it('is one svg with the view box, a background square and one path', () => {
    const svg = qrSvgText({ size: 21, rows: ['1'.repeat(21), ...new Array(20).fill('0'.repeat(21))] }, '#112233', '#FFEEDD');
    expect(svg).toBe(
      '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 29 29" shape-rendering="crispEdges">' +
        '<rect width="29" height="29" fill="#FFEEDD"/><path fill="#112233" d="M4 4h21v1h-21z"/></svg>',
    );
  });

  it('never puts anything but a colour into the markup', () => {
    const svg = qrSvgText({ size: 1, rows: ['1'] }, '"/><script>x</script>', 'red');
    expect(svg).toContain('fill="#000000"');
    expect(svg).toContain('fill="#ffffff"');
    expect(svg).not.toContain('script');
  });
});

describe('qrPngSide', () => {
  it.each([
    [21, 348],
    [25, 396],
    [177, 2220],
  ])('size %d is %d pixels', (size, side) => {
    expect(qrPngSide(size)).toBe(side);
  });
});

describe('qrFileName', () => {
  const zone = process.env.TZ;
  afterEach(() => {
    if (zone === undefined) delete process.env.TZ;
    else process.env.TZ = zone;
  });

  it.each([
    ['2025-03-09T14:05:31.900Z', 'png', 'qr-2025-03-09-14-05-31.png'],
    ['2025-12-31T23:59:59.999Z', 'svg', 'qr-2025-12-31-23-59-59.svg'],
    ['2026-01-01T00:00:00.000Z', 'png', 'qr-2026-01-01-00-00-00.png'],
    ['0999-02-03T04:05:06Z', 'png', 'qr-0999-02-03-04-05-06.png'],
  ])('%s', (iso, ext, name) => {
    // Far from UTC on both sides, the local date differs from the UTC date at these times.
    for (const tz of ['Pacific/Kiritimati', 'Pacific/Pago_Pago', 'UTC']) {
      process.env.TZ = tz;
      expect(qrFileName(new Date(iso), ext)).toBe(name);
    }
  });
});

describe('colour contrast', () => {
  it.each([
    ['#000000', '#ffffff', 21],
    ['#ffffff', '#ffffff', 1],
    ['#777777', '#ffffff', 4.48],
    ['#808080', '#ffffff', 3.95],
    ['#0000ff', '#ffffff', 8.59],
  ])('%s on %s is %d:1', (fg, bg, ratio) => {
    expect(contrastRatio(fg, bg)).toBeCloseTo(ratio, 2);
    expect(contrastRatio(bg, fg)).toBeCloseTo(ratio, 2);
  });

  it('reads sRGB by the WCAG formula', () => {
    expect(relativeLuminance('#000000')).toBe(0);
    expect(relativeLuminance('#FFFFFF')).toBeCloseTo(1, 10);
    expect(relativeLuminance('#ff0000')).toBeCloseTo(0.2126, 10);
    expect(relativeLuminance('#0a0a0a')).toBeCloseTo(10 / 255 / 12.92, 10); // linear part
    expect(relativeLuminance('black')).toBeNull();
    expect(relativeLuminance('#fff')).toBeNull();
  });

  it.each([
    ['#000000', '#ffffff', null],
    ['#1a237e', '#fff8e1', null],
    ['#808080', '#ffffff', null], // about 4:1
    ['#999999', '#ffffff', 'low'], // about 2.8:1
    ['#cccccc', '#ffffff', 'low'],
    ['#ff0000', '#00ff00', 'low'], // different hues, close in lightness
    ['#ffffff', '#000000', 'inverted'],
    ['#ffeb3b', '#311b92', 'inverted'],
    ['#ffffff', '#eeeeee', 'low'], // inverted too, but too close above all
    ['#000000', 'oops', null],
  ])('%s on %s: %s', (fg, bg, problem) => {
    expect(contrastProblem(fg, bg)).toBe(problem);
  });
});
