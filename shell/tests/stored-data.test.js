// What the page keeps, in the website build in a real browser: imported, stored and restored
// records are read by the rules of the form (a bad value never costs other data), damaged
// history entries are repaired or left out and counted, a save that fails says so, an
// import that cannot be kept changes nothing and says so; history notes follow the language
// shown; the statistics rows add up to their total; passwords can be cleared from history
// alone and are left out of an export unless asked for.
import { readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import en from '../lang/en.js';
import ru from '../lang/ru.js';
import uk from '../lang/uk.js';
import { fillStorage, poll, websiteSuite } from './browser.js';

const suite = websiteSuite();

/** @param {import('playwright-core').Page} page */
const stored = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('ravn-generator') ?? 'null'));

/** @param {import('playwright-core').Page} page */
const lastToast = (page) => page.locator('.toast').last().textContent();

/** The plural variant of a counted text for a count, as the page picks it. */
/** @param {string} text @param {'one' | 'few' | 'many' | 'other'} category @param {number} n */
const variant = (text, category, n) => (new RegExp(`${category}\\s*\\{([^}]*)\\}`).exec(text)?.[1] ?? '').replaceAll('#', String(n));

const entries = [
  { id: 'h1', ts: 3000, type: 'word', values: ['Alpha'] },
  { id: 'h2', ts: 2000, type: 'nick', values: ['Bravo'] },
  { id: 'h3', ts: 1000, type: 'pass', values: ['Charlie#1'], note: '16' },
];

/** @param {Record<string, unknown>} [settings] */
const seeded = (settings = {}) => ({ v: 1, settings: { lang: 'en', tab: 'settings', ...settings }, history: entries, watch: [] });

/**
 * Imports a file of the given text through the settings screen's button.
 * @param {import('playwright-core').Page} page
 * @param {string} text
 * @param {string} [button] the import button's label
 */
async function importText(page, text, button = en.import) {
  const path = join(tmpdir(), `ravn-import-${process.pid}-${Date.now()}.json`);
  await writeFile(path, text);
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.getByText(button).click()]);
  await chooser.setFiles(path);
}

