// The website build's first render in Debian's chromium over a slow mobile connection
// (400 ms round trip, 400 kbit/s down, 400 kbit/s up), first visit with an empty cache and
// a second visit with the browser's cache, and how the core's file was fetched: once, while
// the scripts loaded (the preload), and compiled as it streamed. A measurement, not a test.
import { launchBrowser, serveWebsite } from '../shell/tests/browser.js';

const RUNS = 3;
const SLOW = { offline: false, latency: 400, downloadThroughput: (400 * 1024) / 8, uploadThroughput: (400 * 1024) / 8 };

/** @param {number[]} xs */
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const site = await serveWebsite();
const browser = await launchBrowser();
/** @type {Record<string, number[]>} */
const figures = { cold: [], warm: [] };
let wasmFetches = 0;
let wasmFromCache = 0;
try {
  for (let run = 0; run < RUNS; run++) {
    const context = await browser.newContext();
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', SLOW);
    cdp.on('Network.requestWillBeSent', (e) => {
      if (e.request.url.endsWith('.wasm')) wasmFetches++;
    });
    cdp.on('Network.requestServedFromCache', () => {});
    cdp.on('Network.responseReceived', (e) => {
      if (e.response.url.endsWith('.wasm') && (e.response.fromDiskCache || e.response.fromPrefetchCache)) wasmFromCache++;
    });
    for (const kind of ['cold', 'warm']) {
      const t0 = Date.now();
      await page.goto(site.url, { waitUntil: 'commit' });
      await page.locator('main.content h1').waitFor({ state: 'attached', timeout: 120_000 });
      figures[kind].push(Date.now() - t0);
    }
    await context.close();
  }
} finally {
  await browser.close();
  await site.close();
}
console.log('website first render over a slow mobile connection (ms, median of %d):', RUNS);
console.log('  first visit (empty cache)   %d   [%s]', median(figures.cold), figures.cold.join(', '));
console.log('  second visit (cached)       %d   [%s]', median(figures.warm), figures.warm.join(', '));
console.log('  core file requests: %d for %d visits, %d answered from the cache', wasmFetches, RUNS * 2, wasmFromCache);
