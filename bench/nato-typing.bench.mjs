// Typing on the NATO screen with a long text: the time from one keystroke's input event to
// the next frame drawn after it (the screen's own redraw, style, layout), in the website
// build in Debian's chromium. The text field holds 50 000 characters, and one character is
// typed at its end, 15 times; the reference, in the same run, is the same keystroke on a
// text of 10 characters. Goal: at most 100 ms a keystroke at 50 000 characters.
// RAVN_BASELINE_WEB=dir measures an older website build the same way (the "before" rows).
// A measurement, not a test.
import { CHROMIUM, openSite, launchBrowser, serveWebsite } from '../shell/tests/browser.js';

const KEYS = 15;
const LONG = 50_000;
const GOAL_MS = 100;

/** @param {number[]} xs */
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

/**
 * Milliseconds from each keystroke's input event to the frame after it, for a text of the
 * given length, and the number of elements the screen holds then.
 * @param {import('playwright-core').Browser} browser
 * @param {{ url: string, origin: string }} site
 * @param {number} length
 */
async function keystrokes(browser, site, length) {
  const text = 'Ravn42 Generator, sky! '.repeat(Math.ceil(length / 23)).slice(0, length);
  const storage = { v: 1, settings: { tab: 'nato', forms: { nato: { text } } } };
  const { context, page } = await openSite(browser, site, { storage, path: 'nato/' });
  try {
    await page.locator('main .nato-grid').waitFor({ timeout: 120_000 });
    return await page.evaluate(async (keys) => {
      const input = /** @type {HTMLInputElement} */ (document.querySelector('main .nato-input'));
      /** @type {number[]} */
      const times = [];
      for (let i = 0; i < keys; i++) {
        input.value += 'x';
        const t0 = performance.now();
        input.dispatchEvent(new InputEvent('input', { bubbles: true, data: 'x', inputType: 'insertText' }));
        // The frame after the redraw has been laid out and painted.
        await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
        times.push(performance.now() - t0);
      }
      return { times, elements: document.querySelectorAll('*').length };
    }, KEYS);
  } finally {
    await context.close();
  }
}

const browser = await launchBrowser([], CHROMIUM);
/** @type {[string, string | undefined][]} */
const builds = [['', undefined]];
if (process.env.RAVN_BASELINE_WEB) builds.push(['before: ', process.env.RAVN_BASELINE_WEB]);
/** @type {string[]} */
const rows = [];
try {
  for (const [label, dir] of builds) {
    const site = await serveWebsite(dir);
    try {
      const short = await keystrokes(browser, site, 10);
      const long = await keystrokes(browser, site, LONG);
      const fmt = (/** @type {{ times: number[], elements: number }} */ r) =>
        `${median(r.times).toFixed(1)} ms (max ${Math.max(...r.times).toFixed(1)}), ${r.elements} elements`;
      rows.push(
        `${label}keystroke at ${LONG} characters`.padEnd(44) + fmt(long).padEnd(44) + `${GOAL_MS} ms or less`,
        `${label}  reference: at 10 characters`.padEnd(44) + fmt(short),
      );
    } finally {
      await site.close();
    }
  }
} finally {
  await browser.close();
}
console.log(`NATO screen, typing at the end of a long text (median of ${KEYS} keystrokes, input event to next frame):`);
console.log('measure'.padEnd(44) + 'value'.padEnd(44) + 'goal');
for (const row of rows) console.log(row);
