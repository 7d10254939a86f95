// The NATO, Morse and reference screens in the website build, in a real browser: spelling and
// spelled codes, Morse both ways, playback through a recording stand-in for the audio
// context, the reference cards, the accessibility audit and keyboard-only walks. Every
// request must stay on the page's origin.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { instantiateCore } from '../platform/core.js';
import { accessibilityViolations, poll, websiteSuite, WEB_DIR } from './browser.js';

const STORAGE_KEY = 'ravn-generator';

const suite = websiteSuite();
/** The core the page runs, in node: the peer for spellings and codes. */
/** @type {any} */
let core;

beforeAll(async () => {
  core = await instantiateCore(readFileSync(join(WEB_DIR, '..', 'wasm', 'ravn-core.wasm')));
});

/**
 * Stands in for Web Audio: every context, oscillator and gain call is written to
 * window.audioLog; window.endSound(i) plays the part of the i-th oscillator running out.
 */
function recordAudio() {
  /** @type {any[]} */
  const contexts = [];
  class Param {
    constructor() {
      this.value = 0;
      /** @type {any[]} */
      this.calls = [];
    }
    /** @param {number} v @param {number} t */
    setValueAtTime(v, t) {
      this.calls.push(['set', v, t]);
    }
    /** @param {number} v @param {number} t */
    linearRampToValueAtTime(v, t) {
      this.calls.push(['ramp', v, t]);
    }
  }
  class StandInContext {
    constructor() {
      this.currentTime = 3;
      this.state = 'running';
      this.destination = { kind: 'destination' };
      /** @type {any} */
      this.oscillator = null;
      /** @type {any} */
      this.gain = null;
      contexts.push(this);
    }
    createOscillator() {
      const o = {
        type: '',
        frequency: new Param(),
        /** @type {any[]} */ calls: [],
        /** @type {any} */ onended: null,
        /** @param {any} to */ connect: (to) => o.calls.push(['connect', to === this.gain ? 'gain' : 'other']),
        /** @param {number} t */ start: (t) => o.calls.push(['start', t]),
        /** @param {number} t */ stop: (t) => o.calls.push(['stop', t]),
      };
      this.oscillator = o;
      return o;
    }
    createGain() {
      const g = {
        gain: new Param(),
        /** @type {any[]} */ calls: [],
        /** @param {any} to */ connect: (to) => g.calls.push(['connect', to === this.destination ? 'destination' : 'other']),
      };
      this.gain = g;
      return g;
    }
    close() {
      this.state = 'closed';
      return Promise.resolve();
    }
    resume() {
      return Promise.resolve();
    }
  }
  /** @type {any} */ (window).AudioContext = StandInContext;
  /** @type {any} */ (window).audioLog = contexts;
  /** @type {any} */ (window).endSound = (/** @type {number} */ i) => contexts[i].oscillator.onended?.();
}

/**
 * Opens a tool's screen in a fresh profile that may use the clipboard, with the audio stand-in.
 * @param {string} tool
 * @param {Parameters<typeof suite.open>[0]} [options]
 */
async function open(tool, options = {}) {
  const opened = await suite.open({ path: `${tool}/`, ...options });
  await opened.page.locator('main .lead').waitFor();
  return opened.page;
}

/**
 * Like open, with the audio stand-in (the page makes its audio context only when playing).
 * @param {string} tool
 * @param {Parameters<typeof suite.open>[0]} [options]
 */
async function openWithAudio(tool, options = {}) {
  const page = await open(tool, options);
  await page.evaluate(recordAudio);
  return page;
}

/** A stored state record with the given language and form values. @param {Record<string, any>} forms @param {string} [lang] */
const withForms = (forms, lang = 'en') => ({ v: 1, settings: { lang, theme: 'light', forms } });

/** @param {import('playwright-core').Page} page */
const stored = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? 'null'), STORAGE_KEY);

/** @param {import('playwright-core').Page} page */
const clipboard = (page) => page.evaluate(() => navigator.clipboard.readText());

