// The website build in a real browser: first start, menu, routes, languages and themes,
// history with its counters, the narrow layout, and start-up failure. Every request the page
// makes must stay on its own origin.
import { gzipSync } from 'node:zlib';
import { beforeAll, describe, expect, it } from 'vitest';
import { expectedErrors, fillStorage, poll, websiteSuite } from './browser.js';
import { coreCodeBytes, coreDataBytes } from './test-core.js';

const STORAGE_KEY = 'ravn-generator';
const TOOLS = ['nick', 'brand', 'word', 'nato', 'morse', 'ref', 'qr', 'rand', 'pass', 'check', 'wallet', 'history', 'settings'];

const suite = websiteSuite();
/** @type {{ url: string, origin: string }} */
let site;
beforeAll(() => {
  site = suite.site;
});

/**
 * A fresh browser profile and its blank page: the test goes to the site itself (after routing
 * requests, say). Its errors are checked after the test, as every suite's are.
 * @param {Omit<Parameters<typeof suite.open>[0], 'navigate' | 'path'>} [options]
 */
const openSite = (options = {}) => suite.open({ ...options, navigate: false });

/** @param {import('playwright-core').Page} page */
const stored = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? 'null'), STORAGE_KEY);

/** @param {import('playwright-core').Page} page */
const activeTab = (page) => page.locator('.tab.active .label').evaluate((el) => el.firstChild?.textContent);

/** A stored record with a little history and some counters. */
function seededState(extra = {}) {
  const now = Date.now();
  return {
    v: 1,
    settings: {
      lang: 'en',
      theme: 'light',
      tab: 'history',
      historyLimit: 500,
      savePasswords: true,
      stats: { gens: { nick: 2, word: 1, pass: 3, qr: 4 }, items: { nick: 48, word: 10, pass: 24, qr: 4 }, since: now - 86400000 },
      ...extra,
    },
    history: [
      { id: 'h1', ts: now - 1000, type: 'nick', values: ['Lunasky', 'Skyluna'], note: 'LUNA SKY' },
      { id: 'h2', ts: now - 2000, type: 'word', values: ['Bateko', 'Rimalu'], note: '6 · Letters a–z' },
      { id: 'h3', ts: now - 3000, type: 'pass', values: ['KindSpace#88'], note: 'Readable words' },
    ],
    watch: [],
  };
}

describe('first start', () => {
  /** @type {[string | null, string, string][]} */
  const cases = [
    ['uk-UA', 'uk', 'Нікнейми'],
    ['be-BY', 'ru', 'Никнеймы'],
    ['kk-KZ', 'ru', 'Никнеймы'],
    ['pl-PL', 'en', 'Nicknames'],
    [null, 'en', 'Nicknames'],
  ];
  it.each(cases)('browser language %s: nickname screen in %s, automatic theme, 500 history entries', async (locale, lang, title) => {
    const { page, errors } = await openSite({ locale });
    await page.goto(site.url);
    await poll(() => page.url()).toBe(`${site.url}nick/`);
    expect(await activeTab(page)).toBe(title);
    expect(await page.locator('main h1').textContent()).toBe(title);
    expect(await page.evaluate(() => [document.documentElement.lang, document.documentElement.hasAttribute('data-theme')])).toEqual([lang, false]);
    expect(await page.locator('#side-stats .num').textContent()).toBe('0');
    // The first change is written 300 ms later with the defaults.
    await page.locator('.tab').nth(11).click();
    await poll(() => stored(page)).not.toBeNull();
    expect((await stored(page)).settings).toMatchObject({ lang, theme: 'auto', tab: 'history', historyLimit: 500, savePasswords: true });
    expect(errors).toEqual([]);
  });
});

