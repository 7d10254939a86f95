// Every screen for keyboard and screen-reader users, in the website build in a real browser, in
// both themes: a walk from the top of the page with Tab alone to the main action, pressed with
// Enter or Space (or typed into), with the focus visible at every stop; then the accessibility
// audit on the results it drew (the open narrow menu is the frame's test).
import { describe, expect, it } from 'vitest';
import { accessibilityViolations, poll, websiteSuite } from './browser.js';

const suite = websiteSuite();

/**
 * Each screen's main action: the control that does it (a selector, and its text where the
 * selector alone is ambiguous), how the keyboard does it (Enter or Space presses it; any other
 * text is typed into it), what shows that it was done (a selector, or "download"), and the
 * polite live region that announces the outcome, where there is one.
 * @type {{ tool: string, target: string, text?: string, act: string, done: string, live?: string }[]}
 */
const SCREENS = [
  { tool: 'nick', target: 'main .primary', act: 'Enter', done: 'main .nick-results .chip-item' },
  { tool: 'brand', target: 'main .primary', act: 'Space', done: 'main .brand-results .chip-item', live: 'main .estimate' },
  { tool: 'word', target: 'main .primary', act: 'Enter', done: 'main .word-results :is(.chip-item, .result)' },
  { tool: 'nato', target: 'main .nato-input', act: 'Kyiv 42', done: 'main .nato-cell.digit' },
  { tool: 'morse', target: 'main textarea', act: 'SOS §', done: 'main .morse-output .morse-unknown' },
  { tool: 'ref', target: 'main .ref-card', act: 'Enter', done: '.toast', live: '.toast' },
  { tool: 'qr', target: 'main .qr-fields :is(input, textarea)', act: 'https://example.org/', done: 'main .qr-out svg', live: 'main .qr-out' },
  { tool: 'rand', target: 'main .primary', act: 'Space', done: 'main .rand-results > *' },
  { tool: 'pass', target: 'main .primary', act: 'Enter', done: 'main .pass-results .result' },
  { tool: 'check', target: 'main input.big', act: 'Oleg1990qwerty', done: 'main .check-card', live: 'main .check-result' },
  { tool: 'wallet', target: 'main .primary', act: 'Enter', done: 'main .secret' },
  { tool: 'history', target: 'main .h-entry .chip', act: 'Enter', done: '.toast' },
  { tool: 'settings', target: 'main button', text: 'Export to file', act: 'Enter', done: 'download' },
];

/** Forms that give every main action something to work on, and a history to show. */
const storage = (/** @type {string} */ tool, /** @type {string} */ theme) => ({
  v: 1,
  settings: { lang: 'en', theme, tab: tool, forms: { nick: { words: 'Yarema, sky' }, brand: { words: 0, keywords: 'planet coral' } } },
  history: [
    { id: 'a', ts: 2000, type: 'word', values: ['Alpha', 'Bravo'], note: 'letters' },
    { id: 'b', ts: 1000, type: 'nick', values: ['luna'] },
  ],
});

/**
 * Opens a screen in a fresh profile that may use the clipboard.
 * @param {string} tool
 * @param {'light' | 'dark'} [colorScheme]
 */
async function open(tool, colorScheme = 'light') {
  return (await suite.open({ path: `${tool}/`, colorScheme, storage: storage(tool, colorScheme) })).page;
}

/**
 * Waits for the sign that the main action was done, while `action` runs.
 * @param {import('playwright-core').Page} page
 * @param {string} done
 * @param {() => Promise<unknown>} action
 */
async function doneBy(page, done, action) {
  if (done === 'download') {
    await Promise.all([page.waitForEvent('download'), action()]);
    return;
  }
  await action();
  await page.locator(done).first().waitFor();
}

/**
 * Stops the page's clock (installed by page.clock.install) where it is: at a moment just
 * ahead, again if the clock passed it before the call arrived.
 * @param {import('playwright-core').Page} page
 */
async function pauseClock(page) {
  for (let tries = 0; ; tries++) {
    try {
      return await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 20);
    } catch (e) {
      if (tries > 20 || !String(e).includes('to the past')) throw e;
    }
  }
}