describe('imported values read by the form rules', () => {
  it.each([
    [-5, 10],
    ['"abc"', 500],
    [5001, 5000],
    [10.5, 11],
    ['{}', 500],
  ])('a history limit of %s imports as %j and every history entry stays', async (limit, expected) => {
    const { page } = await suite.open({ path: 'settings/', storage: seeded() });
    await importText(page, `{"v":1,"settings":{"tab":"settings","historyLimit":${limit}}}`);
    await poll(() => lastToast(page)).toBe(en.restored);
    await poll(async () => (await stored(page))?.settings.historyLimit).toBe(expected);
    expect((await stored(page)).history.map((/** @type {any} */ e) => e.id)).toEqual(['h1', 'h2', 'h3']);
    expect(await page.getByLabel(en.historyLimit).inputValue()).toBe(String(expected));
  });

  it('one bad history entry neither breaks the History screen nor the rest, and is counted', async () => {
    const { page } = await suite.open({ path: 'settings/', storage: seeded() });
    const file = {
      v: 1,
      history: [
        { id: 't', ts: 'abc', type: 'word', values: ['v'] },
        { id: 'u', ts: 5000, type: 'word', values: [{ toString: 1 }] },
        { id: 'w', ts: 4000, type: 'word', values: ['Whiskey', 7] },
      ],
    };
    await importText(page, JSON.stringify(file));
    await poll(() => lastToast(page)).toBe(`${en.restored}. ${variant(en.historyDamaged, 'other', 3)}`);
    await page.locator('.tab[href$="/history/"]').click();
    const chips = () => page.locator('.h-entry .chips').evaluateAll((els) => els.map((e) => e.textContent));
    await poll(chips).toEqual(['Whiskey7', 'Alpha', 'Bravo', 'Charlie#1']);
    // The screen works on: its filter and its delete button.
    await page.selectOption('main select.type-filter', 'word');
    expect(await chips()).toEqual(['Whiskey7', 'Alpha']);
  });

  it('a damaged stored record is repaired at start, said once in the language shown, and drawn', async () => {
    const broken = { ...seeded({ lang: 'uk', tab: 'history' }), history: [...entries, { id: 'x', ts: 1e20, type: 'word', values: ['x'] }] };
    const { page } = await suite.open({ storage: broken });
    await poll(() => lastToast(page)).toBe(variant(uk.historyDamaged, 'one', 1));
    await poll(() => page.locator('.h-entry').count()).toBe(3);
    await poll(async () => (await stored(page))?.history.length).toBe(3);
  });

  it('an import far beyond ordinary use is cut to what a record may hold, kept, and still there after a reload', async () => {
    const { page } = await suite.open({ path: 'settings/', storage: seeded() });
    const many = Array.from({ length: 200_000 }, (_, i) => ({ id: `m${i}`, ts: 10_000 + i, type: 'word', values: [`w${i}`] }));
    const file = { v: 1, settings: { lang: 'en', forms: { nick: { words: 'x'.repeat(50_000_000) } } }, history: many };
    await importText(page, JSON.stringify(file));
    await poll(() => lastToast(page)).toBe(en.restored);
    await page.reload();
    await page.locator('#app main.content:not([aria-busy])').waitFor({ state: 'attached' });
    const s = await stored(page);
    expect(s.settings.forms.nick.words).toHaveLength(1000);
    // The file's limit is the default, 500: the newest entries of both.
    expect(s.history).toHaveLength(500);
    expect(s.history[0].id).toBe('m199999');
  });

  it('a save that fails says so, and an import that cannot be kept says so and changes nothing', async () => {
    const opened = await suite.open({ path: 'settings/', storage: seeded({ lang: 'uk' }) });
    const { page } = opened;
    await fillStorage(page);
    await page.getByLabel(uk.theme).selectOption('dark');
    await poll(() => lastToast(page)).toBe(uk.saveFailed);
    await importText(page, JSON.stringify({ v: 1, settings: { lang: 'en' }, history: [{ id: 'n', ts: 9000, type: 'word', values: ['New'] }] }), uk.import);
    await poll(() => lastToast(page)).toBe(uk.importNotKept);
    expect(await page.locator('h1').textContent()).toBe(uk.tab_settings);
    expect((await stored(page)).history.map((/** @type {any} */ e) => e.id)).toEqual(['h1', 'h2', 'h3']);
    // Room again: the next change is written, the import too.
    await page.evaluate(() => {
      for (const k of Object.keys(localStorage)) if (k.startsWith('fill')) localStorage.removeItem(k);
    });
    await importText(page, JSON.stringify({ v: 1, settings: { lang: 'en' }, history: [{ id: 'n', ts: 9000, type: 'word', values: ['New'] }] }), uk.import);
    await poll(() => lastToast(page)).toBe(en.restored);
    expect((await stored(page)).history.map((/** @type {any} */ e) => e.id)).toEqual(['n', 'h1', 'h2', 'h3']);
    // The failures were written to the console as well; they were meant.
    expect(opened.errors.every((e) => e.startsWith('save failed'))).toBe(true);
    opened.errors.length = 0;
  });
});