/** The history entries written so far (after the debounced save). @param {import('playwright-core').Page} page @param {number} n */
async function historyOf(page, n) {
  await poll(async () => (await stored(page))?.history?.length ?? 0).toBe(n);
  return /** @type {{ type: string, values: string[], note?: string }[]} */ ((await stored(page)).history);
}

/** The NATO words of a text by the core, joined with spaces. @param {string} text */
const spelled = (text) =>
  JSON.parse(core.ops.nato_spell(text))
    .map((/** @type {any} */ it) => it.word)
    .join(' ');

/** @param {import('playwright-core').Page} page */
const audio = (page) =>
  page.evaluate(() =>
    /** @type {any[]} */ (/** @type {any} */ (window).audioLog).map((c) => ({
      state: c.state,
      type: c.oscillator.type,
      frequency: c.oscillator.frequency.value,
      oscillator: c.oscillator.calls,
      gain: c.gain.calls,
      envelope: c.gain.gain.calls,
    })),
  );

describe('NATO screen', () => {
  it('spells as it is typed: one cell per item with its kind, a space as ␣; Copy and Copy NATO spelling', async () => {
    const page = await open('nato');
    expect(await page.locator('main .nato-spelling').textContent()).toBe('Capital letters are shown in CAPS, small letters in lowercase.');
    const input = page.getByLabel('Text', { exact: true });
    expect(await input.getAttribute('placeholder')).toBe('Ravn42');
    await input.click();
    await page.keyboard.type('Ab1 Ж!\\');
    const items = JSON.parse(core.ops.nato_spell('Ab1 Ж!\\'));
    const cells = await page.locator('main .nato-cell').evaluateAll((cs) =>
      cs.map((c) => [c.className, c.querySelector('.nato-ch')?.textContent, c.querySelector('.nato-word')?.textContent]),
    );
    expect(cells).toEqual(
      items.map((/** @type {any} */ it) => [`nato-cell ${it.kind}`, it.ch === ' ' ? '␣' : it.ch, it.word]),
    );
    expect(cells.map((c) => c[1]).join('')).toBe('Ab1␣Zh!\\');
    // Typing keeps the focus; the text is stored.
    expect(await input.evaluate((el) => el === document.activeElement)).toBe(true);
    await poll(async () => (await stored(page))?.settings.forms.nato.text).toBe('Ab1 Ж!\\');
    await page.getByRole('button', { name: 'Copy NATO spelling' }).click();
    await poll(() => clipboard(page)).toBe('ALFA bravo One Space ZULU hotel Exclamation ?');
    await page.getByRole('button', { name: 'Copy', exact: true }).click();
    await poll(() => clipboard(page)).toBe('Ab1 Ж!\\');
  });

  it('a long text: the first 500 characters are spelled live with a note, typing keeps the cells, copying spells it all', async () => {
    // An emoji across the 8192-unit piece boundary of the whole spelling, and a Cyrillic
    // letter inside the shown part.
    const text = `Ж${'a'.repeat(8189)}🙂${'Bc9 '.repeat(10_450)}`;
    const page = await open('nato', { storage: { v: 1, settings: { forms: { nato: { text } } } } });
    const cells = page.locator('main .nato-cell');
    // Ж spells as two cells (Z, h), then 499 a's.
    await poll(() => cells.count()).toBe(501);
    const chars = [...text].length;
    const note = page.locator('main .nato-more');
    expect(await note.textContent()).toBe(
      `Only the first 500 characters are spelled here, of ${chars.toLocaleString('en-GB')}. “Copy NATO spelling” copies the whole text.`,
    );
    // Typing at the end changes no cell: the same elements stay, only the note's total moves.
    await cells.first().evaluate((el) => Object.assign(el, { kept: true }));
    const input = page.getByLabel('Text', { exact: true });
    // The field takes as much as the state keeps, and no more.
    expect(await input.evaluate((el) => /** @type {HTMLInputElement} */ (el).maxLength)).toBe(100_000);
    await input.focus();
    await input.press('End');
    await page.keyboard.type('Qq');
    await poll(() => note.textContent()).toContain(`of ${(chars + 2).toLocaleString('en-GB')}.`);
    expect(await cells.first().evaluate((el) => /** @type {any} */ (el).kept)).toBe(true);
    expect(await cells.count()).toBe(501);
    await page.getByRole('button', { name: 'Copy NATO spelling' }).click();
    await poll(() => clipboard(page)).toBe(spelled(`${text}Qq`));
    // A short text has no note.
    await input.fill('Ravn');
    await poll(() => cells.count()).toBe(4);
    expect(await note.isVisible()).toBe(false);
  });

  it('five codes: the text becomes the first, all five are listed, one history entry with the classes note', async () => {
    const page = await open('nato', { storage: withForms({ nato: { count: 5, countV: 2 } }) });
    await page.locator('main .primary').click();
    const [entry] = await historyOf(page, 1);
    expect(entry).toMatchObject({ type: 'nato', note: '8 · A–Z 0–9' });
    expect(entry.values).toHaveLength(5);
    for (const v of entry.values) expect(v).toMatch(/^[A-Z2-9]{8}$/);
    expect(await page.getByLabel('Text', { exact: true }).inputValue()).toBe(entry.values[0]);
    expect(await page.locator('main .nato-cell').count()).toBe(8);
    expect(await page.locator('main .nato-results h3').textContent()).toBe('Generated codes: 5');
    expect(await page.locator('main .nato-results .result .value').allTextContents()).toEqual(entry.values);
    const s = await stored(page);
    expect(s.settings.stats.items.nato).toBe(5);
    expect(s.settings.stats.gens.nato).toBe(1);
    await poll(async () => (await stored(page)).settings.forms.nato.text).toBe(entry.values[0]);
    expect(await page.locator('#tab-count').textContent()).toBe('Generated here: 5');
  });

  it('one code is noted by its NATO words; codes go to history even with password saving off', async () => {
    const storage = withForms({ nato: { count: 1, countV: 2, lower: true, upper: false, pronounceable: true, length: 6 } });
    storage.settings.savePasswords = false;
    const page = await open('nato', { storage });
    await page.locator('main .primary').click();
    const [entry] = await historyOf(page, 1);
    expect(entry.values).toHaveLength(1);
    expect(entry.values[0]).toMatch(/^[a-z]{4}[2-9]{2}$/);
    expect(entry.note).toBe(spelled(entry.values[0]));
  });

  it('picking a code puts it into the text and scrolls smoothly to the top; Save to history keeps the text', async () => {
    const page = await open('nato', { storage: withForms({ nato: { count: 6, countV: 2 } }), viewport: { width: 1000, height: 500 } });
    await page.locator('main .primary').click();
    const [entry] = await historyOf(page, 1);
    const last = page.locator('main .nato-results .result .value').last();
    await last.scrollIntoViewIfNeeded();
    expect(await page.evaluate(() => window.scrollY)).toBeGreaterThan(200);
    expect(await last.getAttribute('title')).toBe('Click to spell it above');
    await last.click();
    expect(await page.getByLabel('Text', { exact: true }).inputValue()).toBe(entry.values[5]);
    expect(await page.locator('main .nato-cell .nato-ch').allTextContents()).toEqual([...entry.values[5]]);
    await poll(() => page.evaluate(() => window.scrollY)).toBe(0);
    await poll(async () => (await stored(page)).settings.forms.nato.text).toBe(entry.values[5]);
    // Picking writes no history: the saved text is the second entry.
    await page.getByRole('button', { name: 'Save to history' }).click();
    await expect(page.locator('.toast').last().textContent()).resolves.toBe('Saved');
    const [saved] = await historyOf(page, 2);
    expect(saved).toMatchObject({ type: 'nato', values: [entry.values[5]], note: spelled(entry.values[5]) });
    // A blank text is not saved.
    await page.getByLabel('Text', { exact: true }).fill('   ');
    await page.getByRole('button', { name: 'Save to history' }).click();
    await page.waitForTimeout(400);
    expect((await stored(page)).history).toHaveLength(2);
  });

  it('with no class ticked and pronounceable off, Generate code only shows the toast', async () => {
    const page = await open('nato', { storage: withForms({ nato: { text: 'keep', upper: false, digits: false } }) });
    await page.locator('main .primary').click();
    await expect(page.locator('.toast').last().textContent()).resolves.toBe('Select letters, digits or symbols');
    await page.waitForTimeout(400);
    const s = await stored(page);
    expect(s.history ?? []).toEqual([]);
    expect(s.settings.stats?.gens?.nato ?? 0).toBe(0);
    expect(await page.locator('main .nato-results').textContent()).toBe('');
    expect(await page.getByLabel('Text', { exact: true }).inputValue()).toBe('keep');
  });

  it('the hint block follows the form: pronounceable hint, the no_cyr sentence, and the symbol set only for plain symbols', async () => {
    const page = await open('nato');
    const hints = page.locator('main .nato-hints');
    expect(await hints.textContent()).toBe('');
    await page.getByLabel('Symbols !@#$').check();
    expect(await hints.getByLabel('Symbols', { exact: true }).getAttribute('placeholder')).toBe('!@#$%^&*-_=+?');
    await page.getByLabel('Pronounceable (NATAN, BORIKO)').check();
    expect(await hints.getByLabel('Symbols', { exact: true }).count()).toBe(0);
    expect(await hints.locator('p').first().textContent()).toMatch(/^Pronounceable code: easy syllables/);
    await page.locator('main .nato-tools select').selectOption('no_cyr');
    expect(await hints.locator('p.hint').last().textContent()).toMatch(/ Most vowels \(a e i o\) have Cyrillic twins/);
    await page.getByLabel('Pronounceable (NATAN, BORIKO)').uncheck();
    expect(await hints.textContent()).not.toMatch(/Most vowels|Pronounceable code/);
  });
});

