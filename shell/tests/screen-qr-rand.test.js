// The QR and random tools screens in the website build. Saved and rendered codes are read
// back by a real decoder (zbarimg); the Wi‑Fi password is looked for in local storage; the
// random screen's refusals, displays, counters and history are checked on the page.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { instantiateCore } from '../platform/core.js';
import { accessibilityViolations, launchBrowser, openSite, poll, serveWebsite } from './browser.js';

/** @type {Awaited<ReturnType<typeof serveWebsite>>} */
let site;
/** @type {import('playwright-core').Browser} */
let browser;
/** @type {Awaited<ReturnType<typeof openSite>> | null} */
let opened = null;
const work = mkdtempSync(join(tmpdir(), 'ravn-qr-'));

const wasm = readFileSync(join(import.meta.dirname, '..', '..', process.env.RAVN_OUT ?? 'build', 'wasm/ravn-core.wasm'));
const core = (await instantiateCore(wasm)).ops;

beforeAll(async () => {
  site = await serveWebsite();
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
  await site?.close();
});
afterEach(async () => {
  const errors = opened?.errors ?? [];
  await opened?.context.close();
  expect(opened?.foreign ?? []).toEqual([]);
  expect(errors).toEqual([]);
  opened = null;
});

/**
 * @param {string} path
 * @param {Parameters<typeof openSite>[2]} [options]
 */
async function open(path, options = {}) {
  opened = await openSite(browser, site, { path, ...options });
  return opened.page;
}

/**
 * The control of the form field with exactly this label (a select's label text also holds
 * its options, so the label's own span is matched).
 * @param {import('playwright-core').Page} page
 * @param {string} label
 */
const field = (page, label) =>
  page
    .locator('main label')
    .filter({ has: page.locator(`xpath=./span[normalize-space(.)=${JSON.stringify(label)}]`) })
    .locator('input, select, textarea');

/** @param {import('playwright-core').Page} page */
const stored = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('ravn-generator') ?? 'null'));

/** Decodes every QR code in an image file; the texts, one per symbol. @param {string} file */
function decode(file) {
  const out = execFileSync('zbarimg', ['--raw', '-q', '-Sdisable', '-Sqrcode.enable', file], { encoding: 'utf8' });
  return out.replace(/\n$/, '');
}

/** Width and height of a PNG file, from its header. @param {string} file */
function pngSize(file) {
  const b = readFileSync(file);
  expect(b.subarray(1, 4).toString('latin1')).toBe('PNG');
  return [b.readUInt32BE(16), b.readUInt32BE(20)];
}

/**
 * Presses a button that downloads a file and keeps the file.
 * @param {import('playwright-core').Page} page
 * @param {string} name button text
 */
async function download(page, name) {
  const [d] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name, exact: true }).click()]);
  const file = join(work, d.suggestedFilename());
  await d.saveAs(file);
  return { file, name: d.suggestedFilename() };
}

const FILE_NAME = /^qr-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.(png|svg)$/;

