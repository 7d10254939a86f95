// The password screen's passphrase mode in the website build, in a real browser: the nudge
// after the default readable batch and its one-step switch to strong passphrases, in each
// interface language and both themes; the line under the form before anything is generated;
// a stored form from before the mode; history by the savePasswords setting; a keyboard-only
// walk; the accessibility audit. Screenshots of each language and theme, wide and narrow, go to
// build/screenshots/passphrase/ for a person to look at.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { accessibilityViolations, poll, websiteSuite, WEB_DIR } from './browser.js';

const STORAGE_KEY = 'ravn-generator';
const SHOTS = join(WEB_DIR, '..', 'screenshots', 'passphrase');

const suite = websiteSuite();

/** A stored state record. @param {Record<string, any>} settings */
const withSettings = (settings) => ({ v: 1, settings: { lang: 'en', theme: 'light', ...settings } });

/** @param {import('playwright-core').Page} page */
const stored = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? 'null'), STORAGE_KEY);

/** @param {import('playwright-core').Page} page */
const shownValues = (page) => page.locator('main .results code.value').allTextContents();

/**
 * The screen's texts per language (the page's own words, as a user reads them).
 * @type {Record<string, { mode: string, line: string, strong: string, nudge: RegExp, button: string, weak: RegExp, bits: string }>}
 */
const TEXTS = {
  en: { mode: 'Passphrase', line: '≈ 78 bits · Strong', strong: 'Strong', nudge: /reaches “Good”/, button: 'Make a strong passphrase', weak: /^(Very weak|Weak|Fair) · \d+ bits$/, bits: '78 bits' },
  uk: { mode: 'Парольна фраза', line: '≈ 78 бітів · Надійний', strong: 'Надійний', nudge: /рівня «Хороший»/, button: 'Створити надійну фразу', weak: /^(Дуже слабкий|Слабкий|Середній) · \d+ біт(и|ів)?$/, bits: '78 бітів' },
  ru: { mode: 'Парольная фраза', line: '≈ 78 бит · Надёжный', strong: 'Надёжный', nudge: /уровня «Хороший»/, button: 'Создать надёжную фразу', weak: /^(Очень слабый|Слабый|Средний) · \d+ бита?$/, bits: '78 бит' },
};

/** Words of one of the page's lists: letters of that language (Latin for English). */
const WORD = { en: /^[a-z-]+$/, uk: /^[а-щьюяґєії]+$/, ru: /^[а-яё]+$/ };

