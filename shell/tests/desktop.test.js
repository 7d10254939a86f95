// The page's desktop paths, with a scripted host behind the bridge protocol of host.js (the
// page posts {id, cmd, args}; the host answers with a "ravn-host" event): the settings
// store, secrets, the desktop frame, and the fallback when the store cannot be opened.
import { describe, expect, it } from 'vitest';
import { expectedErrors, modulesSuite, poll, websiteSuite } from './browser.js';
import { fakeHost } from './fake-host.js';

/* global load */

const site = websiteSuite();
const modules = modulesSuite();

/** A host whose store.load answers 7. @param {{ failLoad?: boolean }} [options] */
const scriptedHost = (options = {}) => fakeHost({ handle: 7, ...options });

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
    const { page } = await site.open({ host, path: 'index.html' });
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
  });
});

describe('secrets and an unopened store', () => {
  it('stores, reads and removes secrets in the store file at once', async () => {
    const host = scriptedHost();
    const { page } = await modules.open({ host });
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
    const host = scriptedHost({ failLoad: true });
    const { page, errors } = await modules.open({ host });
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
    expectedErrors(errors, /^load failed/);
    expect(host.log.map(([cmd]) => cmd)).toEqual(['store.load']);
  });
});
