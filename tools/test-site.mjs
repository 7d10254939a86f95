#!/usr/bin/env node
// Checks `make site`: builds the website under a nested base path into a temporary folder,
// serves that folder as a plain static host does (files only, no rewrite rules; unknown
// paths get 404.html with status 404), and opens it in Debian's headless chromium (the install
// criteria in the full browser, where users install it): the page at the
// base, at a tool route and at another spelling of a route draws its menu and the right
// tool, and every file the page asks for is found. Then the offline copy: after one visit,
// with the browser offline, every tool's address draws its screen and its main action works,
// every file coming from the service worker; the install criteria hold; the cloud backup says
// that it needs the network; and a new build is offered by the update notice and taken without
// losing what was typed. Prints "N passed, N failed".
//   node tools/test-site.mjs          (the WebAssembly core must be built: make wasm)
import { execFileSync } from 'node:child_process';
import { appendFileSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { writeServiceWorker } from './site-worker.mjs';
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

/**
 * Each tool's main action as a user does it offline: what to fill in first (selector, text),
 * what must be drawn before the press, the button to press (its exact name; none where typing
 * is the action), and what shows it was done (a selector, or "download").
 * @type {{ tool: string, fill?: [string, string], drawn?: string, press?: string, done: string }[]}
 */
const ACTIONS = [
  { tool: 'nick', press: 'Generate', done: 'main .nick-results .chip-item' },
  { tool: 'brand', fill: ['main textarea, main input[type="text"]', 'planet coral'], press: 'Generate', done: 'main .brand-results .chip-item' },
  { tool: 'word', press: 'Generate', done: 'main .word-results :is(.chip-item, .result)' },
  { tool: 'pass', press: 'Generate', done: 'main .pass-results .result' },
  { tool: 'check', fill: ['main input.big', 'Oleg1990qwerty'], done: 'main .check-card' },
  { tool: 'wallet', press: 'Generate', done: 'main .secret' },
  { tool: 'nato', fill: ['main .nato-input', 'Kyiv 42'], done: 'main .nato-cell.digit' },
  { tool: 'morse', fill: ['main textarea', 'SOS'], press: 'Play', done: 'main .morse-output' },
  { tool: 'qr', fill: ['main .qr-fields :is(input, textarea)', 'https://example.org/'], drawn: 'main .qr-out svg', press: 'Save PNG', done: 'download' },
  { tool: 'rand', press: 'Generate', done: 'main .rand-results > *' },
  { tool: 'ref', done: 'main .ref-card' },
  { tool: 'history', done: 'main h2, main h1' },
  { tool: 'settings', press: 'Export to file', done: 'download' },
];

/**
 * Chromium's install criteria for the site, asked through the DevTools protocol in a
 * profile of its own (a browser never offers an install in a private window).
 * @param {string} origin
 */
async function installCheck(origin) {
  const profile = mkdtempSync(join(tmpdir(), 'ravn-test-site-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu'],
    locale: 'en-GB',
  });
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    await page.goto(origin + BASE);
    await page.locator('nav.tabs .tab').first().waitFor();
    await page.evaluate(async () => navigator.serviceWorker.ready);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = /** @type {{ installabilityErrors: { errorId: string }[] }} */ (
      await cdp.send('Page.getInstallabilityErrors')
    );
    expect('Chromium finds the site installable', installabilityErrors.length === 0, installabilityErrors.map((e) => e.errorId).join(', '));
    const manifest = /** @type {{ url: string, errors: unknown[], data: string }} */ (await cdp.send('Page.getAppManifest'));
    expect('the manifest parses without errors', manifest.url.endsWith('site.webmanifest') && manifest.errors.length === 0, JSON.stringify(manifest.errors));
    // The installed app starts at the base, which opens the tool last shown.
    const start = new URL(JSON.parse(manifest.data).start_url, manifest.url).href;
    expect('the installed app starts at the base', start === origin + BASE, start);
    await page.goto(origin + BASE + 'qr/');
    await page.locator('nav.tabs a[aria-current="page"]').first().waitFor();
    await page.goto(start);
    await page.locator('nav.tabs a[aria-current="page"]').first().waitFor();
    const shown = await page.locator('nav.tabs a[aria-current="page"]').first().evaluate((a) => /** @type {HTMLAnchorElement} */ (a).href);
    expect('the installed app opens on the tool it was last on', shown === origin + BASE + 'qr/', shown);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

/**
 * The offline copy of the site, in a fresh profile: a first visit online installs the
 * service worker; offline, every address and every main action; the install criteria; the
 * cloud backup's offline message; then a new build's update notice.
 * @param {import('playwright-core').Browser} browser
 * @param {string} origin
 */
async function offlineChecks(browser, origin) {
  const context = await browser.newContext({ locale: 'en-GB', acceptDownloads: true, serviceWorkers: 'allow' });
  const page = await context.newPage();
  /** @type {string[]} */
  const problems = [];
  page.on('requestfailed', (r) => problems.push(`failed ${r.url()}`));
  page.on('pageerror', (e) => problems.push(`page error ${e.message}`));
  await page.goto(origin + BASE);
  await page.locator('nav.tabs .tab').first().waitFor();
  const installed = await page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    return reg.active?.scriptURL ?? '';
  });
  expect('a first visit installs the service worker of the base', installed === origin + BASE + 'sw.js', installed);


  await context.setOffline(true);
  /** @type {string[]} */
  const online = [];
  page.on('response', (r) => {
    if (!r.fromServiceWorker() && !r.url().startsWith('data:') && !r.url().startsWith('blob:')) online.push(r.url());
  });
  for (const path of ['', 'nonexistent/']) {
    await page.goto(origin + BASE + path);
    const drawn = await page.locator('nav.tabs .tab').first().waitFor({ timeout: 20_000 }).then(() => true, () => false);
    expect(`offline: ${BASE}${path} draws the page`, drawn);
  }
  for (const { tool, fill, drawn, press, done } of ACTIONS) {
    problems.length = 0;
    let ok = true;
    let detail = '';
    try {
      await page.goto(origin + BASE + tool + '/');
      await page.locator('main').first().waitFor({ timeout: 20_000 });
      await page.locator('nav.tabs a[aria-current="page"]').first().waitFor({ timeout: 20_000 });
      if (fill) await page.locator(fill[0]).first().fill(fill[1]);
      if (drawn) await page.locator(drawn).first().waitFor({ timeout: 10_000 });
      const act = async () => {
        if (press) await page.getByRole('button', { name: press, exact: true }).first().click();
      };
      if (done === 'download') {
        const [download] = await Promise.all([page.waitForEvent('download', { timeout: 10_000 }), act()]);
        ok = (await download.path()) !== null;
      } else {
        await act();
        await page.locator(done).first().waitFor({ timeout: 10_000 });
      }
    } catch (e) {
      ok = false;
      detail = String(e).split('\n')[0];
    }
    expect(`offline: ${tool}/ draws its screen and its main action works`, ok && problems.length === 0, detail || problems.join(', '));
  }
  expect('offline: every file came from the service worker', online.length === 0, online.slice(0, 5).join(', '));

  // The cloud backup, offline: a clear message, and no sign-in window.
  await page.goto(origin + BASE + 'settings/');
  await page.getByRole('button', { name: 'Back up', exact: true }).click();
  const toast = await page.locator('.toast').last().textContent({ timeout: 10_000 }).catch(() => '');
  expect('offline: the cloud backup says it needs the internet', /needs the internet/.test(toast ?? ''), toast ?? '');
  expect('offline: the cloud backup opens no sign-in window', context.pages().length === 1);

  // A new build (one changed file): online again, the open page is told and reloads on
  // request, and the nickname words typed just before are still there.
  await context.setOffline(false);
  appendFileSync(join(dir, 'notices.txt'), '\nA later build.\n');
  await writeServiceWorker(dir, BASE);
  await page.goto(origin + BASE + 'nick/');
  const words = page.locator('main input[type="text"], main textarea').first();
  await words.waitFor();
  await page.evaluate(async () => (await navigator.serviceWorker.ready).update());
  const notice = page.locator('.notice');
  const told = await notice.waitFor({ timeout: 30_000 }).then(() => true, () => false);
  expect('a new build brings the update notice', told);
  if (told) {
    await words.fill('Yarema, sky');
    await Promise.all([page.waitForEvent('load', { timeout: 30_000 }), notice.getByRole('button', { name: 'Reload' }).click()]);
    await page.locator('nav.tabs .tab').first().waitFor();
    const notices = await page.evaluate(async () => (await fetch('notices.txt')).text());
    expect('after the reload the new build answers', notices.includes('A later build.'));
    const kept = await page.locator('main input[type="text"], main textarea').first().inputValue();
    expect('what was typed before the update is kept', kept === 'Yarema, sky', kept);
  }
  await context.close();
}
/** @type {Awaited<ReturnType<typeof serveStatic>> | undefined} */
let server;
/** @type {import('playwright-core').Browser | undefined} */
let browser;
try {
  // A cloud backup client identifier, so that the settings show the backup (never used here).
  execFileSync('node', [join(root, 'tools/build-site.mjs'), BASE, dir], {
    cwd: root,
    stdio: ['ignore', 'ignore', 'inherit'],
    env: { ...process.env, VITE_RAVN_GOOGLE_WEB_CLIENT_ID: 'offline-test.apps.googleusercontent.com' },
  });

  server = await serveStatic(dir, BASE);
  const origin = server.origin;

  browser = await chromium.launch({ executablePath: '/usr/bin/chromium-headless-shell', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
  // [address below BASE, tool whose menu entry is current ('' for none: "not found"), document status]
  const cases = /** @type {const} */ ([
    ['', 'nick', 200],
    ['pass/', 'pass', 200],
    ['passwords/', 'pass', 200],
    ['Passwords/', 'pass', 404],
    ['qr/', 'qr', 200],
    ['no-such-tool/', '', 404],
    ['pass/more/', '', 404],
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
    const currentLink = page.locator('nav.tabs a[aria-current="page"]');
    const href = drawn && (await currentLink.count()) > 0 ? await currentLink.first().evaluate((a) => /** @type {HTMLAnchorElement} */ (a).href) : '';
    const current = href.startsWith(origin + BASE) ? href.slice((origin + BASE).length).replace(/\/$/, '') : href;
    expect(`${BASE}${path} answers ${status}`, response?.status() === status, String(response?.status()));
    expect(`${BASE}${path} draws the menu`, drawn);
    expect(`${BASE}${path} shows ${tool || '"not found"'} (${current})`, current === tool);
    expect(`${BASE}${path} finds every file it asks for`, missing.length === 0, missing.join(', '));
    // The footer's links lead to the same pages from every address: the maker's site and
    // its domain page beside the base, the same page the results' Domains button opens.
    const footer = drawn ? await page.locator('#site-footer a').evaluateAll((as) => as.map((a) => /** @type {HTMLAnchorElement} */ (a).href)) : [];
    const beside = new URL('..', origin + BASE).href;
    expect(`${BASE}${path} footer links`, JSON.stringify(footer) === JSON.stringify([beside, `${beside}domains/`]), JSON.stringify(footer));
    if (tool === '' && drawn) {
      // "Not found" says so, and its button opens the site's start in place.
      const heading = await page.locator('main h1').textContent();
      expect(`${BASE}${path} says "Page not found"`, heading === 'Page not found', String(heading));
      await page.getByRole('link', { name: 'Open Ravn Generator' }).click();
      await page.locator('nav.tabs a[aria-current="page"]').first().waitFor({ timeout: 10_000 });
      expect(`${BASE}${path} leads back to ${BASE}nick/`, page.url() === `${origin}${BASE}nick/`, page.url());
    }
    await context.close();
  }
  // The footer's search words follow the interface language.
  {
    const context = await browser.newContext({ locale: 'uk-UA' });
    const page = await context.newPage();
    await page.goto(`${origin}${BASE}qr/`);
    await page.locator('nav.tabs .tab').first().waitFor({ timeout: 20_000 });
    const words = (await page.locator('#site-footer .footer-keywords').textContent()) ?? '';
    expect('the footer shows the Ukrainian search words only', words.startsWith('Генератор нікнеймів') && !/[a-z]{4}|никнеймов/.test(words.replace(/BIP39|NATO|QR/g, '')), words);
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
  // The service worker answers the tools' addresses with 404.html: the copies must be the same page.
  const fallback = readFileSync(join(dir, '404.html'), 'utf8');
  const differing = ['pass', 'qr', 'settings'].filter((w) => readFileSync(join(dir, w, 'index.html'), 'utf8') !== fallback);
  expect('the copies of the page under the tools\' addresses are 404.html', differing.length === 0, differing.join(', '));
  const notices = readFileSync(join(dir, 'notices.txt'), 'utf8');
  expect('notices.txt names the data sets and their licences',
    ['zxcvbn', 'bip39', 'Unicode-DFS-2016', 'FrequencyWords by Hermit Dave', 'CC-BY-SA-4.0', 'russiannames by Ivan', 'BSD-3-Clause'].every((s) => notices.includes(s)));
  await installCheck(origin);
  await offlineChecks(browser, origin);
} finally {
  await browser?.close();
  server?.close();
  rmSync(dir, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
