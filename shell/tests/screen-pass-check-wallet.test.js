// The password, check and wallet screens in the website build, in a real browser: history by
// the savePasswords setting, the mode part, the shield hand-over, the check's pause before
// it calls the core (counted on the core's own entry point), the wallet's answer and phrase
// check, the secrets that must never be stored or logged, the accessibility audit and a
// keyboard-only walk. Every request must stay on the page's origin.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { instantiateCore } from '../platform/core.js';
import { accessibilityViolations, poll, websiteSuite, WEB_DIR } from './browser.js';

const STORAGE_KEY = 'ravn-generator';
const YEAR_S = 31557600;

const suite = websiteSuite();
/** The same core the page runs, in node. @type {any} */
let core;

beforeAll(async () => {
  core = await instantiateCore(readFileSync(join(WEB_DIR, '..', 'wasm', 'ravn-core.wasm')));
});

/**
 * Runs in the page before its scripts: counts the core's calls by operation name in
 * window.__coreCalls, read from the call block the page hands to the core's entry point.
 */
function countCoreCalls() {
  /** @type {Record<string, number>} */
  const calls = {};
  /** @type {any} */ (window).__coreCalls = calls;
  const instantiate = WebAssembly.instantiate;
  const decoder = new TextDecoder();
  // @ts-ignore the wrapper keeps both forms of the call
  WebAssembly.instantiate = async function (...args) {
    const result = await instantiate.apply(this, /** @type {any} */ (args));
    const isInstance = result instanceof WebAssembly.Instance;
    const instance = /** @type {any} */ (isInstance ? result : result.instance);
    const real = instance.exports;
    const exports = {
      ...real,
      ravn_call: (/** @type {number} */ ptr, /** @type {number} */ size) => {
        const len = new DataView(real.memory.buffer, ptr, size).getUint32(4, true);
        const op = decoder.decode(new Uint8Array(real.memory.buffer, ptr + 8, len));
        calls[op] = (calls[op] ?? 0) + 1;
        return real.ravn_call(ptr, size);
      },
    };
    return isInstance ? { exports } : { ...result, instance: { exports } };
  };
}

/**
 * Opens a tool's screen in a fresh profile that may use the clipboard.
 * @param {string} tool
 * @param {Parameters<typeof suite.open>[0] & { countCalls?: boolean }} [options]
 */
async function open(tool, options = {}) {
  const opened = await suite.open({ path: `${tool}/`, ...options });
  const page = opened.page;
  if (options.countCalls) {
    await opened.context.addInitScript(countCoreCalls);
    await page.reload();
  }
  await page.locator('main .title-row').waitFor();
  return page;
}

/** A stored state record. @param {Record<string, any>} settings */
const withSettings = (settings) => ({ v: 1, settings: { lang: 'en', theme: 'light', ...settings } });

/** @param {import('playwright-core').Page} page */
const stored = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? 'null'), STORAGE_KEY);

/** @param {import('playwright-core').Page} page */
const coreCalls = (page, op = 'check_password') => page.evaluate((o) => /** @type {any} */ (window).__coreCalls[o] ?? 0, op);

/** Moves to another tool through the menu. @param {import('playwright-core').Page} page @param {string} tool */
async function goTo(page, tool) {
  await page.locator(`nav.tabs a[href$="/${tool}/"]`).click();
  await poll(() => page.evaluate(() => location.pathname)).toMatch(new RegExp(`/${tool}/$`));
}

/** The password values shown, in order. @param {import('playwright-core').Page} page */
const shownPasswords = (page) => page.locator('main .results code.value').allTextContents();

