// Choices are never cut off: every select on every screen is at least as wide as its longest
// choice (as the browser sizes the same select left to its own width), unless it already
// takes the whole row, and no field label is clipped; in the three languages, at 360, 760 and
// 1280 pixels, in the website build in a real browser. The history's badges all look alike.
import { describe, expect, it } from 'vitest';
import { poll, websiteSuite } from './browser.js';

const suite = websiteSuite();

/** Screens with choices, with forms that show their widest fields. */
const TOOLS = ['nick', 'brand', 'word', 'nato', 'morse', 'ref', 'qr', 'rand', 'pass', 'wallet', 'history', 'settings'];
const FORMS = {
  brand: { words: 1, style: 'compound', script: 'cyr_look' },
  word: { charset: 'cyr_words', script: 'cyr_look' },
  morse: { alphabet: 'latin', mode: 'decode' },
  qr: { kind: 'wifi', sec: 'nopass' },
  rand: { mode: 'teams' },
  pass: { mode: 'random', script: 'cyr_look' },
  wallet: { kind: 'private_key' },
};

describe('choices fit', () => {
  for (const lang of ['uk', 'ru', 'en']) {
    for (const width of [360, 760, 1280]) {
      it(`${lang} at ${width} px: no select narrower than its longest choice, no label clipped`, async () => {
        const { page } = await suite.open({
          path: 'nick/',
          viewport: { width, height: 800 },
          storage: {
            v: 1,
            settings: { lang, tab: 'nick', forms: FORMS },
            history: [
              { id: 'b', ts: 2000, type: 'brand', values: ['Lomevia'] },
              { id: 'w', ts: 1000, type: 'word', values: ['Nokohe'] },
            ],
          },
        });
        /** @type {string[]} */
        const cut = [];
        for (const tool of TOOLS) {
          await page.evaluate((t) => /** @type {HTMLElement} */ (document.querySelector(`nav.tabs a[href$="/${t}/"]`)).click(), tool);
          await poll(() => page.evaluate((t) => location.pathname.endsWith(`/${t}/`) && !document.querySelector('main[aria-busy]'), tool)).toBe(true);
          const found = await page.evaluate(() => {
            /** @type {string[]} */
            const out = [];
            for (const select of document.querySelectorAll('main select')) {
              const el = /** @type {HTMLSelectElement} */ (select);
              if (el.offsetParent === null) continue;
              // The same select left to its own width: as wide as its longest choice.
              const probe = /** @type {HTMLSelectElement} */ (el.cloneNode(true));
              probe.style.cssText = 'width: max-content; position: absolute; visibility: hidden';
              document.body.append(probe);
              const need = probe.getBoundingClientRect().width;
              probe.remove();
              const have = el.getBoundingClientRect().width;
              const row = /** @type {HTMLElement} */ (el.closest('.form, .row, main')).getBoundingClientRect().width;
              if (have < need - 0.5 && have < row - 1) out.push(`select ${el.name || el.className}: ${have} < ${need}`);
            }
            // Every tool's badge in the history looks alike (a tool key is no style of its own).
            const badges = [...document.querySelectorAll('main .h-entry .badge')].map((b) => getComputedStyle(b).font);
            if (new Set(badges).size > 1) out.push(`history badges differ: ${[...new Set(badges)].join(' / ')}`);
            for (const label of document.querySelectorAll('main .field > span')) {
              const el = /** @type {HTMLElement} */ (label);
              if (el.scrollWidth > el.clientWidth + 1) out.push(`label "${el.textContent}"`);
            }
            return out;
          });
          cut.push(...found.map((f) => `${tool}: ${f}`));
        }
        expect(cut).toEqual([]);
      });
    }
  }
});