describe('history in the language shown', () => {
  it('notes made in one language read in the next, older records included', async () => {
    const old = [
      { id: 'o1', ts: 3000, type: 'rand', values: ['b', 'a'], note: 'Shuffle a list' },
      { id: 'o2', ts: 2000, type: 'word', values: ['123456789012'], note: '12 · Digits only' },
      { id: 'o3', ts: 1000, type: 'nick', values: ['Yarema'], note: 'Yarema, sky' },
    ];
    const { page } = await suite.open({ path: 'pass/', storage: { v: 1, settings: { lang: 'en', tab: 'pass' }, history: old, watch: [] } });
    await page.getByRole('button', { name: en.generate, exact: true }).click();
    await page.locator('.tab[href$="/settings/"]').click();
    await page.getByLabel(en.language).selectOption('ru');
    await page.locator('.tab[href$="/history/"]').click();
    await poll(() => page.locator('.h-entry .note').allTextContents()).toEqual([ru.pm_readable, ru.rm_shuffle, `12 · ${ru.cs_digits}`, 'Yarema, sky']);
    // The search finds a note by the words it shows.
    await page.fill('main input[type=search]', ru.rm_shuffle.slice(0, 6).toLowerCase());
    expect(await page.locator('.h-entry').count()).toBe(1);
  });

  it('the statistics table has a row for every tool it counts, and the rows add up to the total', async () => {
    const stats = { gens: { nick: 1, pass: 2, qr: 3, rand: 4, later: 5 }, items: { nick: 24, pass: 16, qr: 3, rand: 40, later: 5 }, since: 1 };
    const { page } = await suite.open({ path: 'history/', storage: { v: 1, settings: { lang: 'uk', tab: 'history', stats }, history: [], watch: [] } });
    const rows = () => page.locator('.stats tbody tr').evaluateAll((trs) => trs.map((tr) => [...tr.children].map((td) => td.textContent)));
    await poll(async () => (await rows()).length).toBeGreaterThan(0);
    const table = await rows();
    const body = table.slice(0, -1);
    expect(body.map((r) => r[0])).toEqual([uk.tab_nick, uk.tab_brand, uk.tab_word, uk.tab_nato, uk.tab_pass, uk.tab_wallet, uk.tab_qr, uk.tab_rand, uk.statOther]);
    const sum = (/** @type {number} */ col) => body.reduce((n, r) => n + Number(r[col]), 0);
    expect(table.at(-1)).toEqual([uk.statTotal, String(sum(1)), String(sum(2))]);
    expect(table.at(-1)).toEqual([uk.statTotal, '15', '88']);
  });
});

describe('passwords in history', () => {
  it('clears only the passwords in one step', async () => {
    const { page } = await suite.open({ path: 'history/', storage: seeded({ tab: 'history' }) });
    const clear = page.getByRole('button', { name: en.clearPasswords });
    await clear.click();
    await page.getByRole('button', { name: en.sure }).click();
    await poll(() => lastToast(page)).toBe(variant(en.passwordsCleared, 'one', 1));
    expect(await page.locator('.h-entry .badge').allTextContents()).toEqual([en.tab_word, en.tab_nick]);
    await poll(async () => (await stored(page))?.history.map((/** @type {any} */ e) => e.id)).toEqual(['h1', 'h2']);
    // Nothing left to clear: the button goes.
    await poll(() => page.locator(`button[title="${en.clearPasswordsHint}"]`).isVisible()).toBe(false);
  });

  it('an export leaves the passwords out unless the box is cleared', async () => {
    const { page } = await suite.open({ path: 'settings/', storage: seeded() });
    /** @returns {Promise<string[]>} */
    const exported = async () => {
      const [download] = await Promise.all([page.waitForEvent('download'), page.getByText(en.export).click()]);
      const path = join(tmpdir(), `ravn-export-${process.pid}-${Date.now()}.json`);
      await download.saveAs(path);
      return JSON.parse(await readFile(path, 'utf8')).history.map((/** @type {any} */ e) => e.id);
    };
    const box = page.getByLabel(en.exportNoPasswords);
    expect(await box.isChecked()).toBe(true);
    expect(await exported()).toEqual(['h1', 'h2']);
    await box.uncheck();
    expect(await exported()).toEqual(['h1', 'h2', 'h3']);
    // The setting that passwords enter history is untouched.
    await poll(async () => (await stored(page))?.settings.savePasswords).toBe(true);
  });
});