describe('password screen', () => {
  it('with savePasswords off counts the batch, adds no history entry and says so', async () => {
    const page = await open('pass', { storage: withSettings({ savePasswords: false }) });
    await expect(page.locator('main p.muted').filter({ hasText: 'Passwords are not saved to history (see Settings).' }).count()).resolves.toBe(1);
    await page.locator('main .primary').click();
    await poll(() => shownPasswords(page).then((v) => v.length)).toBe(8);
    await poll(async () => (await stored(page))?.settings.stats.items.pass).toBe(8);
    const state = await stored(page);
    expect(state.settings.stats.gens.pass).toBe(1);
    expect(state.history).toEqual([]);
  });

  it('with savePasswords on writes one entry per batch, noted by mode, with badges and readings', async () => {
    const page = await open('pass', { storage: withSettings({}) });
    expect(await page.getByText('Passwords are not saved to history').count()).toBe(0);
    await page.locator('main .primary').click();
    await poll(async () => (await stored(page))?.history?.length).toBe(1);
    let [entry] = (await stored(page)).history;
    expect(entry).toMatchObject({ type: 'pass', note: 'Readable words' });
    expect(entry.values).toEqual(await shownPasswords(page));
    // The default readable batch: two words, a symbol, two digits, 24.496 bits each.
    expect(await page.locator('main .result .strength').first().textContent()).toBe('Weak · 24 bits');

    await page.getByLabel('Mode').selectOption('random');
    await page.getByLabel('Look of the letters').selectOption('cyr_look');
    await page.locator('main .primary').click();
    await poll(async () => (await stored(page))?.history?.length).toBe(2);
    [entry] = (await stored(page)).history;
    expect(entry).toMatchObject({ type: 'pass', note: '16' });
    expect(entry.values.every((v) => [...v].length === 16)).toBe(true);
    // Look-alike letters: each result says how it reads in Cyrillic, from the core itself.
    const readings = await page.locator('main .result .reads-as').allTextContents();
    expect(readings).toEqual(entry.values.map((v) => `Cyrillic: ${core.ops.read_as_cyrillic(v)}`));
  });

  it('switching the mode swaps the mode part and keeps the other mode’s values', async () => {
    const page = await open('pass', { storage: withSettings({}) });
    await page.getByLabel('Mode').selectOption('random');
    const length = page.getByLabel('Length');
    await length.fill('24');
    await length.blur();
    await page.getByLabel('0–9').uncheck();
    await page.getByLabel('Mode').selectOption('readable');
    expect(await page.getByLabel('Length').count()).toBe(0);
    await page.getByRole('combobox', { name: /^Words/ }).selectOption('3');
    await page.getByLabel('Mode').selectOption('random');
    await expect(page.getByLabel('Length').inputValue()).resolves.toBe('24');
    await expect(page.getByLabel('0–9').isChecked()).resolves.toBe(false);
    await poll(async () => (await stored(page))?.settings.forms.pass).toMatchObject({ mode: 'random', length: 24, digits: false, words: 3 });
  });

  it('readable words with the no_cyr letters show both hints; random characters only the first', async () => {
    const page = await open('pass', { storage: withSettings({}) });
    await page.getByLabel('Look of the letters').selectOption('no_cyr');
    const hint = page.locator('main .hint');
    await expect(hint.textContent()).resolves.toMatch(/^Without A B C E H I K M O P T X .* Readable English words can not avoid these letters, so passwords are made of random characters\.$/);
    await page.getByLabel('Mode').selectOption('random');
    await expect(hint.textContent()).resolves.toMatch(/^Without A B C E H I K M O P T X .*mistyped on a Cyrillic keyboard\.$/);
  });

  it('the shield opens the check already rated; a later visit starts empty', async () => {
    const page = await open('pass', { storage: withSettings({}) });
    await page.locator('main .primary').click();
    const [first] = await shownPasswords(page);
    await page.locator('main .result').first().getByTitle('Check').click();
    await poll(() => page.evaluate(() => location.pathname)).toMatch(/\/check\/$/);
    const input = page.getByLabel('Your password');
    await expect(input.inputValue()).resolves.toBe(first);
    const verdict = JSON.parse(core.ops.check_password(first, '[]'));
    await expect(page.locator('main .strength-text').textContent()).resolves.toBe(
      ['Very weak', 'Weak', 'Fair', 'Good', 'Strong'][verdict.score],
    );
    await goTo(page, 'pass');
    await goTo(page, 'check');
    await expect(page.getByLabel('Your password').inputValue()).resolves.toBe('');
    await expect(page.locator('main .check-result').textContent()).resolves.toBe('The check updates as you type.');
  });
});

