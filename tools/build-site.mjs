#!/usr/bin/env node
// The website as a folder that any static web host can serve: the page built with its
// base path (every asset address absolute under it), a copy of the page under each tool
// route so deep links work without server rules, 404.html for hosts that answer unknown
// paths with it (other spellings of the routes), the notices with the data licences, and
// the screenshots that the desktop program's AppStream record names, taken of this very
// build in Debian's chromium at the window's default size, and last the service worker that
// keeps the whole site (every file but the screenshots) for use offline.
//   node tools/build-site.mjs BASE OUT_DIR     e.g. /generator/ build/site
// The WebAssembly core must already be built ($RAVN_OUT/wasm, make wasm).
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { createServer } from 'vite';
import { writeServiceWorker } from './site-worker.mjs';
import { serveStatic } from './static-server.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const [baseArg, outArg] = process.argv.slice(2);
if (!baseArg || !outArg) {
  console.error('usage: build-site.mjs BASE OUT_DIR');
  process.exit(2);
}
// The base path as the page's addresses need it: one leading and one trailing slash.
const base = `/${baseArg.split('/').filter(Boolean).join('/')}/`.replace(/^\/\/$/, '/');
if (!/^\/([A-Za-z0-9._~-]+\/)*$/.test(base)) {
  console.error(`build-site: "${baseArg}" is not a URL path of plain segments`);
  process.exit(2);
}
const out = resolve(outArg);

// Mode "site": the page registers the service worker written below (the desktop build never does).
execFileSync('npx', ['vite', 'build', '--mode', 'site', '--logLevel', 'warn', '--base', base, '--outDir', out, '--emptyOutDir'], {
  cwd: root,
  stdio: 'inherit',
});

// The desktop program's copy of the page has no place on the website.
rmSync(join(out, 'desktop.html'));

// Every word the page routes to a tool: its key and its aliases, from the screens' registry.
// The registry imports page modules that only resolve through the Vite configuration.
const loader = await createServer({ configFile: join(root, 'vite.config.js'), logLevel: 'warn', server: { middlewareMode: true, hmr: false, ws: false } });
const { SCREENS } = await loader.ssrLoadModule('/screens/index.js').finally(() => loader.close());
const words = SCREENS.flatMap((/** @type {{ key: string, aliases?: string[] }} */ s) => [s.key, ...(s.aliases ?? [])]);
// Every copy of the page declares the site's base path, so the page can tell its own
// addresses from unknown ones (which it answers with "not found"). Deeper copies also name
// the base in a base element, so the icons and the manifest, which the page links by
// relative address, are found before the page's script sets the same base.
const built = readFileSync(join(out, 'index.html'), 'utf8');
const page = built.replace(/<head>/, `<head>\n    <meta name="ravn-base" content="${base}" />`);
if (page === built) throw new Error('build-site: index.html has no <head>');
writeFileSync(join(out, 'index.html'), page);
const based = page.replace(/<head>/, `<head>\n    <base href="${base}" />`);
for (const word of words) {
  mkdirSync(join(out, word), { recursive: true });
  writeFileSync(join(out, word, 'index.html'), based);
}
writeFileSync(join(out, '404.html'), based);

writeFileSync(join(out, 'notices.txt'), readFileSync(join(root, 'packaging/copyright')));

// Screenshots, named as packaging/app.ravn.generator.metainfo.xml.in names them.
const SHOTS = { passwords: 'pass/', nicknames: 'nick/', qr: 'qr/' };
mkdirSync(join(out, 'screenshots'), { recursive: true });
const server = await serveStatic(out, base);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
try {
  const context = await browser.newContext({ locale: 'en-GB', viewport: { width: 1000, height: 720 }, colorScheme: 'dark' });
  const page = await context.newPage();
  for (const [name, path] of Object.entries(SHOTS)) {
    await page.goto(server.origin + base + path);
    await page.locator('nav.tabs .tab').first().waitFor();
    // A screen with results says more than an empty form.
    const generate = page.getByRole('button', { name: 'Generate', exact: true });
    if ((await generate.count()) === 1) await generate.click();
    await page.waitForTimeout(300); // let the answers and fonts settle
    await page.screenshot({ path: join(out, 'screenshots', `${name}.png`) });
  }
} finally {
  await browser.close();
  server.close();
}
const sw = await writeServiceWorker(out, base);
for (const warning of sw.warnings) console.warn(`build-site: service worker: ${warning}`);
console.log(`${out} (base ${base}; ${words.length} routes; ${sw.count} files kept offline, ${(sw.size / 1024).toFixed(0)} kB)`);
