// Website analytics when a build configures them: what is loaded and what is recorded.
// (A build without configuration loads nothing; the page tests check that no request ever
// leaves the page's origin.)
import { describe, expect, it } from 'vitest';
import { modulesSuite, poll } from './browser.js';

/* global load */

const suite = modulesSuite({ env: { VITE_RAVN_MEASUREMENT_ID: 'G-TEST123', VITE_RAVN_STATS_URL: 'https://stats.example.org/' } });

describe('configured analytics', () => {
  it('loads the tag library and the page-view tracker, and records events and page views', async () => {
    const { context, page, foreign } = await suite.open();
    /** @type {string[]} */
    const outside = [];
    // Nothing may reach the network: addresses off the page's origin are answered here.
    await context.route(
      (url) => url.origin !== suite.site.origin,
      (route) => {
        outside.push(route.request().url());
        return route.fulfill({ status: 204, body: '' });
      },
    );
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
    // These two, answered here, are the only requests off the origin.
    expect(foreign.splice(0).sort()).toEqual(outside);
  });
});
