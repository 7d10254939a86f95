// The page's desktop paths, with a scripted host behind the bridge protocol of host.js (the
// page posts {id, cmd, args}; the host answers with a "ravn-host" event): the settings
// store, secrets, the desktop frame, and the fallback when the store cannot be opened.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { foreignRequests, launchBrowser, poll, serveModules, serveWebsite } from './browser.js';
import { memoryStore } from './memory-store.js';

/* global load */

/** @type {Awaited<ReturnType<typeof serveWebsite>>} */
let site;
/** @type {Awaited<ReturnType<typeof serveModules>>} */
let modules;
/** @type {import('playwright-core').Browser} */
let browser;
/** @type {import('playwright-core').BrowserContext | null} */
let context = null;
/** @type {string[]} */
let foreign = [];

beforeAll(async () => {
  site = await serveWebsite();
  modules = await serveModules();
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
  await site?.close();
  await modules?.close();
});
afterEach(async () => {
  await context?.close();
  context = null;
  expect(foreign).toEqual([]);
});

/**
 * A host that keeps one store file in memory (it outlives page reloads) and logs commands.
 * @param {{ failOpen?: boolean }} [options]
 */
function scriptedHost(options = {}) {
  const store = memoryStore(7);
  /** @type {[string, any][]} */
  const log = [];
  /** @param {string} cmd @param {any} args */
  const run = (cmd, args) => {
    log.push([cmd, args]);
    if (cmd === 'store.load' && options.failOpen) throw new Error('store.load: permission denied');
    const stored = store.run(cmd, args);
    if (!stored) throw new Error(`${cmd}: not allowed`);
    return stored.answer;
  };
  return { file: store.file, log, run };
}

/**
 * @param {ReturnType<typeof scriptedHost>} host
 * @param {string} origin
 */
async function openDesktop(host, origin) {
  context = await browser.newContext({ viewport: { width: 1100, height: 800 } });
  foreign = foreignRequests(context, origin);
  await context.exposeBinding('hostPost', async ({ page }, text) => {
    const { id, cmd, args } = JSON.parse(text);
    let detail;
    try {
      detail = { id, ok: true, value: host.run(cmd, args) };
    } catch (e) {
      detail = { id, ok: false, error: String(/** @type {Error} */ (e).message) };
    }
    await page.evaluate((d) => window.dispatchEvent(new CustomEvent('ravn-host', { detail: d })), detail);
  });
  await context.addInitScript(() => {
    const w = /** @type {any} */ (window);
    w.webkit = { messageHandlers: { ravn: { postMessage: (/** @type {string} */ m) => void w.hostPost(m) } } };
  });
  const page = await context.newPage();
  /** @type {string[]} */
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  return { page, errors };
}

describe('desktop build', () => {
  it('reads and writes the state through the settings store, with a desktop frame', async () => {
    const host = scriptedHost();
    host.file.set('data', {
      settings: { lang: 'uk', tab: 'history' },
      history: [
        { id: 'a', ts: 2, type: 'word', values: ['Bateko'] },
        { id: 'b', ts: 1, type: 'nick', values: ['Lunix'] },
      ],
    });
    host.file.set('secret:google_refresh', 'kept');
    const { page, errors } = await openDesktop(host, site.origin);
    await page.goto(`${site.url}index.html`);
    await page.locator('.h-entry').first().waitFor();

    expect(await page.locator('#site-footer').count()).toBe(0);
    expect(await page.locator('nav.tabs .tab').evaluateAll((els) => els.map((e) => e.tagName + (e.getAttribute('href') ?? '')))).toEqual(
      Array(13).fill('BUTTON'),
    );
    expect(await page.locator('aside .brand').evaluate((e) => e.tagName)).toBe('DIV');
    expect(await page.evaluate(() => [document.querySelector('base'), location.pathname, document.title])).toEqual([
      null,
      '/index.html',
      'Ravn Generator',
    ]);
    expect(await page.locator('.tab.active .label').evaluate((e) => e.firstChild?.textContent)).toBe('Історія');
    expect(host.log.slice(0, 2)).toEqual([
      ['store.load', { path: 'ravn.json' }],
      ['store.get', { handle: 7, key: 'data' }],
    ]);

    await page.locator('.h-entry', { hasText: 'Bateko' }).locator('button.del').click();
    await page.locator('nav.tabs .tab').nth(2).click(); // Words
    await poll(() => /** @type {any} */ (host.file.get('data'))?.settings.tab).toBe('word');
    const data = /** @type {any} */ (host.file.get('data'));
    expect(data.history.map((/** @type {any} */ e) => e.id)).toEqual(['b']);
    expect(host.file.get('secret:google_refresh')).toBe('kept');
    expect(await page.evaluate(() => localStorage.length)).toBe(0);

    await page.reload();
    await poll(() => page.locator('.tab.active .label').evaluate((e) => e.firstChild?.textContent)).toBe('Слова');
    expect(errors).toEqual([]);
  });
});

describe('secrets and an unopened store', () => {
  /** @param {ReturnType<typeof scriptedHost>} host */
  async function openModules(host) {
    const { page, errors } = await openDesktop(host, modules.origin);
    await page.route(`${modules.url}blank`, (r) => r.fulfill({ contentType: 'text/html', body: '<!doctype html><div id="app"></div>' }));
    await page.addInitScript('window.load = (path) => import(path);');
    await page.goto(`${modules.url}blank`);
    return { page, errors };
  }

  it('stores, reads and removes secrets in the store file at once', async () => {
    const host = scriptedHost();
    const { page } = await openModules(host);
    const r = await page.evaluate(async () => {
      (await load('/platform/host.js')).connectHost();
      const s = await load('/model/state.js');
      const { isDesktop } = await load('/platform/build.js');
      const before = await s.getSecret('google_refresh');
      await s.loadState();
      await s.setSecret('google_refresh', 'token-1');
      const read = await s.getSecret('google_refresh');
      return { desktop: isDesktop, before, read };
    });
    expect(r).toEqual({ desktop: true, before: null, read: 'token-1' });
    expect(host.file.get('secret:google_refresh')).toBe('token-1');
    await page.evaluate(async () => (await load('/model/state.js')).setSecret('google_refresh', null));
    expect(host.file.has('secret:google_refresh')).toBe(false);
    expect(host.log.map(([cmd]) => cmd)).toEqual(['store.load', 'store.get', 'store.set', 'store.save', 'store.get', 'store.delete', 'store.save']);
  });

  it('falls back to defaults and local storage when the store cannot be opened; secrets are off', async () => {
    const host = scriptedHost({ failOpen: true });
    const { page, errors } = await openModules(host);
    const r = await page.evaluate(async () => {
      (await load('/platform/host.js')).connectHost();
      const s = await load('/model/state.js');
      const loaded = await s.loadState();
      loaded.settings.tab = 'qr';
      await s.saveState(loaded);
      await s.setSecret('google_refresh', 'x');
      return {
        tab: JSON.parse(localStorage.getItem('ravn-generator') ?? 'null')?.settings.tab,
        secret: await s.getSecret('google_refresh'),
        history: loaded.history,
      };
    });
    expect(r).toEqual({ tab: 'qr', secret: null, history: [] });
    expect(errors.some((e) => e.startsWith('load failed'))).toBe(true);
    expect(host.log.map(([cmd]) => cmd)).toEqual(['store.load']);
  });
});