describe('QR screen', () => {
  it('draws a text as typed, saves a 348 × 348 PNG that decodes to it, and counts the save', async () => {
    const page = await open('qr/');
    expect(await page.locator('.qr-out').textContent()).toBe('Fill in the fields above — the code appears here.');
    expect(await page.getByRole('button', { name: 'Save PNG', exact: true }).isDisabled()).toBe(true);
    await field(page, 'Link or text').fill(' HELLO ');
    await poll(() => page.locator('.qr-size').textContent()).toBe('21×21 · 7 characters');
    expect(await page.getByRole('button', { name: 'Save PNG', exact: true }).isDisabled()).toBe(false);
    expect(await page.locator('.qr-box svg').getAttribute('viewBox')).toBe('0 0 29 29');

    const { file, name } = await download(page, 'Save PNG');
    expect(name).toMatch(FILE_NAME);
    expect(name.endsWith('.png')).toBe(true);
    // The name is the UTC time of the press, within a minute of now.
    const [y, mo, d, h, mi, s] = name.slice(3, -4).split('-').map(Number);
    expect(Math.abs(Date.UTC(y, mo - 1, d, h, mi, s) - Date.now())).toBeLessThan(60_000);
    expect(pngSize(file)).toEqual([348, 348]);
    expect(decode(file)).toBe(' HELLO ');
    await poll(async () => (await stored(page))?.settings.stats.gens.qr).toBe(1);
    expect((await stored(page)).history).toEqual([]);
  });

  it('saves the SVG drawing, which decodes once a browser renders it', async () => {
    const page = await open('qr/');
    await field(page, 'Link or text').fill('https://example.com/ravn?q=svg');
    await poll(() => page.locator('.qr-box svg').count()).toBe(1);
    const { file, name } = await download(page, 'SVG');
    expect(name).toMatch(FILE_NAME);
    expect(name.endsWith('.svg')).toBe(true);
    const svg = readFileSync(file, 'utf8');
    expect(svg).toMatch(/^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg" viewBox="0 0 (\d+) \1" shape-rendering="crispEdges">/);
    // The on-screen drawing is the same document.
    expect(await page.locator('.qr-box svg path').getAttribute('d')).toBe(/ d="([^"]+)"/.exec(svg)?.[1]);

    const render = await browser.newPage();
    await render.setContent(`<body style="margin:0"><img src="data:image/svg+xml;base64,${Buffer.from(svg).toString('base64')}" width="330" height="330"></body>`);
    await render.locator('img').evaluate((img) => /** @type {HTMLImageElement} */ (img).decode());
    const shot = join(work, 'rendered.png');
    await render.locator('img').screenshot({ path: shot });
    await render.close();
    expect(decode(shot)).toBe('https://example.com/ravn?q=svg');
    // SVG does not count a generation.
    expect((await stored(page))?.settings.stats.gens.qr ?? 0).toBe(0);
  });

  it('encodes a Wi‑Fi network as the core writes it and keeps the password out of storage', async () => {
    const page = await open('qr/');
    await field(page, 'What to encode').selectOption('wifi');
    await field(page, 'Network name (SSID)').fill('   ');
    await poll(() => page.locator('.qr-out').textContent()).toBe('Fill in the fields above — the code appears here.');
    await field(page, 'Network name (SSID)').fill(' Home;Net');
    const password = 'Pa55: "secret"';
    await field(page, 'Password').fill(password);
    const expected = String(core.qr_wifi('Home;Net', password, 'WPA', '0'));
    await poll(() => page.locator('.qr-size').textContent()).toMatch(new RegExp(` · ${expected.length} characters$`));
    const { file } = await download(page, 'Save PNG');
    expect(decode(file)).toBe(expected);
    expect(expected).toBe('WIFI:T:WPA;S:Home\\;Net;P:Pa55\\: \\"secret\\";;');

    // Open network: the field goes at once, the payload leaves the password out, and the
    // password comes back (still typed) with WPA.
    await field(page, 'Security').selectOption('nopass');
    expect(await field(page, 'Password').count()).toBe(0);
    const openPayload = String(core.qr_wifi('Home;Net', password, 'nopass', '0'));
    expect(openPayload).not.toContain('secret');
    await poll(() => page.locator('.qr-size').textContent()).toMatch(new RegExp(` · ${openPayload.length} characters$`));
    await field(page, 'Security').selectOption('WPA');
    expect(await field(page, 'Password').inputValue()).toBe(password);
    await field(page, 'Hidden network').check();

    // Switching tools keeps it; nothing stored holds it.
    await page.locator('nav.tabs a[href$="/rand/"]').click();
    await page.locator('main .primary', { hasText: 'Generate' }).waitFor();
    await page.locator('nav.tabs a[href$="/qr/"]').click();
    expect(await field(page, 'Password').inputValue()).toBe(password);
    await poll(async () => (await stored(page))?.settings.forms.qr.hidden).toBe(true);
    const everything = () => page.evaluate(() => JSON.stringify(Object.entries(localStorage)) + document.cookie);
    expect(await everything()).not.toContain('secret');
    expect(await everything()).toContain('Home;Net');

    // A reload forgets it and restores the rest.
    await page.reload();
    await field(page, 'Password').waitFor();
    expect(await field(page, 'Password').inputValue()).toBe('');
    expect(await field(page, 'Network name (SSID)').inputValue()).toBe(' Home;Net');
    expect(await field(page, 'Security').inputValue()).toBe('WPA');
    expect(await field(page, 'Hidden network').isChecked()).toBe(true);
    expect(await everything()).not.toContain('secret');
  });

  it('keeps the focus in the field being typed into across redraws', async () => {
    const page = await open('qr/');
    await field(page, 'What to encode').selectOption('wifi');
    const ssid = field(page, 'Network name (SSID)');
    await ssid.click();
    // Slower than the redraw delay, so the code is redrawn between keystrokes.
    await page.keyboard.type('A long network name', { delay: 180 });
    await poll(() => page.locator('.qr-size').count()).toBe(1);
    expect(await ssid.inputValue()).toBe('A long network name');
    expect(await ssid.evaluate((el) => el === document.activeElement)).toBe(true);
  });

  it('encodes a contact with only a phone number as BEGIN, VERSION, TEL and END', async () => {
    const page = await open('qr/');
    await field(page, 'What to encode').selectOption('contact');
    await field(page, 'Phone').fill('+380 44 123 45 67');
    await poll(() => page.locator('.qr-size').count()).toBe(1);
    const { file } = await download(page, 'Save PNG');
    expect(decode(file)).toBe('BEGIN:VCARD\nVERSION:3.0\nTEL:+380 44 123 45 67\nEND:VCARD');
  });

  it('says a text is too long at H, does nothing on the buttons then, and draws it at L', async () => {
    const page = await open('qr/');
    let downloads = 0;
    page.on('download', () => downloads++);
    await field(page, 'Error correction').selectOption('H');
    await field(page, 'Link or text').fill('a'.repeat(2000));
    await poll(() => page.locator('.qr-out .bad').textContent()).toBe(
      'Too much text for one QR code. Shorten it or lower error correction.',
    );
    // The buttons are disabled and look it; a forced press still does nothing.
    for (const name of ['Save PNG', 'SVG', 'Copy image']) {
      const button = page.getByRole('button', { name, exact: true });
      expect(await button.isDisabled(), name).toBe(true);
      expect(Number(await button.evaluate((b) => getComputedStyle(b).opacity)), name).toBeLessThan(0.6);
      await button.click({ force: true });
    }
    await field(page, 'Error correction').selectOption('L');
    const size = JSON.parse(String(core.qr_matrix('a'.repeat(2000), 'L'))).size;
    await poll(() => page.locator('.qr-size').textContent()).toBe(`${size}×${size} · 2,000 characters`);
    const { file } = await download(page, 'Save PNG');
    expect(pngSize(file)).toEqual([(size + 8) * 12, (size + 8) * 12]);
    expect(downloads).toBe(1);
    expect(await page.locator('.toast').count()).toBe(0);
    await poll(async () => (await stored(page))?.settings.stats.gens.qr).toBe(1);
  });

  it('redraws at once in a new colour, warns about pairs cameras may not read, and keeps the colours', async () => {
    const page = await open('qr/');
    await field(page, 'Link or text').fill('colours');
    await poll(() => page.locator('.qr-size').count()).toBe(1);
    expect(await page.locator('.qr-warn').count()).toBe(0);
    await field(page, 'Colour').fill('#cccccc');
    expect(await page.locator('.qr-box svg path').getAttribute('fill')).toBe('#cccccc');
    expect(await page.locator('.qr-warn').textContent()).toBe('The colours are too close: phone cameras may not read this code.');
    await field(page, 'Colour').fill('#ffffff');
    await field(page, 'Background').fill('#000000');
    expect(await page.locator('.qr-box svg rect').getAttribute('fill')).toBe('#000000');
    expect(await page.locator('.qr-warn').textContent()).toBe('A light code on a dark background: many phone cameras cannot read it.');
    await field(page, 'Colour').fill('#1a237e');
    await field(page, 'Background').fill('#fff8e1');
    expect(await page.locator('.qr-warn').count()).toBe(0);
    await poll(async () => (await stored(page))?.settings.forms.qr.bg).toBe('#fff8e1');
    await page.reload();
    await page.locator('.qr-box svg').waitFor();
    expect(await page.locator('.qr-box svg path').getAttribute('fill')).toBe('#1a237e');
    expect(await field(page, 'Background').inputValue()).toBe('#fff8e1');
  });

  it('copies the image as PNG, and says so when the browser cannot', async () => {
    const page = await open('qr/');
    await opened?.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: site.origin });
    await field(page, 'Link or text').fill('HELLO');
    await poll(() => page.locator('.qr-size').count()).toBe(1);
    await page.getByRole('button', { name: 'Copy image' }).click();
    await poll(() => page.locator('.toast').last().textContent()).toBe('Copied');
    const copied = await page.evaluate(async () => {
      const [item] = await navigator.clipboard.read();
      const blob = await item.getType('image/png');
      const bitmap = await createImageBitmap(blob);
      return [item.types, bitmap.width, bitmap.height];
    });
    expect(copied).toEqual([['image/png'], 348, 348]);
    await page.evaluate(() => {
      // A browser without image items on the clipboard.
      /** @type {any} */ (window).ClipboardItem = undefined;
    });
    await page.getByRole('button', { name: 'Copy image' }).click();
    await poll(() => page.locator('.toast').last().textContent()).toBe("This browser can't copy images — use Save PNG");
  });

  it.each(['light', 'dark'])('passes the accessibility audit in the %s theme, and the keyboard reaches Save PNG', async (scheme) => {
    const page = await open('qr/', { colorScheme: /** @type {'light' | 'dark'} */ (scheme) });
    await field(page, 'What to encode').selectOption('wifi');
    await field(page, 'Network name (SSID)').fill('MyWiFi');
    await field(page, 'Password').fill('hunter22');
    await poll(() => page.locator('.qr-size').count()).toBe(1);
    await field(page, 'Colour').fill('#dddddd');
    expect(await accessibilityViolations(page)).toEqual([]);
    expect(await page.locator('.qr-out').getAttribute('aria-live')).toBe('polite');

    // Keyboard only: from the password field, Tab reaches Save PNG and Enter saves.
    await field(page, 'Password').focus();
    let reached = false;
    for (let i = 0; i < 12 && !reached; i++) {
      await page.keyboard.press('Tab');
      reached = await page.evaluate(() => document.activeElement?.textContent === 'Save PNG');
    }
    expect(reached).toBe(true);
    const [d] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
    const file = join(work, `keyboard-${scheme}.png`);
    await d.saveAs(file);
    // Light grey on white is drawn as asked (and warned about); the decoder still reads it.
    expect(decode(file)).toBe(String(core.qr_wifi('MyWiFi', 'hunter22', 'WPA', '0')));
  });
});

