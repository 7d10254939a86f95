// Website analytics when a build configures them: what is loaded and what is recorded.
// (A build without configuration loads nothing; the page tests check that no request ever
// leaves the page's origin.)
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowser, poll, serveModules } from './browser.js';

/* global load */

const CONFIG = { VITE_RAVN_MEASUREMENT_ID: 'G-TEST123', VITE_RAVN_STATS_URL: 'https://stats.example.org/' };

/** @type {Awaited<ReturnType<typeof serveModules>>} */
let server;
/** @type {import('playwright-core').Browser} */
let browser;

beforeAll(async () => {
  Object.assign(process.env, CONFIG);
  try {
    server = await serveModules();
  } finally {
    for (const k of Object.keys(CONFIG)) delete process.env[k];
  }
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
  await server?.close();
});

describe('configured analytics', () => {
  it('loads the tag library and the page-view tracker, and records events and page views', async () => {
    const context = await browser.newContext();
    /** @type {string[]} */
    const outside = [];
    // Nothing may reach the network: addresses off the page's origin are answered here.
    await context.route(
      (url) => url.origin !== server.origin,
      (route) => {
        outside.push(route.request().url());
        return route.fulfill({ status: 204, body: '' });
      },
    );
    const page = await context.newPage();
    await page.route(`${server.url}blank`, (r) => r.fulfill({ contentType: 'text/html', body: '<!doctype html><div id="app"></div>' }));
    await page.addInitScript('window.load = (path) => import(path);');
    await page.goto(`${server.url}blank`);
    const r = await page.evaluate(async () => {
      const a = await load('/platform/analytics.js');
      const { setLanguage } = await load('/texts.js');
      setLanguage('uk');
      a.startAnalytics();
      a.trackEvent('generate', { tab: 'nick', items: 24 });
      a.reportPageView('nick', 'https://site.example/g/nick/', 'Nicknames — Ravn Generator');
      a.reportPageView('nick', 'https://site.example/g/nick/', 'Nicknames — Ravn Generator');
      a.reportPageView('pass', 'https://site.example/g/pass/', 'Passwords — Ravn Generator');
      const w = /** @type {any} */ (window);
      return {
        enabled: a.analyticsEnabled,
        layer: w.dataLayer.map((/** @type {IArguments} */ args) => Array.from(args).map((x) => (x instanceof Date ? 'date' : x))),
        paq: w._paq.filter((/** @type {unknown} */ x) => Array.isArray(x)),
        scripts: [...document.querySelectorAll('script[src]')].map((s) => [/** @type {HTMLScriptElement} */ (s).src, /** @type {HTMLScriptElement} */ (s).async]),
      };
    });
    expect(r.enabled).toBe(true);
    expect(r.scripts).toEqual([
      ['https://www.googletagmanager.com/gtag/js?id=G-TEST123', true],
      ['https://stats.example.org/stats/matomo.js', true],
    ]);
    expect(r.layer).toEqual([
      ['js', 'date'],
      ['config', 'G-TEST123'],
      ['event', 'generate', { tab: 'nick', items: 24, site_lang: 'uk', product: 'ravngenerator' }],
    ]);
    expect(r.paq).toEqual([
      ['setTrackerUrl', 'https://stats.example.org/stats/matomo.php'],
      ['setSiteId', '2'],
      ['setCustomUrl', 'https://site.example/g/nick/'],
      ['setDocumentTitle', 'Nicknames — Ravn Generator'],
      ['trackPageView'],
      ['setReferrerUrl', 'https://site.example/g/nick/'],
      ['setCustomUrl', 'https://site.example/g/pass/'],
      ['setDocumentTitle', 'Passwords — Ravn Generator'],
      ['trackPageView'],
    ]);
    await poll(() => outside.length).toBe(2);
    expect(outside.sort()).toEqual(['https://stats.example.org/stats/matomo.js', 'https://www.googletagmanager.com/gtag/js?id=G-TEST123']);
    await context.close();
  });
});