describe('check screen', () => {
  it('stays empty without a core call, and calls the core once after quick typing', async () => {
    const page = await open('check', { storage: withSettings({}), countCalls: true });
    await expect(page.locator('main .check-result').textContent()).resolves.toBe('The check updates as you type.');
    // Eleven keystrokes 15 ms apart, timed by the page itself (a loaded machine slows the
    // test's own round trips); the gaps are checked, since one above 120 ms is a real pause.
    const gaps = await page.evaluate(async () => {
      const input = /** @type {HTMLInputElement} */ (document.querySelector('main input.big'));
      const times = [];
      for (const ch of 'Tr0ub4dor&3') {
        input.value += ch;
        input.dispatchEvent(new Event('input', { bubbles: true }));
        times.push(performance.now());
        await new Promise((r) => setTimeout(r, 15));
      }
      return times.slice(1).map((t, i) => t - times[i]);
    });
    expect(Math.max(...gaps)).toBeLessThan(100);
    await poll(() => page.locator('main .check-card').count()).toBe(1);
    await page.waitForTimeout(400);
    expect(await coreCalls(page)).toBe(1);
    // Emptying the field shows the help line again without asking the core.
    await page.getByLabel('Your password').fill('');
    await poll(() => page.locator('main .check-result').textContent()).toBe('The check updates as you type.');
    await page.waitForTimeout(300);
    expect(await coreCalls(page)).toBe(1);
  });

  it('gives no advice to strengthen a password it rates Strong, and says why its bits differ from the list', async () => {
    const page = await open('check');
    // The core rates this Strong and still sends a warning and suggestions.
    const strong = 'abcdefghij'.repeat(20);
    const v = JSON.parse(core.ops.check_password(strong, '[]'));
    expect([v.score, Boolean(v.warning), v.suggestions.length > 0]).toEqual([4, true, true]);
    await page.getByLabel('Your password').fill(strong);
    await poll(() => page.locator('main .check-card .strength-text').textContent()).toBe('Strong');
    expect(await page.locator('main .check-card .advice').count()).toBe(0);
    expect(await page.locator('main .check-card .bits-why').textContent()).toMatch(/^Why these bits differ from the password list/);
    // One level lower, the same kind of advice is shown.
    await page.getByLabel('Your password').fill('abcabcabc1');
    await poll(() => page.locator('main .check-card .advice').count()).toBe(1);
    // A very long password: the live check rates its first 1,000 characters and says so.
    await page.getByLabel('Your password').fill('Kx9#mQ2vLp'.repeat(150));
    await poll(() => page.locator('main .check-more').textContent()).toBe('Only the first 1,000 characters of 1,500 are checked.');
    expect(await page.locator('main .check-card .pill').first().textContent()).toBe('Length: 1000');
  });

  it('draws the whole card from the core’s answer, with the nickname words as personal info', async () => {
    const page = await open('check', { storage: withSettings({ forms: { nick: { words: 'Ярема, Zavada' } } }), countCalls: true });
    const password = 'Yarema1990qwerty!';
    await page.getByLabel('Your password').fill(password);
    await poll(() => page.locator('main .check-card').count()).toBe(1);
    const v = JSON.parse(core.ops.check_password(password, JSON.stringify(['Ярема', 'Yarema', 'Zavada'])));
    const card = page.locator('main .check-card');
    await expect(card.locator('.verdict .muted').textContent()).resolves.toBe(
      `${Math.round(v.bits)} bits · ≈10^${v.guesses_log10.toFixed(1)} guesses`,
    );
    await expect(card.locator('.meter .seg.on').count()).resolves.toBe(v.score + 1);
    await expect(card.locator('.pills .pill').allTextContents()).resolves.toEqual([
      `Length: ${[...password].length}`, '✓ a–z', '✓ A–Z', '✓ 0–9', '✓ !@#',
    ]);
    const cells = await card.locator('.scenarios td:nth-child(2)').evaluateAll((tds) => tds.map((td) => td.className));
    expect(cells).toEqual(v.scenarios.map((/** @type {any} */ s) => (s.seconds < 3600 ? 'bad' : s.seconds < 3150000000 ? 'meh' : 'ok')));
    const chips = await card.locator('.chip.pattern').evaluateAll((els) =>
      els.map((el) => [el.querySelector('code')?.textContent, el.className, getComputedStyle(el).borderTopColor]),
    );
    expect(chips.map((c) => c[0])).toEqual(v.found.map((/** @type {any} */ f) => f.token));
    const yarema = chips.find((c) => c[0] === 'Yarema');
    expect(yarema?.[1]).toBe('chip pattern user');
    // The danger outline: the theme's danger colour as the browser resolves it.
    const danger = await page.evaluate(() => {
      const probe = document.body.appendChild(document.createElement('span'));
      probe.style.color = 'var(--danger)';
      const c = getComputedStyle(probe).color;
      probe.remove();
      return c;
    });
    expect(yarema?.[2]).toBe(danger);
    expect(chips.filter((c) => c[2] === danger).map((c) => c[1].split(' ')[2]).every((k) => ['password', 'user', 'keyboard'].includes(k))).toBe(true);
    expect(await card.locator('.advice b').count()).toBe(v.warning ? 1 : 0);
    expect(await card.locator('.advice li').count()).toBe(v.suggestions.length);
    // The eye shows the password as text and hides it again.
    const eye = page.getByRole('button', { name: 'Show / hide' });
    await eye.click();
    await expect(page.getByLabel('Your password').getAttribute('type')).resolves.toBe('text');
    await expect(eye.getAttribute('aria-pressed')).resolves.toBe('true');
    await eye.click();
    await expect(page.getByLabel('Your password').getAttribute('type')).resolves.toBe('password');
    expect(await coreCalls(page)).toBe(1);
  });

  it('reads Russian plural forms of years: 21 год, 22 года, 12 лет', async () => {
    // Passwords whose time in some scenario rounds to these years, found with the page's own core.
    /** @type {Record<number, string>} */
    const found = {};
    const targets = [21, 22, 12];
    let seed = 7;
    const next = () => (seed = (seed * 48271) % 2147483647) / 2147483647;
    const alphabet = 'abcdefghijklmnopqrstuvwxyz0123456789';
    for (let i = 0; i < 50000 && Object.keys(found).length < targets.length; i++) {
      const n = 4 + Math.floor(next() * 9);
      let pw = '';
      for (let j = 0; j < n; j++) pw += alphabet[Math.floor(next() * alphabet.length)];
      for (const s of JSON.parse(core.ops.check_password(pw, '[]')).scenarios) {
        const years = s.seconds / YEAR_S;
        const count = Math.floor(years + 0.5);
        if (years >= 1 && years < 100 && targets.includes(count) && !found[count]) found[count] = pw;
      }
    }
    expect(Object.keys(found).sort()).toEqual(['12', '21', '22']);
    const page = await open('check', { storage: withSettings({ lang: 'ru' }) });
    /** @type {Record<string, string>} */
    const expected = { 21: '21 год', 22: '22 года', 12: '12 лет' };
    for (const [count, pw] of Object.entries(found)) {
      await page.getByLabel('Ваш пароль').fill(pw);
      await poll(() => page.locator('main .scenarios td:nth-child(2)').allTextContents()).toContain(expected[count]);
    }
  });

  it('a password beyond every double reads ∞ with the ok class', async () => {
    const page = await open('check', { storage: withSettings({}) });
    const long = Array.from({ length: 240 }, (_, i) => 'aZ7$kQ9!mW3#xR5%'[(i * 7) % 16] + String.fromCharCode(65 + ((i * 13) % 26))).join('');
    const v = JSON.parse(core.ops.check_password(long, '[]'));
    const infinite = v.scenarios.filter((/** @type {any} */ s) => s.seconds === null).length;
    expect(infinite).toBeGreaterThan(0);
    await page.getByLabel('Your password').fill(long);
    await poll(() => page.locator('main .scenarios td.ok', { hasText: '∞' }).count()).toBe(infinite);
  });
});