describe('Morse screen', () => {
  it('auto mode encodes letters and decodes code without touching the mode; a mixed text is encoded', async () => {
    const page = await open('morse');
    expect(await page.locator('main .morse-output').textContent()).toBe(
      'Example: SOS → ... --- ...   Letters are separated by a space, words by " / ".',
    );
    const area = page.locator('main textarea.mono-big');
    await area.fill('SOS');
    expect(await page.locator('main .morse-direction').textContent()).toBe('Text → Morse (Latin (international))');
    expect(await page.locator('main .morse-out').textContent()).toBe('... --- ...');
    expect(await page.locator('main .morse-out').getAttribute('class')).toBe('morse-out code');
    await area.fill('... --- ...');
    expect(await page.locator('main .morse-direction').textContent()).toBe('Morse → text');
    expect(await page.locator('main .morse-out').textContent()).toBe('SOS');
    expect(await page.getByLabel('Mode').inputValue()).toBe('auto');
    await area.fill('a.b');
    expect(await page.locator('main .morse-direction').textContent()).toBe('Text → Morse (Latin (international))');
    expect(await page.locator('main .morse-out').textContent()).toBe(JSON.parse(core.ops.morse_encode('a.b')).output);
    // Cyrillic text names its table; unknown characters are listed once.
    await area.fill('їжак ## Ъ');
    expect(await page.locator('main .morse-direction').textContent()).toBe('Text → Morse (Ukrainian)');
    expect(await page.locator('main .morse-unknown').textContent()).toBe('Not recognised: #');
  });

  it('the mode and alphabet fields decide: forced encoding of code, decoding in Russian, "—" for nothing', async () => {
    const page = await open('morse', { storage: withForms({ morse: { text: '... --- ...' } }) });
    await page.getByLabel('Letters when decoding').selectOption('ru');
    expect(await page.locator('main .morse-out').textContent()).toBe('СОС');
    await page.getByLabel('Mode').selectOption('encode');
    expect(await page.locator('main .morse-out').textContent()).toBe(JSON.parse(core.ops.morse_encode('... --- ...')).output);
    await page.getByLabel('Mode').selectOption('decode');
    await page.locator('main textarea.mono-big').fill('......');
    expect(await page.locator('main .morse-out').textContent()).toBe('?');
    expect(await page.locator('main .morse-unknown').textContent()).toBe('Not recognised: ......');
    await page.locator('main textarea.mono-big').fill('hello');
    expect(await page.locator('main .morse-out').textContent()).toBe('?');
    await page.getByLabel('Mode').selectOption('encode');
    await page.locator('main textarea.mono-big').fill('###');
    expect(await page.locator('main .morse-out').textContent()).toBe('—');
    await poll(async () => (await stored(page)).settings.forms.morse).toMatchObject({ mode: 'encode', alphabet: 'ru', text: '###' });
  });

  it('swap twice returns to capitals; Save to history keeps input and result without a note; Copy copies the result', async () => {
    const page = await open('morse');
    const area = page.locator('main textarea.mono-big');
    await area.fill('  Ravn 42 ');
    const code = JSON.parse(core.ops.morse_encode('  Ravn 42 ')).output;
    await page.getByRole('button', { name: 'Use result as input' }).click();
    expect(await area.inputValue()).toBe(code);
    expect(await page.locator('main .morse-out').textContent()).toBe('RAVN 42');
    await page.getByRole('button', { name: 'Save to history' }).click();
    const [entry] = await historyOf(page, 1);
    expect(entry).toEqual(expect.objectContaining({ type: 'morse', values: [code, 'RAVN 42'] }));
    expect(entry).not.toHaveProperty('note');
    await page.getByRole('button', { name: 'Use result as input' }).click();
    expect(await area.inputValue()).toBe('RAVN 42');
    await page.getByRole('button', { name: 'Copy', exact: true }).click();
    await poll(() => clipboard(page)).toBe(code);
    // Nothing to save or swap for a blank text; the Morse screen counts nothing.
    await area.fill(' ');
    await page.getByRole('button', { name: 'Use result as input' }).click();
    await page.getByRole('button', { name: 'Save to history' }).click();
    expect(await area.inputValue()).toBe(' ');
    await page.waitForTimeout(400);
    const s = await stored(page);
    expect(s.history).toHaveLength(1);
    expect(s.settings.stats?.gens ?? {}).toEqual({});
  });
});

