// Shared set-up of the page's browser tests: Debian's chromium through playwright-core, the
// website build served by `vite preview`, the page's modules served by the Vite dev server,
// a record of every request that leaves the page's origin, and the suites built on them.
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { createServer, preview } from 'vite';
import { afterAll, afterEach, beforeAll, expect } from 'vitest';
import { iconFiles } from '../../tools/icons.js';
import { connectHost } from './fake-host.js';

const ROOT = resolve(import.meta.dirname, '..', '..');
const CONFIG = resolve(ROOT, 'vite.config.js');

/** @typedef {{ url: string, origin: string, close: () => Promise<void>, devClient?: boolean }} Served */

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

/** Debian's chromium, the browser the website is measured in. */
export const CHROMIUM = '/usr/bin/chromium';
/**
 * Debian's headless build of the same chromium (the same engine without the browser's own
 * windows and features), which the suites run in: each fresh profile starts in about a third of
 * the CPU time of the full browser's, and four times as fast.
 */
export const HEADLESS_SHELL = '/usr/bin/chromium-headless-shell';

/**
 * Headless chromium; every launch gets its own fresh profile folder.
 * @param {string[]} [extraFlags] chromium flags besides CHROMIUM_FLAGS
 * @param {string} [executablePath] the suites' headless build unless told otherwise
 */
export function launchBrowser(extraFlags = [], executablePath = HEADLESS_SHELL) {
  return chromium.launch({ executablePath, headless: true, args: [...CHROMIUM_FLAGS, ...extraFlags] });
}

/**
 * Serves a website build (this tree's by default) on a free port.
 * @param {string} [dir]
 * @returns {Promise<Served>}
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
 * The site's icons, which only the build makes, served at the root as the built site has them
 * (made on the first request for one).
 * @returns {import('vite').Plugin}
 */
function builtIcons() {
  /** @type {Record<string, Buffer> | null} */
  let files = null;
  /** @type {Record<string, string>} */
  const TYPES = { ico: 'image/x-icon', svg: 'image/svg+xml', png: 'image/png' };
  return {
    name: 'ravn-test-built-icons',
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        const name = /^\/([\w-]+\.(ico|svg|png))(\?|$)/.exec(req.url ?? '');
        if (!name) return next();
        files ??= iconFiles();
        const body = files[name[1]];
        if (!body) return next();
        res.setHeader('Content-Type', TYPES[name[2]]);
        res.end(body);
      });
    },
  };
}

/**
 * Serves the page's source modules by the Vite dev server (for tests that import them in the
 * browser, or open the page as a build with other settings would show it).
 * @param {Record<string, string>} [env] build variables (VITE_…) of this server only: set while
 *   it starts, when Vite reads them, and restored after
 * @returns {Promise<Served>} devClient: a page served whole gets Vite's client, which wants a
 *   live-reload socket
 */
