// The nickname, word and brand screens in the website build, in a real browser: their main
// paths, the edge cases that matter, the estimate line against the core's own answer, the
// accessibility audit and a keyboard-only walk. Every request must stay on the page's origin.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { instantiateCore } from '../platform/core.js';
import brandScreen from '../screens/brand.js';
import { accessibilityViolations, poll, websiteSuite, WEB_DIR } from './browser.js';

const STORAGE_KEY = 'ravn-generator';
const NBSP = '\u00a0';

const suite = websiteSuite();
/** The same core the page runs, in node: the peer for the estimate line. */
/** @type {any} */
let core;

beforeAll(async () => {
  core = await instantiateCore(readFileSync(join(WEB_DIR, '..', 'wasm', 'ravn-core.wasm')));
});

/**
 * Opens a tool's screen in a fresh profile that may use the clipboard.
 * @param {string} tool
 * @param {Parameters<typeof suite.open>[0]} [options]
 */
async function open(tool, options = {}) {
  const opened = await suite.open({ path: `${tool}/`, ...options });
  await opened.page.locator('main .primary').waitFor();
  return opened.page;
}

/** A stored state record whose forms start from the given values. @param {Record<string, any>} forms */
const withForms = (forms) => ({ v: 1, settings: { lang: 'en', theme: 'light', forms } });

/**
 * A form control by its field's label (a select's accessible name also holds its choice).
 * @param {import('playwright-core').Page} page
 * @param {string} label
 */
const field = (page, label) => page.locator(`main label.field:has(> span[title="${label}"]) > :is(select, input)`);

/** @param {import('playwright-core').Page} page */
const stored = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? 'null'), STORAGE_KEY);

/** @param {import('playwright-core').Page} page */
const clipboard = (page) => page.evaluate(() => navigator.clipboard.readText());

/** The values of the chips on the page, in page order. @param {import('playwright-core').Page} page */
const chips = (page) => page.locator('main .chip-item .v').allTextContents();

/** Presses Generate and waits until the results block holds something. @param {import('playwright-core').Page} page */
async function press(page) {
  const before = await page.locator('main .chip-item, main .result').count();
  await page.locator('main .primary').click();
  return before;
}

/** The history entries written so far (after the debounced save). @param {import('playwright-core').Page} page @param {number} n */
async function historyOf(page, n) {
  await poll(async () => (await stored(page))?.history?.length ?? 0).toBe(n);
  return /** @type {{ type: string, values: string[], note?: string }[]} */ ((await stored(page)).history);
}