describe('wallet screen', () => {
  it('a private key is one code line of 64 hex digits, the same as its entropy, with no seed', async () => {
    const page = await open('wallet', { storage: withSettings({}) });
    await page.getByLabel('Type').selectOption('private_key');
    expect(await page.getByLabel('BIP39 passphrase (25th word)').count()).toBe(0);
    await page.locator('main .primary').click();
    const code = page.locator('main .secret code.value');
    const key = /** @type {string} */ (await code.textContent());
    expect(key).toMatch(/^[0-9a-f]{64}$/);
    expect(await page.locator('main ol.mnemonic').count()).toBe(0);
    await page.getByText('Technical details').click();
    await expect(page.locator('main details.technical p').allTextContents()).resolves.toEqual([`Entropy (256 bits): ${key}`]);
    await poll(async () => (await stored(page))?.settings.stats.items.wallet).toBe(1);

    // The key wraps only between its two halves: one line, or two lines of 32 digits.
    for (const width of [360, 420, 560, 760, 1280]) {
      await page.setViewportSize({ width, height: 800 });
      const lines = await code.evaluate((el) => [...el.children].map((s) => s.getClientRects().length));
      expect(lines, `${width} px`).toEqual([1, 1]);
      expect(await code.evaluate((el) => el.scrollWidth <= el.clientWidth + 1), `${width} px`).toBe(true);
    }
    // The answer belongs to its type: choosing a phrase drops the key.
    await page.getByLabel('Type').selectOption('mnemonic');
    expect(await page.locator('main .secret').count()).toBe(0);
  });

  it('a phrase comes back blurred after a tab switch, and Clear drops it', async () => {
    const page = await open('wallet', { storage: withSettings({ forms: { wallet: { kind: 'mnemonic', words: 24 } } }) });
    await page.locator('main .primary').click();
    const box = page.locator('main .secret');
    await expect(box.getAttribute('class')).resolves.toBe('secret blurred');
    const words = await box.locator('ol.mnemonic li').allTextContents();
    expect(words).toHaveLength(24);
    await box.click();
    await expect(box.getAttribute('class')).resolves.toBe('secret');
    await goTo(page, 'pass');
    await goTo(page, 'wallet');
    await expect(page.locator('main .secret').getAttribute('class')).resolves.toBe('secret blurred');
    await expect(page.locator('main .secret ol.mnemonic li').allTextContents()).resolves.toEqual(words);
    await page.getByRole('button', { name: 'Clear', exact: true }).click();
    expect(await page.locator('main .secret').count()).toBe(0);
    await goTo(page, 'pass');
    await goTo(page, 'wallet');
    expect(await page.locator('main .secret').count()).toBe(0);
  });

  it('checks a pasted phrase after trimming and says what is wrong with it; an empty field shows nothing', async () => {
    const page = await open('wallet', { storage: withSettings({}) });
    const area = page.getByLabel('Check a recovery phrase');
    await expect(area.getAttribute('placeholder')).resolves.toBe('abandon abandon … about');
    const verdict = page.locator('main .phrase-verdict');
    const phrase = 'legal winner thank year wave sausage worth useful legal winner thank yellow';
    /** @type {[string, string, string][]} */
    const cases = [
      [`  \n ${phrase}  \t`, '✓ Valid BIP39 phrase', 'ok'],
      [phrase.replace(/yellow$/, 'year'), '✗ Every word is in the list, but the checksum does not match: a word is mistyped or out of place.', 'bad'],
      [phrase.replace('winner', 'winer').replace(/yellow$/, 'Yelow'), '✗ Not in the BIP39 word list: winer, yelow', 'bad'],
      [`${phrase} yellow`, '✗ A recovery phrase has 12, 15, 18, 21 or 24 words; this one has 13.', 'bad'],
      ['   ', '', ''],
      ['', '', ''],
    ];
    for (const [text, shown, cls] of cases) {
      await area.fill(text);
      await expect(verdict.textContent()).resolves.toBe(shown);
      await expect(verdict.locator('span').getAttribute('class', { timeout: 200 }).catch(() => '')).resolves.toBe(cls);
    }
  });
});

