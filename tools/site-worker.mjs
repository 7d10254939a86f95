// The website's service worker (tools/build-site.mjs writes it last, over the finished
// folder): it keeps every file of the site and answers every other address under the base,
// each tool's address among them, with 404.html: the page with its base named, which draws
// the tool of the address or the page's own "not found". Its runtime is written into sw.js itself, so it loads nothing from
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
    // The screenshots are for the software centres, not for the page. The copies of the page
    // under the tools' addresses are 404.html byte for byte (tools/build-site.mjs), which
    // answers those addresses below: kept once.
    globIgnores: ['screenshots/**', 'sw.js', '*/index.html'],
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