describe('nickname screen', () => {
  it('draws the groups in their order with counts, and Copy all copies in result order', async () => {
    const page = await open('nick');
    await expect(page.locator('main p.muted').textContent()).resolves.toBe(
      'Type your name, surname and a few words — or press Generate for random ideas.',
    );
    await page.getByLabel('Words: name, surname, then any words').fill('Yarema, Zavada, super, cube, sky');
    await press(page);
    const [entry] = await historyOf(page, 1);
    expect(entry).toMatchObject({ type: 'nick', note: 'Yarema, Zavada, super, cube, sky' });
    expect(entry.values).toHaveLength(24);
    // Headings: only groups that have results, in the screen's order, each with its count.
    const headings = await page.locator('main h3.group-title').allTextContents();
    const titles = ['From your name', 'Blends', 'Name + word', 'Styled', 'Anagrams of the name', 'Anagram + word', 'Initials'];
    const seen = headings.map((h) => h.split(' · ')[0]);
    expect(seen).toEqual(titles.filter((t) => seen.includes(t)));
    const counts = headings.map((h) => Number(h.split(' · ')[1]));
    const grids = await page.locator('main .chip-grid').evaluateAll((gs) => gs.map((g) => g.children.length));
    expect(counts).toEqual(grids);
    expect(counts.every((c) => c > 0)).toBe(true);
    expect(new Set(await chips(page))).toEqual(new Set(entry.values));
    await page.getByRole('button', { name: 'Copy all' }).click();
    await poll(() => clipboard(page)).toBe(entry.values.join('\n'));
  });

  it('a second press with the same words avoids the first press; one changed character starts afresh', async () => {
    const page = await open('nick', { storage: withForms({ nick: { mode: 'words', words: 'Yarema, Zavada, super, cube, sky' } }) });
    await press(page);
    await press(page);
    const [second, first] = await historyOf(page, 2);
    expect(second.values.filter((v) => first.values.includes(v))).toEqual([]);

    // "luna" without mixed-in words has 35 nicknames: two presses of 11 show 22 of them.
    const words = page.getByLabel('Words: name, surname, then any words');
    await page.getByLabel('Mix in English words').uncheck();
    await page.getByLabel('Nicknames per generation').fill('11');
    await page.getByLabel('Nicknames per generation').blur();
    await words.fill('luna');
    await press(page);
    await press(page);
    const [b2, b1] = await historyOf(page, 4);
    expect(b2.values.filter((v) => b1.values.includes(v))).toEqual([]);
    // The same word with one capital is another input: nothing is excluded, so the best of
    // the 35 come back, and with 22 of them shown some must repeat. Had the memory been
    // kept, 13 unseen nicknames would have been left for the 11 wanted.
    await words.fill('Luna');
    await press(page);
    const [b3] = await historyOf(page, 5);
    expect(b3.values.filter((v) => b1.values.includes(v) || b2.values.includes(v)).length).toBeGreaterThan(0);
  });

  it('an invented mode rebuilds lead and form and shows one group titled by the mode; one result has no Copy all', async () => {
    const page = await open('nick');
    await field(page, 'Type').selectOption('hacker');
    await expect(page.locator('main p.lead').textContent()).resolves.toMatch(/^Like Classic, but letters become digits/);
    expect(await page.getByLabel('Words: name, surname, then any words').count()).toBe(0);
    expect(await page.getByLabel('Add numbers').count()).toBe(0);
    await page.getByLabel('Nicknames per generation').fill('1');
    await page.getByLabel('Nicknames per generation').blur();
    await press(page);
    await poll(() => page.locator('main h3.group-title').allTextContents()).toEqual(['Hacker · 1']);
    expect(await chips(page)).toHaveLength(1);
    expect(await page.getByRole('button', { name: 'Copy all' }).count()).toBe(0);
    const [entry] = await historyOf(page, 1);
    expect(entry.note).toBe('Hacker');
    // Back to words: the word field returns with its text kept, and the hacker nickname,
    // which belongs to the mode that made it, is gone.
    await field(page, 'Type').selectOption('words');
    await expect(page.locator('main p.lead').textContent()).resolves.toMatch(/^List your words separated by commas/);
    expect(await page.getByLabel('Words: name, surname, then any words').count()).toBe(1);
    expect(await chips(page)).toHaveLength(0);
    expect(await page.locator('main .nick-results').textContent()).toMatch(/^Type your name/);
  });

  it('typing in the word field keeps the focus and the field in place', async () => {
    const page = await open('nick');
    const words = page.getByLabel('Words: name, surname, then any words');
    await words.click();
    const box = await words.boundingBox();
    await page.keyboard.type('Yarema, sky');
    expect(await words.inputValue()).toBe('Yarema, sky');
    expect(await words.evaluate((el) => el === document.activeElement)).toBe(true);
    expect(await words.boundingBox()).toEqual(box);
  });
});

describe('word screen', () => {
  it('the charset and letters swap the extra block', async () => {
    const page = await open('word');
    const extra = page.locator('main .word-extra');
    expect(await extra.textContent()).toBe('');
    await field(page, 'Characters').selectOption('custom');
    expect(await page.getByLabel('Your characters').getAttribute('placeholder')).toBe('abcxyz0123');
    await page.getByLabel('Your characters').fill('abc');
    await field(page, 'Look of the letters').selectOption('no_cyr');
    // The own-characters field stays (with its text) and the letters hint follows it.
    expect(await page.getByLabel('Your characters').inputValue()).toBe('abc');
    expect(await extra.locator('p.hint').textContent()).toMatch(/Most vowels \(a e i o\) have Cyrillic twins/);
    await page.getByLabel('Readable (consonant + vowel)').uncheck();
    expect(await extra.locator('p.hint').textContent()).not.toMatch(/Most vowels/);
    await field(page, 'Characters').selectOption('cyr_words');
    expect(await page.getByLabel('Your characters').count()).toBe(0);
    expect(await extra.locator('p.muted.small.hint').textContent()).toBe(
      'Real Russian/Ukrainian words written with Latin letters that look the same: they read correctly in both alphabets.',
    );
  });

  it('look-alike words show their Cyrillic reading whatever the letters say; NATO spells and unspells', async () => {
    const page = await open('word', { storage: withForms({ word: { charset: 'cyr_words', script: 'no_cyr', length: 4, count: 3 } }) });
    await press(page);
    const [entry] = await historyOf(page, 1);
    expect(entry.note).toBe('4 · Look-alike words (KOT, MOPE = КОТ, МОРЕ)');
    const readings = await page.locator('main .result .reads-as').allTextContents();
    expect(readings).toHaveLength(3);
    for (const r of readings) expect(r).toMatch(/^Cyrillic: [А-ЯЁІЇЄҐа-яёіїєґ]+$/);
    const first = page.locator('main .result').first();
    await first.getByRole('button', { name: 'NATO' }).click();
    expect(await first.locator('.nato-line .nato').count()).toBe(entry.values[0].length);
    await first.getByRole('button', { name: 'NATO' }).click();
    expect(await first.locator('.nato-line').count()).toBe(0);
    await first.getByRole('button', { name: 'Copy', exact: true }).click();
    await poll(() => clipboard(page)).toBe(entry.values[0]);
  });

  it('one word has no Copy all; ordinary letters have no reading', async () => {
    const page = await open('word', { storage: withForms({ word: { count: 1, charset: 'custom', custom: 'xyz' } }) });
    await press(page);
    const [entry] = await historyOf(page, 1);
    expect(entry.note).toBe('6 · xyz');
    expect(entry.values[0]).toMatch(/^[XYZ][xyz]{5}$/);
    expect(await page.locator('main .result').count()).toBe(1);
    expect(await page.locator('main .reads-as').count()).toBe(0);
    expect(await page.getByRole('button', { name: 'Copy all' }).count()).toBe(0);
  });
});