describe('secrets', () => {
  it('no check password, phrase, key, seed or passphrase reaches storage or the console', async () => {
    const opened = await suite.open({ path: 'pass/', storage: withSettings({}) });
    const page = opened.page;
    /** @type {string[]} */
    const consoleLines = [];
    page.on('console', (m) => consoleLines.push(`${m.type()}: ${m.text()}`));

    await page.locator('main .primary').click();
    const passwords = await shownPasswords(page);

    await goTo(page, 'check');
    const typed = 'Quokka-Velvet-4471-check';
    await page.getByLabel('Your password').fill(typed);
    await poll(() => page.locator('main .check-card').count()).toBe(1);

    await goTo(page, 'wallet');
    const passphrase = 'Lantern Moss 9020 passphrase';
    await page.getByLabel('BIP39 passphrase (25th word)').fill(passphrase);
    await page.locator('main .primary').click();
    const phrase = (await page.locator('main .secret ol.mnemonic li').allTextContents()).join(' ');
    await page.getByText('Technical details').click();
    const [entropy, seed] = await page.locator('main details.technical code').allTextContents();
    // The seed is the BIP39 seed of the phrase under the typed passphrase.
    expect(seed).toMatch(/^[0-9a-f]{128}$/);
    await page.getByRole('button', { name: 'Copy', exact: true }).click();
    await poll(() => page.evaluate(() => navigator.clipboard.readText())).toBe(phrase);
    // The passphrase stays in its field across a press.
    await expect(page.getByLabel('BIP39 passphrase (25th word)').inputValue()).resolves.toBe(passphrase);
    await page.getByLabel('Type').selectOption('private_key');
    await page.locator('main .primary').click();
    const key = /** @type {string} */ (await page.locator('main .secret code.value').textContent());
    await page.getByRole('button', { name: 'Clear', exact: true }).click();

    await goTo(page, 'history');
    await poll(async () => (await stored(page))?.settings.tab).toBe('history');
    const storage = await page.evaluate(() => JSON.stringify(Object.entries(localStorage)));
    const state = JSON.stringify(await stored(page));
    await page.evaluate(() => console.log('console is recorded'));
    await poll(() => consoleLines.some((l) => l.includes('console is recorded'))).toBe(true);
    const logged = consoleLines.join('\n');

    // The search can find things: the passwords went to history, the wallet was counted.
    expect(passwords.every((p) => state.includes(p))).toBe(true);
    expect(JSON.parse(state).settings.stats.items.wallet).toBe(2);
    const secrets = { typed, passphrase, phrase, entropy, seed, key, firstWords: phrase.split(' ').slice(0, 3).join(' ') };
    for (const [name, secret] of Object.entries(secrets)) {
      expect(secret.length, name).toBeGreaterThan(10);
      expect(storage.includes(secret), `${name} in local storage`).toBe(false);
      expect(state.includes(secret), `${name} in the stored state`).toBe(false);
      expect(logged.includes(secret), `${name} in the console`).toBe(false);
    }
  });
});

