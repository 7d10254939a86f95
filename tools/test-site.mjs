#!/usr/bin/env node
// Checks `make site`: builds the website under a nested base path into a temporary folder,
// serves that folder as a plain static host does (files only, no rewrite rules; unknown
// paths get 404.html with status 404), and opens it in Debian's chromium: the page at the
// base, at a tool route and at another spelling of a route draws its menu and the right
// tool, and every file the page asks for is found. Prints "N passed, N failed".
//   node tools/test-site.mjs          (the WebAssembly core must be built: make wasm)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serveStatic } from './static-server.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const BASE = '/tools/ravn-generator/';
let passed = 0;
let failed = 0;
/** @param {string} name @param {boolean} good @param {string} [detail] */
function expect(name, good, detail = '') {
  if (good) passed++;
  else failed++;
  console.log(`${good ? 'ok  ' : 'FAIL'} ${name}${!good && detail ? `: ${detail}` : ''}`);
}

const dir = mkdtempSync(join(tmpdir(), 'ravn-test-site-'));
/** @type {Awaited<ReturnType<typeof serveStatic>> | undefined} */
let server;
/** @type {import('playwright-core').Browser | undefined} */
let browser;
try {
  execFileSync('node', [join(root, 'tools/build-site.mjs'), BASE, dir], { cwd: root, stdio: ['ignore', 'ignore', 'inherit'] });

  server = await serveStatic(dir, BASE);
  const origin = server.origin;

  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
  // [address below BASE, tool whose menu entry is current, document status]
  const cases = /** @type {const} */ ([
    ['', 'nick', 200],
    ['pass/', 'pass', 200],
    ['passwords/', 'pass', 200],
    ['Passwords/', 'pass', 404],
    ['qr/', 'qr', 200],
  ]);
  for (const [path, tool, status] of cases) {
    const context = await browser.newContext({ locale: 'en-GB' });
    const page = await context.newPage();
    /** @type {string[]} */
    const missing = [];
    page.on('response', (r) => {
      if (r.status() >= 400 && r.request().resourceType() !== 'document') missing.push(`${r.status()} ${r.url()}`);
    });
    const response = await page.goto(origin + BASE + path);
    let drawn = true;
    try {
      await page.locator('nav.tabs .tab').first().waitFor({ timeout: 20_000 });
    } catch {
      drawn = false;
    }
    // The current menu entry links to its tool's address under the base.
    const href = drawn ? await page.locator('nav.tabs a[aria-current="page"]').first().evaluate((a) => /** @type {HTMLAnchorElement} */ (a).href) : '';
    const current = href.startsWith(origin + BASE) ? href.slice((origin + BASE).length).replace(/\/$/, '') : href;
    expect(`${BASE}${path} answers ${status}`, response?.status() === status, String(response?.status()));
    expect(`${BASE}${path} draws the menu`, drawn);
    expect(`${BASE}${path} shows ${tool} (${current})`, current === tool);
    expect(`${BASE}${path} finds every file it asks for`, missing.length === 0, missing.join(', '));
    await context.close();
  }
  // The screenshots the AppStream record names are in the site, at the size it states.
  const metainfo = readFileSync(join(root, 'packaging/app.ravn.generator.metainfo.xml.in'), 'utf8');
  const shots = [...metainfo.matchAll(/width="(\d+)" height="(\d+)">@SITE_URL@\/([^<]+)</g)];
  expect('the AppStream record names screenshots', shots.length > 0);
  for (const [, width, height, file] of shots) {
    let size = 'missing';
    try {
      const png = readFileSync(join(dir, file));
      size = `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`;
    } catch {}
    expect(`${file} is in the site at ${width}x${height}`, size === `${width}x${height}`, size);
  }
  const notices = readFileSync(join(dir, 'notices.txt'), 'utf8');
  expect('notices.txt names the data sets and their licences',
    ['zxcvbn', 'bip39', 'Unicode-DFS-2016', 'FrequencyWords by Hermit Dave', 'CC-BY-SA-4.0', 'russiannames by Ivan', 'BSD-3-Clause'].every((s) => notices.includes(s)));
} finally {
  await browser?.close();
  server?.close();
  rmSync(dir, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