describe('brand screen', () => {
  /** The estimate line's text for a form, built from the core's answer in node. @param {Record<string, any>} form */
  function expectedLine(form) {
    const e = JSON.parse(core.ops.estimate_brands(JSON.stringify(form)));
    const group = (/** @type {number} */ n) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, NBSP);
    let shown = e.count;
    if (!e.exact && !e.more) {
      const step = 10 ** Math.max(0, String(e.count).length - 2);
      shown = Math.round(e.count / step) * step;
    }
    const level = e.count < 50 ? 'few' : e.count <= 300 ? 'enough' : 'plenty';
    return (
      `Names these settings can give: ${e.more ? '> ' : e.exact ? '' : '≈ '}${group(shown)}` +
      (e.distinct ? ` · sound different: ${group(e.distinct)}` : '') +
      ` · ${level}` +
      (level !== 'plenty' && form.words === 0 ? ' — add another word' : '')
    );
  }

  it('the estimate line shows what the core answers for the same form', async () => {
    const page = await open('brand');
    const line = page.locator('main p.estimate');
    expect(await line.getAttribute('aria-live')).toBe('polite');
    /** @type {[string, Record<string, any>, (p: import('playwright-core').Page) => Promise<void>][]} */
    const steps = [
      ['default form (exact)', {}, async () => {}],
      ['blends of two keywords (exact, sound keys, add another word)', { keywords: 'planet, coral', words: 0 }, async (p) => {
        await p.getByLabel('Keywords').fill('planet, coral');
        await field(p, 'Words').selectOption('0');
      }],
      ['two English words with a keyword (sampled)', { keywords: 'coffee', words: 2 }, async (p) => {
        await p.getByLabel('Keywords').fill('coffee');
        await field(p, 'Words').selectOption('2');
      }],
      ['three Ukrainian words (cut off)', { keywords: '', words: 3, lang: 'uk' }, async (p) => {
        await p.getByLabel('Keywords').fill('');
        await field(p, 'Words').selectOption('3');
        await field(p, 'Language of words').selectOption('uk');
      }],
      ['nothing that short (zero, few)', { words: 1, max_length: 3 }, async (p) => {
        await field(p, 'Words').selectOption('1');
        await p.getByLabel('Max length (0 = any)').fill('3');
        await p.getByLabel('Max length (0 = any)').blur();
      }],
    ];
    // The page sends its whole form record: the screen's defaults with the changes made.
    const form = brandScreen.form?.() ?? {};
    const lines = [];
    for (const [name, changes, step] of steps) {
      await step(page);
      Object.assign(form, changes);
      const want = expectedLine(form);
      await poll(() => line.textContent()).toBe(want);
      lines.push([name, want]);
    }
    // The cases cover every prefix and level.
    expect(lines.map(([, l]) => l)).toEqual([
      expect.stringMatching(/^Names these settings can give: \d+\u00a0\d{3} · plenty$/),
      expect.stringMatching(/^Names these settings can give: \d+ · sound different: \d+ · enough — add another word$/),
      expect.stringMatching(/^Names these settings can give: ≈ \d+ · enough$/),
      `Names these settings can give: > 100${NBSP}000 · plenty`,
      'Names these settings can give: 0 · few',
    ]);
    expect(await line.locator('b').textContent()).toBe('0');
    expect(await line.locator('span.est-few').textContent()).toBe('few');
  });

  it('the options follow words and language; a stored "blend" style opens as parts of words', async () => {
    const page = await open('brand', { storage: withForms({ brand: { style: 'blend', words: 1, keywords: 'planet coral' } }) });
    expect(await field(page, 'Words').inputValue()).toBe('0');
    await poll(async () => (await stored(page))?.settings?.forms?.brand).toMatchObject({ style: 'mixed', words: 0 });
    expect(await field(page, 'Style').count()).toBe(0);
    expect(await page.getByLabel('Hide rude words').count()).toBe(1);
    await field(page, 'Words').selectOption('1');
    expect(await field(page, 'Style').inputValue()).toBe('mixed');
    const letters = await field(page, 'Look of the letters').locator('option').evaluateAll((os) => os.map((o) => /** @type {HTMLOptionElement} */ (o).value));
    expect(letters).toEqual(['any', 'cyr_look']);
    expect(await page.locator('main .brand-hint').textContent()).toBe('');
    await field(page, 'Look of the letters').selectOption('cyr_look');
    expect(await page.locator('main .brand-hint p.hint').count()).toBe(1);
    await field(page, 'Words').selectOption('2');
    expect(await field(page, 'Style').count()).toBe(0);
    expect(await field(page, 'Look of the letters').count()).toBe(0);
    expect(await page.locator('main .brand-hint').textContent()).toBe('');
    expect(await page.getByLabel('Write as one word (BlackLotus)').count()).toBe(1);
    await field(page, 'Language of words').selectOption('uk');
    expect(await page.getByLabel('Write as one word (BlackLotus)').count()).toBe(0);
    await field(page, 'Language of words').selectOption('en');
    expect(await page.getByLabel('Write as one word (BlackLotus)').count()).toBe(1);
  });

  it('names with both look-ups, Copy all, and the history note without keywords', async () => {
    const page = await open('brand', { storage: withForms({ brand: { words: 2, count: 5 } }) });
    await expect(page.locator('main p.muted').first().textContent()).resolves.toMatch(/^Example keywords: coffee, cloud, travel/);
    await press(page);
    const [entry] = await historyOf(page, 1);
    expect(entry.note).toBe('2 · Black Lotus');
    expect(await chips(page)).toEqual(entry.values);
    for (const v of entry.values) expect(v).toMatch(/^\S+ \S+$/);
    const firstChip = page.locator('main .chip-item').first();
    expect(await firstChip.locator('button').allTextContents()).toEqual(['🌐 Domains', 'Google']);
    await page.getByRole('button', { name: 'Copy all' }).click();
    await poll(() => clipboard(page)).toBe(entry.values.join('\n'));
    // A click on a chip copies its name and marks it.
    await firstChip.click();
    await poll(() => clipboard(page)).toBe(entry.values[0]);
    expect(await firstChip.getAttribute('class')).toContain('copied');
  });

  it('one look-alike name: its Cyrillic reading and no Copy all', async () => {
    const page = await open('brand', { storage: withForms({ brand: { words: 1, script: 'cyr_look', count: 1 } }) });
    await press(page);
    await historyOf(page, 1);
    expect(await chips(page)).toHaveLength(1);
    expect(await page.locator('main .chip-item .note').textContent()).toMatch(/^[А-ЯЁІЇЄҐа-яёіїєґ]+$/);
    expect(await page.getByRole('button', { name: 'Copy all' }).count()).toBe(0);
  });
});