export async function serveModules(env = {}) {
  const before = Object.fromEntries(Object.keys(env).map((k) => [k, process.env[k]]));
  Object.assign(process.env, env);
  try {
    const server = await createServer({
      configFile: CONFIG,
      logLevel: 'warn',
      server: { host: '127.0.0.1', port: 0, strictPort: false, hmr: false, ws: false },
      plugins: [builtIcons()],
    });
    await server.listen();
    const url = /** @type {string} */ (server.resolvedUrls?.local[0]);
    return { url, origin: new URL(url).origin, close: () => server.close(), devClient: true };
  } finally {
    for (const [k, v] of Object.entries(before)) {
      if (v === undefined) delete process.env[k];
      else process.env[k] = v;
    }
  }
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
 * @param {{ url: string, origin: string, devClient?: boolean }} site
 * @param {{ locale?: string | null, storage?: unknown, viewport?: { width: number, height: number },
 *   colorScheme?: 'light' | 'dark', path?: string, navigate?: boolean,
 *   host?: import('./fake-host.js').FakeHost }} [options] locale null: a browser without a
 *   language; storage: a state record stored before the page's first script; path: the address
 *   below the site (a tool route, say); navigate false: the profile and its blank page only, for
 *   a test that routes requests before it goes to the site itself; host: a scripted desktop host
 *   behind the page's bridge
 */
export async function openSite(browser, site, options = {}) {
  const { locale = 'en-GB', storage, viewport = { width: 1100, height: 800 }, colorScheme = 'light', path = '', navigate = true, host } = options;
  const context = await browser.newContext({ locale: locale ?? undefined, viewport, colorScheme });
  const foreign = foreignRequests(context, site.origin);
  // The dev server runs without live reload; its client gets a socket that stays silent.
  if (site.devClient) await context.routeWebSocket(/^ws:/, () => {});
  if (host) await connectHost(context, host);
  if (locale === null) {
    await context.addInitScript(() => {
      Object.defineProperty(Navigator.prototype, 'language', { get: () => '' });
      Object.defineProperty(Navigator.prototype, 'languages', { get: () => [] });
    });
  }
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
  if (navigate) {
    await page.goto(site.url + path);
    // The frame comes first; the screen once the core has started (main is no longer busy).
    await page.locator('#app main.content:not([aria-busy])').waitFor({ state: 'attached' });
  }
  return { context, page, errors, foreign };
}

/**
 * The errors a test causes on purpose: each must match `expected`; then they are taken off
 * the list the suite checks after the test.
 * @param {string[]} errors
 * @param {RegExp} expected
 */
export function expectedErrors(errors, expected) {
  expect(errors.filter((e) => !expected.test(e))).toEqual([]);
  errors.length = 0;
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
 * The browsers of this test file, one per set of extra flags, shared by its suites.
 * @type {Map<string, { users: number, browser: Promise<import('playwright-core').Browser> }>}
 */
const browsers = new Map();

/**
 * The set-up every browser suite shares: one served site and one browser per test file (the
 * browser shared with the file's other suites of the same flags), a fresh profile per open
 * (allowed to use the clipboard unless told otherwise), and after each test every profile it
 * opened closed, with the checks that no request left the site's origin and that no page
 * reported an error. A test that causes errors on purpose checks and removes them itself.
 * @param {{ serve?: () => Promise<Served>, flags?: string[] }} [options] serve: the site (the
 *   website build by default; serveModules with build variables for a page built otherwise);
 *   flags: chromium flags besides CHROMIUM_FLAGS
 */
export function websiteSuite({ serve = serveWebsite, flags = [] } = {}) {
  const key = flags.join(' ');
  /** @type {Served | null} */
  let site = null;
  /** @type {import('playwright-core').Browser | null} */
  let browser = null;
  /** @type {Awaited<ReturnType<typeof openSite>>[]} */
  let opened = [];
  beforeAll(async () => {
    site = await serve();
    const shared = browsers.get(key) ?? { users: 0, browser: launchBrowser(flags) };
    browsers.set(key, shared);
    shared.users++;
    browser = await shared.browser;
  });
  afterAll(async () => {
    const shared = browsers.get(key);
    if (shared && --shared.users === 0) {
      browsers.delete(key);
      await browser?.close();
    }
    await site?.close();
  });
  afterEach(async () => {
    const last = opened;
    opened = [];
    for (const o of last) await o.context.close();
    expect(last.flatMap((o) => o.foreign)).toEqual([]);
    expect(last.flatMap((o) => o.errors)).toEqual([]);
  });
  return {
    /** The served site ({ url, origin }), from the suite's first test on. */
    get site() {
      return /** @type {Served} */ (site);
    },
    /** @param {Parameters<typeof openSite>[2] & { clipboard?: boolean }} [options] */
    async open({ clipboard = true, ...options } = {}) {
      const s = /** @type {Served} */ (site);
      const o = await openSite(/** @type {import('playwright-core').Browser} */ (browser), s, options);
      opened.push(o);
      if (clipboard) await o.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: s.origin });
      return o;
    },
  };
}

/**
 * A suite on the page's source modules (the Vite dev server): each open is a fresh profile on
 * a blank page of the modules' origin (no Vite client, only <div id="app">), where load(path)
 * imports a module and wire() connects the modules as start-up does (tool table, record,
 * redraw listeners). The checks after each test are those of websiteSuite.
 * @param {{ env?: Record<string, string> }} [options] env: build variables of the served modules
 */
export function modulesSuite({ env = {} } = {}) {
  const suite = websiteSuite({ serve: () => serveModules(env) });
  return {
    get site() {
      return suite.site;
    },
    /**
     * @param {{ headers?: Record<string, string>, clipboard?: boolean,
     *   host?: import('./fake-host.js').FakeHost }} [options] headers: the blank page's response
     *   headers; host: a scripted desktop host behind the page's bridge
     */
    async open({ headers = {}, ...options } = {}) {
      const opened = await suite.open({ ...options, navigate: false });
      const { page } = opened;
      await page.route(`${suite.site.url}blank`, (r) =>
        r.fulfill({ contentType: 'text/html', headers, body: '<!doctype html><html><body><div id="app"></div></body></html>' }),
      );
      // Written as text so that the test runner leaves import() alone.
      await page.addInitScript('window.load = (path) => import(path); window.wire = async () => (await import("/app.js")).wire();');
      await page.goto(`${suite.site.url}blank`);
      return opened;
    },
  };
}