describe('Morse sound', () => {
  it('plays the code: one context, a sine at the tone, 5 ms ramps to 0.5, stopping after the timetable; a second press stops at once', async () => {
    const page = await openWithAudio('morse', { storage: withForms({ morse: { text: 'SOS', tone: 700 } }) });
    const play = page.locator('main button.play');
    expect(await play.getAttribute('aria-label')).toBe('Play');
    expect(await play.getAttribute('aria-pressed')).toBe('false');
    await play.click();
    expect(await play.getAttribute('aria-label')).toBe('Stop');
    expect(await play.getAttribute('aria-pressed')).toBe('true');
    expect(await play.innerText()).toBe('Stop');
    const [sound] = await audio(page);
    expect(sound).toMatchObject({ state: 'running', type: 'sine', frequency: 700, gain: [['connect', 'destination']] });
    // Started at the context's time (3 s), stopped 0.1 s + 34 units of 0.08 s later.
    expect(sound.oscillator[0]).toEqual(['connect', 'gain']);
    expect(sound.oscillator[1]).toEqual(['start', 3]);
    expect(sound.oscillator[2][0]).toBe('stop');
    expect(sound.oscillator[2][1]).toBeCloseTo(5.82, 9);
    // The gain starts at 0; each of the 9 elements rises in 5 ms and falls in its last 5 ms.
    const env = sound.envelope;
    expect(env[0]).toEqual(['set', 0, 3]);
    expect(env).toHaveLength(1 + 9 * 4);
    const first = env.slice(1, 5).map(([k, v, t]) => [k, v, Math.round((t - 3) * 1e6) / 1e6]);
    expect(first).toEqual([['set', 0, 0.1], ['ramp', 0.5, 0.105], ['set', 0.5, 0.175], ['ramp', 0, 0.18]]);
    const dash = env.slice(1 + 3 * 4, 5 + 3 * 4).map(([k, v, t]) => [k, v, Math.round((t - 3) * 1e6) / 1e6]);
    expect(dash).toEqual([['set', 0, 0.74], ['ramp', 0.5, 0.745], ['set', 0.5, 0.975], ['ramp', 0, 0.98]]);

    await play.click();
    expect((await audio(page)).map((s) => s.state)).toEqual(['closed']);
    expect(await play.getAttribute('aria-pressed')).toBe('false');
    expect(await play.innerText()).toBe('Play');
  });

  it('one playback at a time: it outlives the screen, ends by itself, and a stale end changes nothing', async () => {
    const page = await openWithAudio('morse', { storage: withForms({ morse: { text: 'E' } }) });
    const play = page.locator('main button.play');
    await play.click();
    await play.click();
    await play.click();
    expect((await audio(page)).map((s) => s.state)).toEqual(['closed', 'running']);
    // The first playback's oscillator ending late does not touch the second.
    await page.evaluate(() => /** @type {any} */ (window).endSound(0));
    expect((await audio(page)).map((s) => s.state)).toEqual(['closed', 'running']);
    expect(await play.getAttribute('aria-pressed')).toBe('true');
    // Leaving the screen does not stop it; coming back shows it sounding.
    await page.getByRole('button', { name: 'NATO and Morse reference' }).click();
    await page.locator('main .ref-grid').first().waitFor();
    expect((await audio(page)).map((s) => s.state)).toEqual(['closed', 'running']);
    await page.locator('nav .tab[href$="/morse/"]').click();
    expect(await page.locator('main button.play').getAttribute('aria-pressed')).toBe('true');
    // The sound running out closes its context and resets the button.
    await page.evaluate(() => /** @type {any} */ (window).endSound(1));
    expect((await audio(page)).map((s) => s.state)).toEqual(['closed', 'closed']);
    expect(await page.locator('main button.play').getAttribute('aria-pressed')).toBe('false');
    expect(await page.locator('main button.play').innerText()).toBe('Play');
  });

  it('a code read with bullets and long dashes sounds as read; nothing plays for an empty or soundless code', async () => {
    const page = await openWithAudio('morse');
    const area = page.locator('main textarea.mono-big');
    const play = page.locator('main button.play');
    await play.click();
    await area.fill('   ');
    await play.click();
    await area.fill('###');
    await play.click();
    expect(await audio(page)).toEqual([]);
    expect(await play.getAttribute('aria-pressed')).toBe('false');

    await area.fill('••• ––– •••');
    expect(await page.locator('main .morse-out').textContent()).toBe('SOS');
    await play.click();
    const [typed] = await audio(page);
    await play.click();
    await area.fill('... --- ...');
    await play.click();
    const [, plain] = await audio(page);
    expect(typed.envelope).toHaveLength(1 + 9 * 4);
    expect(typed.envelope).toEqual(plain.envelope);
    expect(typed.oscillator).toEqual(plain.oscillator);
  });
});