describe('every screen', () => {
  /** @type {[string, 'light' | 'dark'][]} */
  const cases = [
    ['nick', 'light'], ['nick', 'dark'], ['word', 'light'], ['word', 'dark'], ['brand', 'light'], ['brand', 'dark'],
  ];
  it.each(cases)('%s in %s has no serious accessibility fault after generating', async (tool, colorScheme) => {
    const storage = { v: 1, settings: { lang: 'en', theme: colorScheme, forms: { word: { script: 'cyr_look' }, brand: { words: 0, keywords: 'planet coral' } } } };
    const page = await open(tool, { colorScheme, storage });
    await press(page);
    await historyOf(page, 1);
    await page.waitForTimeout(400);
    expect(await accessibilityViolations(page)).toEqual([]);
  });

  it.each(['nick', 'word', 'brand'])('%s: the keyboard alone reaches Generate, presses it and copies a result', async (tool) => {
    const page = await open(tool);
    // From the screen's first control, Tab until Generate has the focus.
    await page.locator('main select, main input').first().focus();
    let steps = 0;
    while (!(await page.evaluate(() => document.activeElement?.classList.contains('primary')))) {
      await page.keyboard.press('Tab');
      if (++steps > 30) throw new Error('Generate is not reachable by Tab');
    }
    await page.keyboard.press('Enter');
    const [entry] = await historyOf(page, 1);
    // Onwards to the first result's copy action; Space or Enter copies.
    /** @type {string | null} */
    let value = null;
    while (value === null) {
      await page.keyboard.press('Tab');
      value = await page.evaluate(() => {
        const el = document.activeElement;
        if (el?.matches('.chip-item .v')) return el.textContent;
        if (el?.textContent === 'Copy') return el.closest('.result')?.querySelector('.value')?.textContent ?? null;
        return null;
      });
      if (++steps > 60) throw new Error('no result is reachable by Tab');
    }
    expect(entry.values).toContain(value);
    await page.keyboard.press('Space');
    await poll(() => clipboard(page)).toBe(value);
  });
});