describe('passphrase mode', () => {
  it.each(/** @type {const} */ ([['en', 'light'], ['uk', 'dark'], ['ru', 'light'], ['en', 'dark'], ['uk', 'light'], ['ru', 'dark']]))(
    'nudges from the default readable passwords to strong passphrases in one step (%s, %s)',
    async (lang, theme) => {
      const t = TEXTS[lang];
      const { page } = await suite.open({
        path: 'pass/',
        storage: withSettings({ lang, theme, savePasswords: false }),
        colorScheme: theme,
        viewport: { width: 1280, height: 800 },
      });
      await page.locator('main .title-row').waitFor();
      await page.locator('main .primary').click();
      await poll(() => shownValues(page).then((v) => v.length)).toBe(8);
      // Every readable password is below "Good", so the nudge shows under them.
      for (const badge of await page.locator('main .results .strength').allTextContents()) expect(badge).toMatch(t.weak);
      await expect(page.locator('main .pp-nudge p').textContent()).resolves.toMatch(t.nudge);
      mkdirSync(SHOTS, { recursive: true });
      await page.screenshot({ path: join(SHOTS, `nudge-${lang}-${theme}-1280.png`), fullPage: true });

      await page.getByRole('button', { name: t.button }).click();
      await poll(() => page.locator('main select').first().inputValue()).toBe('passphrase');
      // Six words (an English word may hold a hyphen of its own: t-shirt, yo-yo).
      const six = (/** @type {string} */ v) => {
        const parts = v.split('-');
        return (lang === 'en' ? parts.length >= 6 && parts.length <= 9 : parts.length === 6) && parts.every((w) => WORD[lang].test(w));
      };
      await poll(async () => (await shownValues(page)).every(six)).toBe(true);
      expect(await shownValues(page)).toHaveLength(8);
      for (const badge of await page.locator('main .results .strength').allTextContents()) expect(badge).toBe(`${t.strong} · ${t.bits}`);
      await expect(page.locator('main .pp-strength').textContent()).resolves.toBe(t.line);
      await expect(page.locator('main .pp-nudge').count()).resolves.toBe(0);
      await expect(page.locator('main .pass-mode option:checked').allTextContents()).resolves.toEqual(['6', ({ en: 'English', uk: 'Українська', ru: 'Русский' })[lang]]);
      expect(await accessibilityViolations(page)).toEqual([]);
      // The switch is stored with the form; the passwords are not (savePasswords is off).
      await poll(async () => (await stored(page))?.settings.forms.pass).toMatchObject({ mode: 'passphrase', pp_words: 6 });
      const text = JSON.stringify(await stored(page));
      for (const value of await shownValues(page)) expect(text).not.toContain(value);

      await page.screenshot({ path: join(SHOTS, `passphrase-${lang}-${theme}-1280.png`), fullPage: true });
      await page.setViewportSize({ width: 360, height: 800 });
      await page.locator('main .results .actions button', { hasText: 'NATO' }).first().click();
      await page.screenshot({ path: join(SHOTS, `passphrase-${lang}-${theme}-360.png`), fullPage: true });
      // Nothing runs past the narrow screen's edge.
      expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(360);
    },
  );

  it('says what the settings give before anything is generated, and keeps up as they change', async () => {
    const { page } = await suite.open({ path: 'pass/', storage: withSettings({ lang: 'uk', forms: { pass: { mode: 'passphrase' } } }) });
    const line = page.locator('main .pp-strength');
    await expect(line.textContent()).resolves.toBe('≈ 78 бітів · Надійний');
    await expect(page.locator('main .results').count()).resolves.toBe(0);
    await page.locator('main .pass-mode select').first().selectOption('3');
    await expect(line.textContent()).resolves.toBe('≈ 39 бітів · Слабкий');
    await page.getByText('Додати цифру').click();
    await expect(line.textContent()).resolves.toBe('≈ 44 біти · Середній');
    // Latin letters are offered for the Ukrainian and Russian lists only.
    const latin = page.getByText('Латиницею');
    await expect(latin.isVisible()).resolves.toBe(true);
    await page.getByLabel('Мова слів').selectOption('en');
    await expect(latin.isVisible()).resolves.toBe(false);
    await page.getByLabel('Мова слів').selectOption('ru');
    await latin.click();
    await page.getByLabel('Між словами').fill('+++++');
    await expect(page.getByLabel('Між словами').inputValue()).resolves.toBe('+++');
    await page.locator('main .primary').click();
    await poll(() => shownValues(page).then((v) => v.length)).toBe(8);
    for (const v of await shownValues(page)) expect(v).toMatch(/^[a-z]+\d?(\+\+\+[a-z]+\d?){2}$/);
    // The help text gives the dice numbers.
    await expect(page.locator('main .pp-help').textContent()).resolves.toContain('1-1-1-1-1');
  });

  it('gives a stored form from before the mode its defaults, and keeps passphrases in history when allowed', async () => {
    const old = { mode: 'readable', count: 3, length: 16, words: 2, digit_count: 2, script: 'any' };
    const { page } = await suite.open({ path: 'pass/', storage: withSettings({ savePasswords: true, forms: { pass: old } }) });
    await page.locator('main select').first().selectOption('passphrase');
    await expect(page.locator('main .pp-strength').textContent()).resolves.toBe('≈ 78 bits · Strong');
    await expect(page.getByLabel('Between words').inputValue()).resolves.toBe('-');
    await page.locator('main .primary').click();
    await poll(() => shownValues(page).then((v) => v.length)).toBe(3);
    const values = await shownValues(page);
    await poll(async () => (await stored(page))?.history?.[0]).toMatchObject({ type: 'pass', note: 'Passphrase', values });
  });

  it('is used with the keyboard alone: mode, fields, generate, copy', async () => {
    const { page, context } = await suite.open({ path: 'pass/', storage: withSettings({ savePasswords: false }) });
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await page.locator('main p.lead').click();
    /** Presses Tab until the focused element matches. @param {string} selector */
    const tabTo = async (selector) => {
      for (let i = 0; i < 60; i++) {
        await page.keyboard.press('Tab');
        if (await page.evaluate((s) => document.activeElement?.matches(s) ?? false, selector)) return;
      }
      throw new Error(`Tab never reached ${selector}`);
    };
    await tabTo('main select');
    await page.keyboard.press('End');
    await poll(() => page.locator('main .pp-strength').count()).toBe(1);
    await tabTo('main .pass-mode select');
    await page.keyboard.press('ArrowDown');
    await expect(page.locator('main .pp-strength').textContent()).resolves.toBe('≈ 90 bits · Strong');
    await tabTo('main .pass-mode input[type="checkbox"]');
    await page.keyboard.press('Space');
    // Capitals are on every word, so they add nothing.
    await expect(page.locator('main .pp-strength').textContent()).resolves.toBe('≈ 90 bits · Strong');
    await tabTo('main .primary');
    await page.keyboard.press('Enter');
    await poll(() => shownValues(page).then((v) => v.length)).toBe(8);
    const first = (await shownValues(page))[0];
    expect(first.replace(/[^A-Z]/g, '')).toHaveLength(7);
    expect(first).toMatch(/^[A-Z][A-Za-z-]+$/);
    await tabTo('main .results .result:first-child .actions button:last-child');
    await page.keyboard.press('Enter');
    await poll(() => page.evaluate(() => navigator.clipboard.readText())).toBe(first);
  });
});