describe('random tools screen', () => {
  /**
   * @param {import('playwright-core').Page} page
   * @param {Record<string, string | boolean>} fields by label: text for inputs, value for selects, booleans for checks
   */
  async function set(page, fields) {
    for (const [label, value] of Object.entries(fields)) {
      const control = field(page, label);
      if (typeof value === 'boolean') await control.setChecked(value);
      else if ((await control.evaluate((el) => el.tagName)) === 'SELECT') await control.selectOption(value);
      else {
        await control.fill(value);
        await control.dispatchEvent('change');
      }
    }
  }
  /** @param {import('playwright-core').Page} page */
  const big = (page) => page.locator('.rand-big').textContent();
  /** @param {import('playwright-core').Page} page */
  const press = (page) => page.locator('main .primary').click();

  it('draws whole numbers in the range typed either way round, without repeats, sorted by value', async () => {
    const page = await open('rand/');
    await page.evaluate(() => {
      Math.random = () => {
        throw new Error('Math.random used');
      };
    });
    await set(page, { From: '10', To: '1', 'How many': '10', 'No repeats': true, Sort: true });
    await press(page);
    expect(await big(page)).toBe('1  2  3  4  5  6  7  8  9  10');
    await set(page, { From: '1', To: '6', 'How many': '6', Sort: false });
    await press(page);
    expect((await big(page))?.split('  ').map(Number).sort()).toEqual([1, 2, 3, 4, 5, 6]);
    await set(page, { 'How many': '7' });
    await press(page);
    expect(await page.locator('.rand-results .bad').textContent()).toBe(
      'The range has fewer numbers than requested without repeats.',
    );
    await set(page, { From: '0', To: '0', 'No repeats': false });
    await press(page);
    expect(await big(page)).toBe('0  0  0  0  0  0  0');
    await set(page, { From: '-5', To: '3', 'How many': '30', Sort: true });
    await press(page);
    const values = (await big(page))?.split('  ').map(Number) ?? [];
    expect(values).toEqual([...values].sort((a, b) => a - b));
    expect(values.every((v) => v >= -5 && v <= 3)).toBe(true);
    // Four successful draws (the refusal is not counted).
    await poll(async () => (await stored(page))?.settings.stats.gens.rand).toBe(4);
    expect((await stored(page)).settings.stats.items.rand).toBe(10 + 6 + 7 + 30);
  });

  it('rolls dice with faces and a sum, relabelling the button, and empties results on a mode change', async () => {
    const page = await open('rand/');
    await press(page);
    expect(await page.locator('.rand-results .rand-big').count()).toBe(1);
    await set(page, { Mode: 'dice' });
    expect(await page.locator('.rand-results').textContent()).toBe('');
    expect(await page.locator('main .primary').textContent()).toBe('Roll');
    await set(page, { Dice: '3', Sides: '6' });
    await press(page);
    const faces = (await page.locator('.rand-big.dice').textContent())?.split(' ') ?? [];
    expect(faces).toHaveLength(3);
    const points = faces.map((f) => '⚀⚁⚂⚃⚄⚅'.indexOf(f) + 1);
    expect(points.every((p) => p >= 1)).toBe(true);
    expect(await page.locator('.rand-results p').textContent()).toBe(`Sum: ${points.reduce((a, b) => a + b)}`);
    await set(page, { Dice: '2', Sides: '20' });
    await press(page);
    expect(await page.locator('.rand-big.dice').count()).toBe(0);
    const numbers = (await big(page))?.split('  ').map(Number) ?? [];
    expect(numbers.every((n) => n >= 1 && n <= 20)).toBe(true);
    expect(await page.locator('.rand-results b').textContent()).toBe(String(numbers[0] + numbers[1]));
    await set(page, { Mode: 'coin' });
    expect(await page.locator('main .primary').textContent()).toBe('Toss');
    await set(page, { Mode: 'number' });
    expect(await page.locator('main .primary').textContent()).toBe('Generate');
  });

  it('tosses coins, counting heads and tails only for more than one, in the language of the moment', async () => {
    const page = await open('rand/', { storage: { v: 1, settings: { lang: 'uk' } } });
    await set(page, { Режим: 'coin' });
    await press(page);
    expect(['Орел', 'Решка']).toContain(await big(page));
    expect(await page.locator('.rand-results p.muted').count()).toBe(0);
    await set(page, { 'Скільки монет': '10' });
    await press(page);
    const words = (await big(page))?.split(' · ') ?? [];
    expect(words).toHaveLength(10);
    const heads = words.filter((w) => w === 'Орел').length;
    expect(await page.locator('.rand-results p.muted').textContent()).toBe(`Орел: ${heads} · Решка: ${10 - heads}`);
    await poll(async () => (await stored(page))?.history.length).toBe(2);
    const history = (await stored(page)).history;
    expect(history[0].note).toBe('Монетка');
    expect(history[0].values).toEqual(words);
  });

  it('draws winners, shuffles and deals teams from a parsed list, and refuses an empty one', async () => {
    const page = await open('rand/');
    await opened?.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: site.origin });
    await set(page, { Mode: 'pick' });
    await press(page);
    expect(await page.locator('.rand-results p.muted').textContent()).toBe('Add items to the list.');
    await set(page, { List: 'Anna, Bohdan; Olena', Winners: '5' });
    await press(page);
    const winners = await page.locator('.rand-list li').allTextContents();
    expect([...winners].sort()).toEqual(['Anna', 'Bohdan', 'Olena']);
    expect(await page.locator('.rand-results h3').textContent()).toBe('🏆 Winners');
    await page.getByRole('button', { name: 'Copy all' }).click();
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(winners.join('\n'));

    await set(page, { Mode: 'shuffle' });
    await set(page, { List: 'Anna\nBohdan\nOlena\nAnna' });
    await press(page);
    expect((await page.locator('.rand-list li').allTextContents()).sort()).toEqual(['Anna', 'Anna', 'Bohdan', 'Olena']);

    await set(page, { Mode: 'teams' });
    await set(page, { List: 'Anna\nBohdan\nOlena\nIvan', Teams: '10' });
    await press(page);
    expect(await page.locator('.teams .card').count()).toBe(4);
    expect(await page.locator('.teams .card h3').allTextContents()).toEqual(['Team 1', 'Team 2', 'Team 3', 'Team 4']);
    expect(await page.locator('.teams .card li').count()).toBe(4);
    await poll(async () => (await stored(page))?.history[0].note).toBe('Split into teams');
    const entry = (await stored(page)).history[0];
    expect(entry.values).toHaveLength(4);
    expect(entry.values[0]).toMatch(/^Team 1: (Anna|Bohdan|Olena|Ivan)$/);
  });

  it.each(['light', 'dark'])('passes the accessibility audit in the %s theme, and Ctrl+Enter draws', async (scheme) => {
    const page = await open('rand/', { colorScheme: /** @type {'light' | 'dark'} */ (scheme) });
    await set(page, { Mode: 'teams' });
    await field(page, 'List').focus();
    await page.keyboard.type('Anna, Bohdan, Olena, Ivan, Maria');
    await page.keyboard.press('Control+Enter');
    await poll(() => page.locator('.teams .card').count()).toBe(2);
    expect(await accessibilityViolations(page)).toEqual([]);
    // Tab from the list reaches the main button; Enter draws again.
    let reached = false;
    for (let i = 0; i < 6 && !reached; i++) {
      await page.keyboard.press('Tab');
      reached = await page.evaluate(() => document.activeElement?.classList.contains('primary') ?? false);
    }
    expect(reached).toBe(true);
    await page.keyboard.press('Enter');
    await poll(async () => (await stored(page))?.settings.stats.gens.rand).toBe(2);
  });
});