describe('frame', () => {
  it('has the 13 menu entries in order, each a link to its own address', async () => {
    const { page } = await openSite();
    await page.goto(site.url);
    await page.locator('#app nav.tabs').waitFor();
    const items = await page.locator('nav.tabs .tab').evaluateAll((els) =>
      els.map((a) => [a.tagName, a.getAttribute('href'), a.querySelector('.icon')?.textContent, a.querySelector('.sub')?.textContent]),
    );
    expect(items.map((i) => i[1])).toEqual(TOOLS.map((t) => `${site.url}${t}/`));
    expect(items.map((i) => i[0])).toEqual(TOOLS.map(() => 'A'));
    expect(items.map((i) => i[2])).toEqual(['🎮', '🏢', '🔤', '📻', '📡', '📖', '🔳', '🎲', '🔑', '🛡️', '🪙', '🕘', '⚙️']);
    expect(items[0][3]).toBe('from your words');
    expect(await page.locator('aside.side .brand').getAttribute('href')).toBe('../');
    expect(await page.locator('#site-footer').count()).toBe(1);
    expect(await page.evaluate(() => document.title)).toBe('Nicknames — Ravn Generator');
  });

  it('serves the icons and the manifest the document names', async () => {
    const { page } = await openSite();
    await page.goto(site.url);
    await page.locator('#app nav.tabs').waitFor();
    const hrefs = await page.locator('link[rel~="icon"], link[rel="apple-touch-icon"], link[rel="manifest"]').evaluateAll((ls) =>
      ls.map((l) => /** @type {HTMLLinkElement} */ (l).href),
    );
    expect(hrefs.map((h) => h.slice(site.url.length))).toEqual(['favicon.ico', 'favicon.svg', 'apple-touch-icon.png', 'site.webmanifest']);
    const manifest = await (await page.request.get(`${site.url}site.webmanifest`)).json();
    expect(manifest).toMatchObject({ name: 'Ravn Generator', theme_color: '#161A22', background_color: '#0E1116', display: 'standalone', start_url: './', scope: './' });
    for (const icon of manifest.icons) {
      const res = await page.request.get(`${site.url}${icon.src}`);
      const png = await res.body();
      // PNG width and height from the header match the declared size.
      expect(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`).toBe(icon.sizes);
    }
    const ico = await (await page.request.get(`${site.url}favicon.ico`)).body();
    expect([ico.readUInt16LE(2), ico.readUInt16LE(4), ico[6 + 32]]).toEqual([1, 3, 48]);
  });
});

describe('routes', () => {
  it('an alias opens its tool and is replaced by the tool address without a history entry', async () => {
    const { context, page } = await openSite();
    await page.goto(`${site.url}passwords/`);
    // Once the core has started: its drawing puts the tool's address in place again, which
    // would land on top of the steps through the history below.
    await page.locator('#app main.content:not([aria-busy])').waitFor({ state: 'attached' });
    await poll(() => page.url()).toBe(`${site.url}pass/`);
    expect(await activeTab(page)).toBe('Passwords');
    expect(await page.evaluate(() => [document.querySelector('base')?.href, document.title])).toEqual([
      site.url,
      'Passwords — Ravn Generator',
    ]);
    const entries = await page.evaluate(() => history.length);
    expect(await page.locator('.tab').first().getAttribute('href')).toBe(`${site.url}nick/`);

    // Moving on pushes; going back shows the earlier screen again.
    await page.locator('.tab[href$="/word/"]').click();
    expect(page.url()).toBe(`${site.url}word/`);
    expect(await page.evaluate(() => history.length)).toBe(entries + 1);
    await page.goBack();
    await poll(() => activeTab(page)).toBe('Passwords');
    expect(page.url()).toBe(`${site.url}pass/`);

    // An address without a tool segment leaves the screen in place.
    await page.evaluate((base) => {
      history.pushState(null, '', base);
      history.pushState(null, '', `${base}reference/`);
    }, site.url);
    await page.goBack();
    await page.waitForTimeout(100);
    expect(page.url()).toBe(site.url);
    expect(await activeTab(page)).toBe('Passwords');
    await page.goForward();
    await poll(() => activeTab(page)).toBe('Reference');

    // The tab choice is saved (300 ms after the change), so the base address opens it next
    // time. The alias address left no entry of its own: one step back from the tool address
    // is the blank start page.
    await poll(async () => (await stored(page))?.settings?.tab).toBe('ref');
    const fresh = await context.newPage();
    await fresh.goto(site.url);
    await poll(() => fresh.url()).toBe(`${site.url}ref/`);
    await fresh.goBack();
    expect(fresh.url()).toBe('about:blank');
    await fresh.goto(`${site.url}Passwords/`);
    await poll(() => fresh.url()).toBe(`${site.url}pass/`);
    await fresh.goBack();
    expect(fresh.url()).toBe('about:blank');
  });

  it('a stored tab that names no tool shows the first screen and stays stored', async () => {
    const { page } = await openSite({ storage: { settings: { tab: 'watch', lang: 'en' } } });
    await page.goto(site.url);
    await poll(() => page.url()).toBe(`${site.url}nick/`);
    expect(await activeTab(page)).toBe('Nicknames');
    await page.waitForTimeout(400);
    expect((await stored(page)).settings.tab).toBe('watch');
  });

  it('a path word that names no tool is ignored', async () => {
    const { page } = await openSite({ storage: { settings: { tab: 'word', lang: 'en' } } });
    await page.goto(`${site.url}unknown/`);
    await poll(() => activeTab(page)).toBe('Words');
    expect(page.url()).toBe(`${site.url}unknown/word/`);
  });
});

describe('languages and themes', () => {
  const LIGHT_BG = 'rgb(246, 247, 251)';
  const DARK_BG = 'rgb(17, 19, 26)';
  /** @type {[string, 'light' | 'dark', string | null, string][]} */
  const themes = [
    ['auto', 'dark', null, DARK_BG],
    ['auto', 'light', null, LIGHT_BG],
    ['light', 'dark', 'light', LIGHT_BG],
    ['dark', 'light', 'dark', DARK_BG],
  ];
  it.each(themes)('theme %s on a %s system draws its colour set', async (theme, colorScheme, attr, bg) => {
    const { page } = await openSite({ colorScheme, storage: { settings: { theme, lang: 'en' } } });
    await page.goto(site.url);
    await page.locator('nav.tabs').waitFor();
    expect(await page.evaluate(() => document.documentElement.getAttribute('data-theme'))).toBe(attr);
    expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe(bg);
  });

  // A stored language the settings do not offer is read as the system's (here en-GB).
  /** @type {[string, string, string, string, string][]} */
  const languages = [
    ['uk', 'Історія', 'Очистити історію', '1 234', 'uk'],
    ['ru', 'История', 'Очистить историю', '1 234', 'ru'],
    ['en', 'History', 'Clear history', '1,234', 'en'],
    ['de', 'History', 'Clear history', '1,234', 'en'],
  ];
  it.each(languages)('language %s', async (lang, title, clear, number, shown) => {
    const { page } = await openSite({ storage: { settings: { lang, tab: 'history', stats: { items: { nick: 1234 }, since: 5 } } } });
    await page.goto(site.url);
    await poll(() => activeTab(page)).toBe(title);
    // The frame is drawn while the core starts; the screen follows once it has.
    await poll(() => page.locator('main button', { hasText: clear }).count()).toBe(1);
    expect((await page.locator('#side-stats .num').textContent())?.replace(/\s/g, ' ')).toBe(number);
    expect(await page.evaluate(() => document.documentElement.lang)).toBe(shown);
  });
});

describe('history screen', () => {
  it('filters, searches, deletes and clears, and every change survives a reload', async () => {
    const { page, errors } = await openSite({ storage: seededState() });
    await page.goto(site.url);
    const entries = () => page.locator('.h-entry .chips').evaluateAll((els) => els.map((e) => e.textContent));
    await poll(entries).toEqual(['LunaskySkyluna', 'BatekoRimalu', 'KindSpace#88']);
    expect(await page.locator('.h-entry .badge').allTextContents()).toEqual(['Nicknames', 'Words', 'Passwords']);
    expect(await page.locator('main .row .count').textContent()).toBe('3 entries');

    await page.selectOption('main select.type-filter', 'word');
    expect(await entries()).toEqual(['BatekoRimalu']);
    await page.selectOption('main select.type-filter', 'all');
    // Lower-case search text finds the capitals of a note, though no value holds them.
    await page.fill('main input[type=search]', 'luna s');
    expect(await entries()).toEqual(['LunaskySkyluna']);
    await page.fill('main input[type=search]', 'nothing like it');
    expect(await page.locator('main .history').textContent()).toBe('History is empty.');
    await page.fill('main input[type=search]', '');

    await page.locator('.h-entry', { hasText: 'Bateko' }).locator('button[title="Delete"]').click();
    expect(await entries()).toEqual(['LunaskySkyluna', 'KindSpace#88']);
    expect(await page.locator('main .row .count').textContent()).toBe('2 entries');
    // Reloading at once: the pending write is flushed when the page goes away.
    await page.reload();
    await poll(entries).toEqual(['LunaskySkyluna', 'KindSpace#88']);

    const clear = page.locator('main button', { hasText: /Clear history|Sure\?/ });
    await clear.click();
    expect(await clear.textContent()).toBe('Sure?');
    expect(await entries()).toHaveLength(2);
    await clear.click();
    expect(await page.locator('main .history').textContent()).toBe('History is empty.');
    expect(await page.locator('main .row .count').textContent()).toBe('0 entries');
    await page.reload();
    await poll(() => page.locator('main .history').textContent()).toBe('History is empty.');
    expect((await stored(page)).history).toEqual([]);
    expect(errors).toEqual([]);
  });

  it('"Reset counter" arms for 3 s, then resets the table, the side counter and the start time', async () => {
    const { page } = await openSite({ storage: seededState() });
    await page.goto(site.url);
    const table = () => page.locator('table.scenarios tr').evaluateAll((rows) => rows.map((r) => r.textContent));
    await poll(table).toEqual([
      'GenerationsItems',
      'Nicknames248',
      'Names00',
      'Words110',
      'NATO Alphabet00',
      'Passwords324',
      'Wallet00',
      // Counted in the total, so they have their rows too.
      'QR code44',
      'Random00',
      'Total1086',
    ]);
    expect(await page.locator('#side-stats .num').textContent()).toBe('86');

    const reset = page.locator('.stats button');
    await reset.click();
    expect(await reset.textContent()).toBe('Sure?');
    expect(await reset.evaluate((b) => [b.classList.contains('danger'), getComputedStyle(b).backgroundColor])).toEqual([true, 'rgb(206, 40, 56)']);
    await page.waitForTimeout(3300);
    expect(await reset.textContent()).toBe('Reset counter');
    await reset.click(); // arms again, resets nothing
    expect(await table()).toContain('Total1086');
    const before = Date.now();
    await reset.click();
    await poll(table).toContain('Total00');
    expect(await page.locator('#side-stats .num').textContent()).toBe('0');
    await page.reload();
    const since = (await stored(page)).settings.stats.since;
    expect(since).toBeGreaterThanOrEqual(before - 1000);
    expect(await page.locator('.stats .since').textContent()).toMatch(/^Counting since \d\d\/\d\d\/\d{4}, \d\d:\d\d:\d\d$/);
    await poll(table).toContain('Total00');
  });

  it('a full local storage keeps the stored copy, says "save failed", and a later save succeeds', async () => {
    const { page, errors } = await openSite({ storage: seededState() });
    await page.goto(site.url);
    await page.locator('.h-entry').first().waitFor();
    await fillStorage(page);
    const before = await page.evaluate((key) => localStorage.getItem(key), STORAGE_KEY);
    await page.locator('.tab[href$="/settings/"]').click(); // "settings" is longer than "history"
    await poll(() => errors.some((e) => e.startsWith('save failed'))).toBe(true);
    expect(await page.evaluate((key) => localStorage.getItem(key), STORAGE_KEY)).toBe(before);
    expect(await activeTab(page)).toBe('Settings');

    await page.evaluate(() => {
      for (const k of Object.keys(localStorage)) if (k.startsWith('fill')) localStorage.removeItem(k);
    });
    await page.locator('.tab[href$="/rand/"]').click();
    await poll(async () => (await stored(page)).settings.tab).toBe('rand');
    expectedErrors(errors, /^save failed QuotaExceededError/);
  });
});

describe('narrow window', () => {
  it('hides the side menu behind a burger at 360 pixels', async () => {
    const { page } = await openSite({ viewport: { width: 360, height: 740 } });
    await page.goto(`${site.url}history/`);
    // The frame is drawn again once the core has started: the menu is tried on that one.
    await page.locator('#app main.content:not([aria-busy])').waitFor({ state: 'attached' });
    expect(await page.locator('.topbar-title').textContent()).toBe('🕘 History');
    expect(await page.locator('main h1').isVisible()).toBe(false);
    const side = page.locator('aside.side');
    // The menu slides for 0.2 s.
    const box = async () => {
      const b = await side.boundingBox();
      return b && [Math.round(b.x), Math.round(b.width)];
    };
    await poll(async () => ((await box())?.[0] ?? 0) <= -300).toBe(true);

    const burger = page.locator('.burger');
    expect(await burger.getAttribute('aria-label')).toBe('Menu');
    await burger.click();
    expect(await burger.getAttribute('aria-expanded')).toBe('true');
    await poll(box).toEqual([0, 300]);
    await page.mouse.click(345, 400); // the darkened backdrop
    expect(await page.evaluate(() => document.body.classList.contains('menu-open'))).toBe(false);
    expect(await burger.getAttribute('aria-expanded')).toBe('false');

    await burger.click();
    await page.keyboard.press('Escape');
    expect(await page.evaluate(() => document.body.classList.contains('menu-open'))).toBe(false);

    await burger.click();
    await page.locator('.tab[href$="/wallet/"]').click();
    expect(await page.evaluate(() => document.body.classList.contains('menu-open'))).toBe(false);
    expect(await page.locator('.topbar-title').textContent()).toBe('🪙 Wallet');
    expect(page.url()).toBe(`${site.url}wallet/`);
  });
});

describe('start-up failure', () => {
  it('a core file that cannot be fetched leaves only "Failed to start: " and the error', async () => {
    const { page, errors } = await openSite();
    await page.route('**/ravn-core.code-*.wasm', (route) => route.fulfill({ status: 404, body: 'missing' }));
    await page.goto(site.url);
    const app = page.locator('#app');
    await poll(() => app.textContent()).toMatch(/^Failed to start: /);
    expect(await app.textContent()).toBe('Failed to start: Error: generator core could not be fetched (404 Not Found)');
    expect(await app.evaluate((el) => [el.childNodes.length, el.firstChild?.nodeType])).toEqual([1, 3]);
    expect(await page.locator('#app nav, #app aside, #app main').count()).toBe(0);
    expectedErrors(errors, /\b404\b/);
  });

  // The core's data comes in a file of its own; one that is missing or is not the one its code
  // names ends the start-up too, before the core's code has run on it.
  const data = coreDataBytes();
  it.each([
    ['missing', 404, data, 'generator core data could not be fetched (404 Not Found)'],
    ['cut short', 200, data.subarray(0, data.length - 1), 'generator core data file does not belong to its code'],
    ['of another build', 200, Buffer.from(data).fill(data[28] ^ 1, 28, 29), 'generator core data file does not belong to its code'],
  ])('a core data file that is %s leaves only "Failed to start: " and the error', async (_name, status, body, message) => {
    const { page, errors } = await openSite();
    await page.route('**/ravn-core.data-*.wasm', (route) => route.fulfill({ status, contentType: 'application/wasm', body }));
    await page.goto(site.url);
    const app = page.locator('#app');
    await poll(() => app.textContent()).toMatch(/^Failed to start: /);
    expect(await app.textContent()).toBe(`Failed to start: Error: ${message}`);
    expect(await page.locator('#app nav, #app aside, #app main').count()).toBe(0);
    expectedErrors(errors, status === 404 ? /\b404\b/ : /does not belong/);
  });

  // The desktop program serves the core's code gzip-compressed as application/gzip; the page
  // unpacks it as it compiles. A damaged copy must end the start-up like a missing one.
  const packed = gzipSync(coreCodeBytes());
  /** @param {number} at */
  const flipped = (at) => Buffer.from(packed).fill(packed[at] ^ 0x55, at, at + 1);
  it.each([
    ['whole', true, packed],
    ['cut short', false, packed.subarray(0, packed.length - 1000)],
    ['a byte changed in the middle', false, flipped(packed.length >> 1)],
    ['its checksum changed', false, flipped(packed.length - 6)],
  ])('a packed core file (application/gzip), %s, starts: %s', async (_name, starts, body) => {
    const { page, errors } = await openSite();
    await page.route('**/ravn-core.code-*.wasm', (route) => route.fulfill({ status: 200, contentType: 'application/gzip', body }));
    await page.goto(site.url);
    const app = page.locator('#app');
    if (starts) {
      await page.locator('#app main.content:not([aria-busy])').waitFor();
      expect(await app.textContent()).not.toMatch(/Failed to start/);
    } else {
      await poll(() => app.textContent()).toMatch(/^Failed to start: /);
      expect(await page.locator('#app nav, #app aside, #app main').count()).toBe(0);
      // The browser's words for a damaged stream vary; the page's own message is checked above.
      expectedErrors(errors, /WebAssembly|wasm|compil|stream/i);
    }
  });
});