/**
 * Whether the focused element shows its focus: an outline of at least 2 px, or a ring drawn as
 * a box shadow, in a colour with at least 3:1 against the page background.
 * @param {import('playwright-core').Page} page
 */
const focusShown = (page) =>
  page.evaluate(() => {
    const el = document.activeElement;
    if (!el || el === document.body) return 'nothing focused';
    /** @param {string} css an rgb() colour @returns {number} relative luminance */
    const luminance = (css) => {
      const [r, g, b] = (css.match(/[\d.]+/g) ?? []).slice(0, 3).map((v) => {
        const c = Number(v) / 255;
        return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const s = getComputedStyle(el);
    const ring =
      s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 2 ? s.outlineColor : s.boxShadow.match(/rgba?\([^)]*\)/)?.[0];
    if (!ring) return `${el.tagName.toLowerCase()}.${el.className} shows no focus`;
    const [hi, lo] = [luminance(ring), luminance(getComputedStyle(document.body).backgroundColor)].sort((x, y) => y - x);
    const ratio = (hi + 0.05) / (lo + 0.05);
    return ratio >= 3 ? 'shown' : `${el.tagName.toLowerCase()}.${el.className}: focus ring ${ring} at ${ratio.toFixed(2)}:1`;
  });

// One fresh profile per screen and theme: the keyboard walk does the main action, and the audit
// runs on what it drew.
describe('keyboard alone, then the audit', () => {
  const walks = SCREENS.flatMap((screen) => [{ ...screen, scheme: /** @type {const} */ ('light') }, { ...screen, scheme: /** @type {const} */ ('dark') }]);
  it.each(walks)('$tool ($scheme): Tab from the top reaches the main action with the focus shown at every stop; then no serious violation', async ({ tool, target, text, act, done, live, scheme }) => {
    const page = await open(tool, scheme);
    let steps = 0;
    while (
      !(await page.evaluate(
        ([s, t]) => {
          const el = document.activeElement;
          return Boolean(el?.matches(s) && (!t || el.textContent?.trim() === t));
        },
        [target, text ?? ''],
      ))
    ) {
      await page.keyboard.press('Tab');
      expect(await focusShown(page)).toBe('shown');
      if (++steps > 80) throw new Error(`${target} is not reachable by Tab`);
    }
    await page.evaluate(() => document.activeElement?.setAttribute('data-pressed-here', ''));
    // The page's timers from here on run on a clock the test can stop (they run in real time
    // until then): a toast would start fading after 1.6 s, during an audit on a loaded machine.
    // The real timers are kept for the audit, which needs them while the clock stands still.
    await page.evaluate(() => {
      /** @type {any} */ (window).realTimers = { setTimeout, clearTimeout, setInterval, clearInterval, requestAnimationFrame };
    });
    await page.clock.install();
    await doneBy(page, done, () => (act === 'Enter' || act === 'Space' ? page.keyboard.press(act) : page.keyboard.type(act)));
    // The focus stays on the control (a redraw, a toast or a live region never takes it).
    expect(await page.evaluate(() => document.activeElement?.hasAttribute('data-pressed-here') ?? false)).toBe(true);
    if (live) {
      // (Filled as the action ends, or a moment later where the screen waits for typing to pause.)
      const region = page.locator(live).last();
      await poll(async () => [await region.getAttribute('aria-live'), (await region.textContent())?.trim() !== '']).toEqual(['polite', true]);
    }
    // The audit on the results as they end up: a toast shown (its fade-in starts on the next
    // frame) with every transition finished, then the page's clock stopped so that it stays
    // while the audit runs on the real timers.
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    await page.waitForFunction(() => !document.querySelector('.toast:not(.show)'));
    await page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== 'running'));
    await pauseClock(page);
    await page.evaluate(() => Object.assign(window, /** @type {any} */ (window).realTimers));
    expect(await page.evaluate(() => document.getAnimations().every((a) => a.playState !== 'running'))).toBe(true);
    expect(await accessibilityViolations(page)).toEqual([]);
    await page.clock.resume();
    await poll(() => focusShown(page)).toBe('shown');
  });
});