describe('reference screen', () => {
  it('shows the 36 NATO cards with English pronunciations; a card copies its word', async () => {
    const page = await open('ref');
    const cards = page.locator('main .ref-grid:not(.morse) .ref-card');
    expect(await cards.count()).toBe(36);
    expect(await cards.first().getAttribute('title')).toBe('Click to copy');
    expect(await cards.nth(7).locator('span, b, code').allTextContents()).toEqual(['H', 'Hotel', 'HOH-TELL', '....']);
    await cards.nth(23).click();
    await poll(() => clipboard(page)).toBe('X-ray');
    expect(await page.locator('main .ref-grid.morse .ref-card').count()).toBe(54);
    expect(await page.locator('main p.muted.small').last().textContent()).toMatch(/between words = 7/);
  });

  it('in Ukrainian shows Ukrainian pronunciations; the Ukrainian alphabet gives 61 Morse cards, a card copies its code', async () => {
    const page = await open('ref', { storage: withForms({}, 'uk') });
    const says = await page.locator('main .ref-grid:not(.morse) .ref-say').allTextContents();
    expect(says.slice(0, 3)).toEqual(['Альфа', 'Браво', 'Чарлі']);
    expect(says[35]).toBe('Найнер');
    await page.locator('main select').selectOption('uk');
    const morse = page.locator('main .ref-grid.morse .ref-card');
    expect(await morse.count()).toBe(61);
    expect(await morse.first().locator('b').textContent()).toBe('А');
    expect(await morse.last().locator('b').textContent()).toBe('@');
    await morse.nth(8).click();
    await poll(() => clipboard(page)).toBe('...-');
    await poll(async () => (await stored(page)).settings.forms.ref.alphabet).toBe('uk');
  });

  it('in Russian shows Russian pronunciations and the Russian table has 60 cards', async () => {
    const page = await open('ref', { storage: withForms({ ref: { alphabet: 'ru' } }, 'ru') });
    expect(await page.locator('main .ref-grid:not(.morse) .ref-say').nth(7).textContent()).toBe('Хотел');
    expect(await page.locator('main .ref-grid.morse .ref-card').count()).toBe(60);
  });
});

