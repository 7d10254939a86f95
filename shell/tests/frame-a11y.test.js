// The frame for keyboard and screen-reader users: the accessibility audit of the menu, the
// history screen and the narrow menu in both themes, and the keyboard alone opening a tool,
// the narrow menu and closing it again.
import { describe, expect, it } from 'vitest';
import { accessibilityViolations, websiteSuite } from './browser.js';

const suite = websiteSuite();

const withHistory = {
  v: 1,
  settings: { lang: 'en', tab: 'history' },
  history: [
    { id: 'a', ts: 2000, type: 'word', values: ['Alpha', 'Bravo'], note: 'letters' },
    { id: 'b', ts: 1000, type: 'nick', values: ['luna'] },
  ],
  watch: [],
};

/** @param {import('playwright-core').Page} page */
const focused = (page) =>
  page.evaluate(() => {
    const el = document.activeElement;
    return el ? `${el.tagName.toLowerCase()}${el.className ? `.${String(el.className).split(' ').join('.')}` : ''}` : '';
  });

describe('frame accessibility', () => {
  for (const colorScheme of /** @type {const} */ (['light', 'dark'])) {
    it(`history screen and wide menu pass the audit (${colorScheme})`, async () => {
      const opened = await suite.open({ storage: withHistory, colorScheme });
      await opened.page.locator('.h-entry').first().waitFor();
      expect(await accessibilityViolations(opened.page)).toEqual([]);
    });

    it(`the open narrow menu passes the audit (${colorScheme})`, async () => {
      const opened = await suite.open({ storage: withHistory, colorScheme, viewport: { width: 360, height: 740 } });
      await opened.page.locator('.burger').click();
      await opened.page.locator('.side .tab.active').waitFor({ state: 'visible' });
      expect(await accessibilityViolations(opened.page)).toEqual([]);
    });
  }

  it('the history copy and delete buttons are named icons, not font symbols', async () => {
    const opened = await suite.open({ storage: withHistory });
    const buttons = opened.page.locator('.h-entry').first().locator('button');
    expect(await buttons.evaluateAll((bs) => bs.map((b) => [b.getAttribute('aria-label'), b.textContent, b.querySelector('svg') !== null]))).toEqual([
      ['Copy all', '', true],
      ['Delete', '', true],
    ]);
  });
});

describe('keyboard alone', () => {
  it('reaches a menu entry with Tab and opens its tool with Enter', async () => {
    const opened = await suite.open({ storage: { v: 1, settings: { lang: 'en', tab: 'nick' } } });
    const { page } = opened;
    let guard = 0;
    while (!(await focused(page)).startsWith('a.tab') && guard++ < 10) await page.keyboard.press('Tab');
    while ((await page.evaluate(() => document.activeElement?.textContent ?? '')).indexOf('History') === -1 && guard++ < 30) {
      await page.keyboard.press('Tab');
    }
    await page.keyboard.press('Enter');
    await expect.poll(() => page.locator('h1').textContent()).toBe('History');
  });

  it('opens the narrow menu from the burger, focuses the current tool, and Escape closes it back to the burger', async () => {
    const opened = await suite.open({ storage: withHistory, viewport: { width: 360, height: 740 } });
    const { page } = opened;
    // Closed, the menu is out of the tab order: the first stop is the burger.
    await page.keyboard.press('Tab');
    expect(await focused(page)).toBe('button.burger');
    await page.keyboard.press('Enter');
    expect(await page.locator('.burger').getAttribute('aria-expanded')).toBe('true');
    expect(await focused(page)).toBe('a.tab.active');
    await page.keyboard.press('Escape');
    expect(await page.locator('.burger').getAttribute('aria-expanded')).toBe('false');
    expect(await focused(page)).toBe('button.burger');
  });
});
