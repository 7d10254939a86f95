// Shared set-up of the page's browser tests: Debian's chromium through playwright-core, the
// website build served by `vite preview`, the page's modules served by the Vite dev server,
// and a record of every request that leaves the page's origin.
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { createServer, preview } from 'vite';
import { afterAll, afterEach, beforeAll, expect } from 'vitest';

const ROOT = resolve(import.meta.dirname, '..', '..');
const CONFIG = resolve(ROOT, 'vite.config.js');

/** The website build the tests run on: $RAVN_OUT/web (build/web by default). */
export const WEB_DIR = resolve(ROOT, process.env.RAVN_OUT || 'build', 'web');

export const CHROMIUM_FLAGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];

/** Headless chromium; every launch gets its own fresh profile folder. */
export function launchBrowser() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: CHROMIUM_FLAGS });
}

/**
 * Serves a website build (this tree's by default) on a free port.
 * @param {string} [dir]
 * @returns {Promise<{ url: string, origin: string, close: () => Promise<void> }>}
 */
export async function serveWebsite(dir = WEB_DIR) {
  if (!existsSync(resolve(dir, 'index.html'))) throw new Error(`no website build in ${dir}`);
  const server = await preview({
    configFile: CONFIG,
    logLevel: 'warn',
    build: { outDir: dir },
    preview: { host: '127.0.0.1', port: 0, strictPort: false, open: false },
  });
  const url = /** @type {string} */ (server.resolvedUrls?.local[0]);
  return { url, origin: new URL(url).origin, close: () => server.close() };
}

/**
 * Serves the page's source modules (for tests that import them in the browser).
 * @returns {Promise<{ url: string, origin: string, close: () => Promise<void> }>}
 */
export async function serveModules() {
  const server = await createServer({
    configFile: CONFIG,
    logLevel: 'warn',
    server: { host: '127.0.0.1', port: 0, strictPort: false, hmr: false, ws: false },
  });
  await server.listen();
  const url = /** @type {string} */ (server.resolvedUrls?.local[0]);
  return { url, origin: new URL(url).origin, close: () => server.close() };
}

/**
 * Records every request of a browser context whose address is not on the given origin.
 * @param {import('playwright-core').BrowserContext} context
 * @param {string} origin
 * @returns {string[]} the offending addresses (filled as they happen)
 */
export function foreignRequests(context, origin) {
  /** @type {string[]} */
  const foreign = [];
  context.on('request', (req) => {
    const url = req.url();
    if (/^(data|blob|about):/.test(url)) return;
    if (new URL(url).origin !== origin) foreign.push(url);
  });
  return foreign;
}

/**
 * Waits for a value to match, allowing for a loaded machine: the page loads a 2 MB core
 * before its first drawing.
 * @template T
 * @param {() => T | Promise<T>} fn
 */
export function poll(fn) {
  return expect.poll(fn, { timeout: 15_000, interval: 50 });
}

/**
 * A fresh browser profile on a served site, with a record of the page's errors and of every
 * request that leaves the site's origin.
 * @param {import('playwright-core').Browser} browser
 * @param {{ url: string, origin: string }} site
 * @param {{ locale?: string, storage?: unknown, viewport?: { width: number, height: number },
 *   colorScheme?: 'light' | 'dark', path?: string }} [options] storage: a state record stored
 *   before the page's first script; path: the address below the site (a tool route, say)
 */
export async function openSite(browser, site, options = {}) {
  const { locale = 'en-GB', storage, viewport = { width: 1100, height: 800 }, colorScheme = 'light', path = '' } = options;
  const context = await browser.newContext({ locale, viewport, colorScheme });
  const foreign = foreignRequests(context, site.origin);
  if (storage !== undefined) {
    await context.addInitScript(
      ([key, text]) => {
        if (!localStorage.getItem('seeded')) {
          localStorage.setItem(key, text);
          localStorage.setItem('seeded', '1');
        }
      },
      ['ravn-generator', JSON.stringify(storage)],
    );
  }
  const page = await context.newPage();
  /** @type {string[]} */
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  await page.goto(site.url + path);
  // The frame comes first; the screen once the core has started (main is no longer busy).
  await page.locator('#app main.content:not([aria-busy])').waitFor({ state: 'attached' });
  return { context, page, errors, foreign };
}

/**
 * Fills the origin's local storage to the last character with items named "fill…" (the
 * page's own record stays as it is), as a full browser storage would be.
 * @param {import('playwright-core').Page} page
 */
export async function fillStorage(page) {
  await page.evaluate(() => {
    let size = 1 << 22;
    let n = 0;
    while (size >= 1) {
      try {
        localStorage.setItem(`fill${n}`, 'x'.repeat(size));
        n++;
      } catch {
        size = Math.floor(size / 2);
      }
    }
  });
}

const AXE_SOURCE = resolve(ROOT, 'node_modules', 'axe-core', 'axe.min.js');

/**
 * Runs axe-core (WCAG 2.1 A and AA rules) on the page as it is and returns the serious and
 * critical violations as short lines ("rule: target"), for an exact comparison with [].
 * @param {import('playwright-core').Page} page
 * @returns {Promise<string[]>}
 */
export async function accessibilityViolations(page) {
  await page.addScriptTag({ path: AXE_SOURCE });
  return page.evaluate(async () => {
    const axe = /** @type {any} */ (window).axe;
    const result = await axe.run(document, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] } });
    return result.violations
      .filter((/** @type {any} */ v) => v.impact === 'serious' || v.impact === 'critical')
      .flatMap((/** @type {any} */ v) => v.nodes.map((/** @type {any} */ n) => `${v.id}: ${n.target.join(' ')}`));
  });
}

/**
 * The set-up the website build's browser suites share: one served build and one browser per
 * test file, a fresh profile per open (allowed to use the clipboard), and after each test the
 * profile closed with the checks that no request left the site's origin and that the page
 * reported no error.
 */
export function websiteSuite() {
  /** @type {Awaited<ReturnType<typeof serveWebsite>> | null} */
  let site = null;
  /** @type {import('playwright-core').Browser | null} */
  let browser = null;
  /** @type {Awaited<ReturnType<typeof openSite>> | null} */
  let opened = null;
  beforeAll(async () => {
    site = await serveWebsite();
    browser = await launchBrowser();
  });
  afterAll(async () => {
    await browser?.close();
    await site?.close();
  });
  afterEach(async () => {
    const last = opened;
    opened = null;
    await last?.context.close();
    expect(last?.foreign ?? []).toEqual([]);
    expect(last?.errors ?? []).toEqual([]);
  });
  return {
    /** @param {Parameters<typeof openSite>[2]} [options] */
    async open(options = {}) {
      const s = /** @type {NonNullable<typeof site>} */ (site);
      opened = await openSite(/** @type {import('playwright-core').Browser} */ (browser), s, options);
      await opened.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: s.origin });
      return opened;
    },
  };
}