describe('accessibility and keyboard', () => {
  it.each(['light', 'dark'])('the three screens pass the audit in the %s theme after their main action', async (colorScheme) => {
    const page = await open('nato', { colorScheme, storage: { v: 1, settings: { lang: 'en', theme: colorScheme, forms: { nato: { count: 3, countV: 2, text: 'Ab1 !' }, morse: { text: 'SOS #' } } } } });
    await page.locator('main .primary').click();
    await historyOf(page, 1);
    await page.waitForTimeout(400);
    expect(await accessibilityViolations(page)).toEqual([]);
    await page.locator('nav .tab[href$="/morse/"]').click();
    await page.locator('main .morse-out').waitFor();
    expect(await accessibilityViolations(page)).toEqual([]);
    await page.locator('nav .tab', { hasText: 'Reference' }).click();
    await page.locator('main .ref-card').first().waitFor();
    expect(await accessibilityViolations(page)).toEqual([]);
  });

  it('the keyboard alone reaches Generate code and picks a code, and on the Morse screen plays and stops the sound', async () => {
    const page = await openWithAudio('nato');
    await page.getByLabel('Text', { exact: true }).focus();
    let steps = 0;
    while (!(await page.evaluate(() => document.activeElement?.classList.contains('primary')))) {
      await page.keyboard.press('Tab');
      if (++steps > 30) throw new Error('Generate code is not reachable by Tab');
    }
    await page.keyboard.press('Enter');
    const [entry] = await historyOf(page, 1);
    expect(await page.getByLabel('Text', { exact: true }).inputValue()).toBe(entry.values[0]);
    // Onwards to the second code, which Enter picks.
    let values = 0;
    while (values < 2) {
      await page.keyboard.press('Tab');
      if (await page.evaluate(() => document.activeElement?.matches('.result .value[role="button"]'))) values++;
      if (++steps > 60) throw new Error('the codes are not reachable by Tab');
    }
    await page.keyboard.press('Enter');
    expect(await page.getByLabel('Text', { exact: true }).inputValue()).toBe(entry.values[1]);

    await page.locator('nav .tab[href$="/morse/"]').click();
    await page.locator('main textarea').focus();
    await page.keyboard.type('SOS');
    steps = 0;
    while (!(await page.evaluate(() => document.activeElement?.classList.contains('play')))) {
      await page.keyboard.press('Tab');
      if (++steps > 30) throw new Error('Play is not reachable by Tab');
    }
    await page.keyboard.press('Space');
    expect((await audio(page)).map((s) => s.state)).toEqual(['running']);
    await page.keyboard.press('Enter');
    expect((await audio(page)).map((s) => s.state)).toEqual(['closed']);
    // Onwards to the reference link, which opens the reference screen.
    steps = 0;
    while (!(await page.evaluate(() => document.activeElement?.classList.contains('link')))) {
      await page.keyboard.press('Tab');
      if (++steps > 10) throw new Error('the reference link is not reachable by Tab');
    }
    await page.keyboard.press('Enter');
    await page.locator('main .ref-card').first().waitFor();
  });
});
