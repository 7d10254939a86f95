// The website build's first render in Debian's chromium over a slow mobile connection
// (400 ms round trip, 400 kbit/s down, 400 kbit/s up): the frame (menu and title, drawn
// while the core loads) and the screen (drawn once the core has started), first visit with
// an empty cache and a second visit with the browser's cache; and how the core's file came:
// its bytes on the wire, how many requests for how many visits (the preload and the loader's
// fetch share one), whether it compiled as it streamed in (V8's trace), and whether the
// second visit took it and its compiled code from the cache. Then the published site
// (`make site`, served as a static host serves it) with and without its service worker: the
// bytes a first visit costs (the worker's copy of every file included) and the second visit
// to the working screen, from the worker's copy against the browser's HTTP cache alone.
// A measurement, not a test.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { CHROMIUM, launchBrowser, serveWebsite } from '../shell/tests/browser.js';
import { serveStatic } from '../tools/static-server.mjs';

const RUNS = 3;
const SLOW = { offline: false, latency: 400, downloadThroughput: (400 * 1024) / 8, uploadThroughput: (400 * 1024) / 8 };

/** @param {number[]} xs */
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const site = await serveWebsite();
const browser = await launchBrowser([], CHROMIUM);
/** @type {Record<string, number[]>} */
const figures = { coldFrame: [], coldScreen: [], warmFrame: [], warmScreen: [] };
let wasmRequests = 0;
let wasmFromCache = 0;
let wasmBytes = 0;
/** @type {Set<string>} */
const wasmEvents = new Set();
try {
  for (let run = 0; run < RUNS; run++) {
    const context = await browser.newContext();
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', SLOW);
    /** @type {Set<string>} */
    const wasmIds = new Set();
    cdp.on('Network.requestWillBeSent', (e) => {
      if (e.request.url.endsWith('.wasm')) wasmIds.add(e.requestId);
    });
    cdp.on('Network.responseReceived', (e) => {
      if (!wasmIds.has(e.requestId)) return;
      wasmRequests++;
      if (e.response.fromDiskCache || e.response.fromMemoryCache) wasmFromCache++;
    });
    cdp.on('Network.loadingFinished', (e) => {
      if (wasmIds.has(e.requestId) && e.encodedDataLength > 0) wasmBytes = e.encodedDataLength;
    });
    for (const kind of ['cold', 'warm']) {
      await cdp.send('Tracing.start', { categories: 'v8.wasm', transferMode: 'ReturnAsStream' });
      const t0 = Date.now();
      await page.goto(site.url, { waitUntil: 'commit' });
      await page.locator('#app nav.tabs').waitFor({ state: 'attached', timeout: 120_000 });
      figures[`${kind}Frame`].push(Date.now() - t0);
      // The whole file must have come (and been cached) before the next visit.
      await page.locator('#app main.content:not([aria-busy])').waitFor({ state: 'attached', timeout: 300_000 });
      figures[`${kind}Screen`].push(Date.now() - t0);
      const traced = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
      await cdp.send('Tracing.end');
      const { stream } = /** @type {{ stream: string }} */ (await traced);
      let trace = '';
      for (let chunk = await cdp.send('IO.read', { handle: stream }); ; chunk = await cdp.send('IO.read', { handle: stream })) {
        trace += chunk.data;
        if (chunk.eof) break;
      }
      await cdp.send('IO.close', { handle: stream });
      for (const name of ['StartStreamingCompilation', 'GetNativeModuleFromCache'])
        if (trace.includes(`"wasm.${name}"`)) wasmEvents.add(`${kind} ${name}`);
    }
    await context.close();
  }
} finally {
  await browser.close();
  await site.close();
}
/** @param {string} label @param {number[]} xs */
const row = (label, xs) => console.log('  %s %d   [%s]', label.padEnd(36), median(xs), xs.join(', '));
console.log('website first render over a slow mobile connection (ms, median of %d):', RUNS);
row('first visit: frame', figures.coldFrame);
row('first visit: screen (core started)', figures.coldScreen);
row('second visit: frame', figures.warmFrame);
row('second visit: screen (core started)', figures.warmScreen);
console.log('  core file: %d bytes on the wire; %d requests for %d visits, %d answered from the cache', wasmBytes, wasmRequests, RUNS * 2, wasmFromCache);
console.log('  compiled as it streamed in: first visit %s, second visit %s; second visit took the compiled code from the cache: %s',
  wasmEvents.has('cold StartStreamingCompilation') ? 'yes' : 'no', wasmEvents.has('warm StartStreamingCompilation') ? 'yes' : 'no',
  wasmEvents.has('warm GetNativeModuleFromCache') ? 'yes' : 'no');

// The published site, with and without its offline copy.
const siteDir = mkdtempSync(join(tmpdir(), 'ravn-bench-site-'));
execFileSync('node', ['tools/build-site.mjs', '/', siteDir], { stdio: ['ignore', 'ignore', 'inherit'] });
const host = await serveStatic(siteDir, '/');
const siteBrowser = await launchBrowser([], CHROMIUM);
/** @type {Record<string, { firstBytes: number[], firstScreen: number[], secondScreen: number[] }>} */
const byMode = {};
try {
  for (let run = 0; run < RUNS; run++) {
    for (const mode of /** @type {const} */ (['block', 'allow'])) {
      const fig = (byMode[mode] ??= { firstBytes: [], firstScreen: [], secondScreen: [] });
      const context = await siteBrowser.newContext({ serviceWorkers: mode });
      /** @param {import('playwright-core').Page} page */
      const slow = async (page) => {
        const cdp = await context.newCDPSession(page);
        await cdp.send('Network.enable');
        await cdp.send('Network.emulateNetworkConditions', SLOW);
      };
      const before = host.sent();
      const first = await context.newPage();
      await slow(first);
      let t0 = Date.now();
      await first.goto(host.origin + '/', { waitUntil: 'commit' });
      await first.locator('#app main.content:not([aria-busy])').waitFor({ state: 'attached', timeout: 300_000 });
      fig.firstScreen.push(Date.now() - t0);
      // With the worker, the first visit ends once it holds its copy of every file.
      if (mode === 'allow') await first.evaluate(async () => navigator.serviceWorker.ready);
      fig.firstBytes.push(host.sent() - before);
      await first.close();
      const second = await context.newPage();
      await slow(second);
      t0 = Date.now();
      await second.goto(host.origin + '/', { waitUntil: 'commit' });
      await second.locator('#app main.content:not([aria-busy])').waitFor({ state: 'attached', timeout: 300_000 });
      fig.secondScreen.push(Date.now() - t0);
      await context.close();
    }
  }
} finally {
  await siteBrowser.close();
  host.close();
  rmSync(siteDir, { recursive: true, force: true });
}
console.log('published site (make site), same connection, HTTP cache alone against the service worker (median of %d):', RUNS);
for (const [mode, label] of /** @type {const} */ ([['block', 'HTTP cache alone'], ['allow', 'service worker']])) {
  const fig = byMode[mode];
  console.log('  %s first visit %d kB on the wire [%s], screen %d ms; second visit screen %d ms   [%s]', label.padEnd(17),
    Math.round(median(fig.firstBytes) / 1024), fig.firstBytes.map((b) => Math.round(b / 1024)).join(', '),
    median(fig.firstScreen), median(fig.secondScreen), fig.secondScreen.join(', '));
}
