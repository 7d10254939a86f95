// The website's service worker (tools/build-site.mjs writes it last, over the finished
// folder): it keeps every file of the site, the copy of the page under each tool's address
// included, and answers any other address under the base with 404.html, which draws the
// page's own "not found". Its runtime is written into sw.js itself, so it loads nothing from
// anywhere else. A new build waits until the page lets it take over (the page's update
// notice posts SKIP_WAITING) or until every tab of the old one is closed.
import { join } from 'node:path';
import { generateSW } from 'workbox-build';

/**
 * Writes OUT/sw.js for the site folder OUT served under BASE ("/" or "/a/b/").
 * @param {string} out
 * @param {string} base
 * @returns {Promise<{ count: number, size: number, warnings: string[] }>}
 */
export async function writeServiceWorker(out, base) {
  return generateSW({
    globDirectory: out,
    globPatterns: ['**/*.{html,js,css,wasm,png,svg,ico,webmanifest,txt}'],
    // The screenshots are for the software centres, not for the page.
    globIgnores: ['screenshots/**', 'sw.js'],
    swDest: join(out, 'sw.js'),
    inlineWorkboxRuntime: true,
    mode: 'production',
    sourcemap: false,
    skipWaiting: false,
    clientsClaim: false,
    cleanupOutdatedCaches: true,
    // Files under assets/ carry their content's hash in their names: no revision needed.
    dontCacheBustURLsMatching: /^assets\//,
    // The core's file is about 1.6 MB.
    maximumFileSizeToCacheInBytes: 8 * 1024 * 1024,
    navigateFallback: '404.html',
    navigateFallbackAllowlist: [new RegExp(`^${base.replace(/[.]/g, '\\.')}`)],
    directoryIndex: 'index.html',
    // The page keeps no state in its address's query.
    ignoreURLParametersMatching: [/.*/],
  });
}