describe('accessibility and keyboard', () => {
  it.each(/** @type {const} */ (['light', 'dark']))('no serious violations on the three screens after their main action (%s)', async (scheme) => {
    const page = await open('pass', { storage: withSettings({ theme: scheme, forms: { nick: { words: 'Oleg' } } }), colorScheme: scheme });
    await page.locator('main .primary').click();
    await page.locator('main .result').first().waitFor();
    await page.locator('main .result .actions button', { hasText: 'NATO' }).first().click();
    expect(await accessibilityViolations(page)).toEqual([]);
    await goTo(page, 'check');
    await page.getByLabel('Your password').fill('Oleg1990qwerty');
    await page.locator('main .check-card').waitFor();
    expect(await accessibilityViolations(page)).toEqual([]);
    await goTo(page, 'wallet');
    await page.locator('main .primary').click();
    await page.locator('main .secret').click();
    await page.getByText('Technical details').click();
    await page.getByLabel('Check a recovery phrase').fill('abandon abandon');
    expect(await accessibilityViolations(page)).toEqual([]);
  });

  it('reaches and presses every screen’s main action with the keyboard alone', async () => {
    const page = await open('pass', { storage: withSettings({}) });
    /** Presses Tab until the focused element matches. @param {string} selector */
    const tabTo = async (selector) => {
      for (let i = 0; i < 60; i++) {
        await page.keyboard.press('Tab');
        if (await page.evaluate((s) => document.activeElement?.matches(s) ?? false, selector)) return;
      }
      throw new Error(`Tab never reached ${selector}`);
    };
    await tabTo('main .primary');
    await page.keyboard.press('Enter');
    await poll(() => shownPasswords(page).then((v) => v.length)).toBe(8);
    await page.keyboard.press('Control+Enter');
    await poll(async () => (await stored(page))?.history?.length).toBe(2);

    await goTo(page, 'check');
    await page.locator('main p.lead').click();
    await tabTo('main input.big');
    await page.keyboard.type('letmein');
    await poll(() => page.locator('main .check-card').count()).toBe(1);
    await tabTo('main .pw-row button');
    await page.keyboard.press('Space');
    await expect(page.locator('main input.big').getAttribute('type')).resolves.toBe('text');

    await goTo(page, 'wallet');
    await page.locator('main .wallet-warn').click();
    await tabTo('main .primary');
    await page.keyboard.press('Enter');
    await page.locator('main .secret').waitFor();
    await tabTo('main .secret-toggle');
    await page.keyboard.press('Enter');
    await expect(page.locator('main .secret').getAttribute('class')).resolves.toBe('secret');
    await expect(page.locator('main .secret-toggle').getAttribute('aria-pressed')).resolves.toBe('true');
    await page.keyboard.press('Space');
    await expect(page.locator('main .secret').getAttribute('class')).resolves.toBe('secret blurred');
  });
});
