// The settings screen in the website build: the form redraws at once, export downloads the
// record and importing it back merges, a file that is no state record is refused, reset
// keeps history and statistics, and the cloud card of a build without client identifiers
// only says so. No request leaves the page's origin.
import { readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { accessibilityViolations, poll, websiteSuite } from './browser.js';

const suite = websiteSuite();

/** @param {Parameters<typeof suite.open>[0]} [options] */
async function openSettings(options = {}) {
  return (await suite.open({ path: 'settings/', ...options })).page;
}

/** @param {import('playwright-core').Page} page */
const stored = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('ravn-generator') ?? 'null'));

const seeded = {
  v: 1,
  settings: { lang: 'en', tab: 'settings', historyLimit: 500, stats: { gens: { word: 2 }, items: { word: 20 }, since: 1 } },
  history: [{ id: 'h1', ts: 1000, type: 'word', values: ['Alpha'] }],
  watch: [],
};

describe('settings screen', () => {
  it('redraws in a new language and theme at once and stores the change', async () => {
    const page = await openSettings({ storage: seeded });
    await page.getByLabel('Language').selectOption('ru');
    await expect.poll(() => page.locator('h1').textContent()).toBe('Настройки');
    await page.getByLabel('Тема').selectOption('dark');
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe('dark');
    await poll(async () => (await stored(page))?.settings.theme).toBe('dark');
    expect((await stored(page)).settings.lang).toBe('ru');
    await expect.poll(() => page.locator('.version').textContent()).toMatch(/^Ravn Generator \d+\.\d+\.\d+ · веб-версия$/);
    // A build without a Google client offers no backup, so it shows no card for it.
    expect(await page.locator('.content').textContent()).not.toContain('Google Drive');
    expect(await page.locator('.drive button').count()).toBe(0);
  });

  it('exports the record as a download and importing it back leaves history as it is', async () => {
    const page = await openSettings({ storage: seeded });
    const [download] = await Promise.all([page.waitForEvent('download'), page.getByText('Export to file').click()]);
    expect(download.suggestedFilename()).toBe(`ravn-generator-${new Date().toISOString().slice(0, 10)}.json`);
    const path = join(tmpdir(), `ravn-export-${process.pid}.json`);
    await download.saveAs(path);
    const text = await readFile(path, 'utf8');
    expect(text.split('\n')[1]).toBe('  "v": 1,');
    expect(JSON.parse(text).history.map((/** @type {any} */ e) => e.id)).toEqual(['h1']);

    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.getByText('Import from file').click()]);
    await chooser.setFiles(path);
    await expect.poll(() => page.locator('.toast').last().textContent()).toBe('Restored');
    await poll(async () => (await stored(page))?.history.map((/** @type {any} */ e) => e.id)).toEqual(['h1']);
  });

  it.each([
    ['an array', '[1,2,3]'],
    ['a number', '42'],
    ['an unrelated object', '{"foo":1}'],
  ])('refuses %s with a toast and keeps every setting', async (_, text) => {
    const page = await openSettings({ storage: { ...seeded, settings: { ...seeded.settings, theme: 'dark' } } });
    const path = join(tmpdir(), `ravn-not-state-${process.pid}.json`);
    await writeFile(path, text);
    const before = await stored(page);
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.getByText('Import from file').click()]);
    await chooser.setFiles(path);
    await expect.poll(() => page.locator('.toast').last().textContent()).toBe('This file is not a Ravn Generator export. Nothing was changed.');
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe('dark');
    expect(await stored(page)).toEqual(before);
  });

  // The parser's own message ("JSON Parse error: Unexpected identifier") is English and
  // means nothing to the user: the toast says in the interface's language what happened.
  it.each([
    ['en', 'Import from file', 'This file is not a Ravn Generator export. Nothing was changed.'],
    ['uk', 'Імпорт із файлу', 'Цей файл не є експортом Ravn Generator. Нічого не змінено.'],
    ['ru', 'Импорт из файла', 'Этот файл не является экспортом Ravn Generator. Ничего не изменено.'],
  ])('a file that is not JSON is refused in the language shown (%s) and changes nothing', async (lang, button, message) => {
    const page = await openSettings({ storage: { ...seeded, settings: { ...seeded.settings, lang } } });
    const path = join(tmpdir(), `ravn-broken-${process.pid}.json`);
    await writeFile(path, 'this is {"v":1, not JSON');
    const before = await stored(page);
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.getByText(button).click()]);
    await chooser.setFiles(path);
    await expect.poll(() => page.locator('.toast').last().textContent()).toBe(message);
    expect(await stored(page)).toEqual(before);
  });

  it('reset on the second press keeps history and statistics and shows the nickname screen', async () => {
    const page = await openSettings({ storage: { ...seeded, settings: { ...seeded.settings, theme: 'dark', historyLimit: 40 } } });
    const reset = page.getByRole('button', { name: 'Reset settings' });
    await reset.click();
    await page.getByRole('button', { name: 'Sure?' }).click();
    await expect.poll(() => page.locator('h1').textContent()).toBe('Nicknames');
    await poll(async () => (await stored(page))?.settings.tab).toBe('nick');
    const s = await stored(page);
    expect(s.settings).toMatchObject({ theme: 'auto', historyLimit: 500, stats: { gens: { word: 2 } } });
    expect(s.history.map((/** @type {any} */ e) => e.id)).toEqual(['h1']);
  });

  it.each(['light', 'dark'])('passes the accessibility audit in the %s theme', async (colorScheme) => {
    const page = await openSettings({ storage: seeded, colorScheme: /** @type {'light' | 'dark'} */ (colorScheme) });
    expect(await accessibilityViolations(page)).toEqual([]);
  });
});
