// The shared builders, result views, copying and counters, run in a real browser on the
// page's own modules (served by the Vite dev server).
import { describe, expect, it } from 'vitest';
import { expectedErrors, modulesSuite, poll } from './browser.js';

/* global load, wire */

const suite = modulesSuite();

/**
 * A blank page on the modules' origin, without clipboard rights, with optional response headers.
 * @param {Record<string, string>} [headers]
 */
const openBlank = (headers = {}) => suite.open({ headers, clipboard: false });

describe('buildElement', () => {
  it('sets listeners, classes, properties and attributes, and keeps markup in text as text', async () => {
    const { page } = await openBlank();
    const r = await page.evaluate(async () => {
      const { buildElement } = await load('/ui/element.js');
      let clicks = 0;
      const input = buildElement('input', { value: 'v1', list: 'ids', required: true, hidden: false, title: null, onClick: () => clicks++ });
      const div = buildElement('div', { class: 'a b', 'data-x': 5 }, '<b>bold</b>', null, false, undefined, 7, ['x', buildElement('span')]);
      input.click();
      return {
        value: input.value,
        list: input.getAttribute('list'),
        required: input.required,
        hidden: input.hasAttribute('hidden'),
        title: input.hasAttribute('title'),
        clicks,
        className: div.className,
        dataX: div.getAttribute('data-x'),
        html: div.innerHTML,
      };
    });
    expect(r).toEqual({
      value: 'v1',
      list: 'ids',
      required: true,
      hidden: false,
      title: false,
      clicks: 1,
      className: 'a b',
      dataX: '5',
      html: '&lt;b&gt;bold&lt;/b&gt;7x<span></span>',
    });
  });
});

describe('buildForm', () => {
  /** @type {[string, number, number, string, number][]} */
  const cases = [
    // range, entry, stored
    ['over the top', 1, 100, '250', 100],
    ['letters', 1, 100, 'abc', 1],
    ['empty', 1, 100, '', 1],
    ['below', 1, 100, '-5', 1],
    // Every number a form holds is a whole one, as a stored copy is read.
    ['fraction rounded', 1, 100, '2.5', 3],
    ['fraction rounded down', 1, 100, '7.4', 7],
    ['exponent', 1, 100, '1e3', 100],
    ['zero in a wide range', -1000000000, 1000000000, '0', 0],
    ['negative in a wide range', -1000000000, 1000000000, '-42', -42],
  ];
  it('clamps committed number entries to the field range, whole numbers only', async () => {
    const { page } = await openBlank();
    const results = await page.evaluate(async (cases) => {
      const { buildForm } = await load('/ui/form.js');
      const out = [];
      for (const [, min, max, entry] of cases) {
        const record = { n: 50 };
        let changes = 0;
        const form = buildForm(record, [{ k: 'n', type: 'number', label: 'N', min, max }], () => changes++);
        document.body.append(form);
        const input = /** @type {HTMLInputElement} */ (form.querySelector('input'));
        input.value = entry; // the browser itself turns letters into an empty value
        input.dispatchEvent(new Event('change'));
        out.push({ stored: record.n, shown: input.value, changes, inputmode: input.inputMode });
        form.remove();
      }
      return out;
    }, cases);
    results.forEach((r, i) => {
      const [name, , , , stored] = cases[i];
      expect(r, name).toEqual({ stored, shown: String(stored), changes: 1, inputmode: 'numeric' });
    });
  });

  it('binds checks, selects and text fields to the record, checks gathered at the end', async () => {
    const { page } = await openBlank();
    const r = await page.evaluate(async () => {
      const { buildForm, scriptField, filterField, noRepeatField } = await load('/ui/form.js');
      const record = { words: 2, script: 'no_cyr', filter: true, no_repeat: false, name: 'Ann', text: 'a' };
      const seen = [];
      const form = buildForm(
        record,
        [
          filterField(),
          { k: 'words', type: 'select', label: 'Words', options: [[1, 'one'], [2, 'two']] },
          scriptField(),
          { k: 'name', label: 'Name', ph: 'Your name', wide: true },
          noRepeatField(),
          { k: 'text', type: 'textarea', label: 'Text' },
        ],
        () => seen.push(JSON.stringify(record)),
      );
      document.body.append(form);
      const layout = [...form.children].map((c) => c.className);
      const selects = form.querySelectorAll('select');
      const selected = [...selects].map((s) => s.value);
      selects[0].value = '1';
      selects[0].dispatchEvent(new Event('change'));
      selects[1].value = 'cyr_look';
      selects[1].dispatchEvent(new Event('change'));
      const text = /** @type {HTMLInputElement} */ (form.querySelector('input[type=text]'));
      text.value = 'Bo';
      text.dispatchEvent(new Event('input'));
      const boxes = form.querySelectorAll('input[type=checkbox]');
      /** @type {HTMLInputElement} */ (boxes[1]).click();
      return {
        layout,
        selected,
        record,
        changes: seen.length,
        textAttrs: [text.placeholder, text.autocomplete, text.spellcheck],
        rows: form.querySelector('textarea')?.rows,
        checkLabels: [...form.querySelectorAll('.check span')].map((s) => s.textContent),
        scriptOptions: [...selects[1].options].map((o) => o.value),
      };
    });
    expect(r.layout).toEqual(['field', 'field', 'field wide', 'field', 'checks']);
    expect(r.selected).toEqual(['2', 'no_cyr']);
    expect(r.record).toEqual({ words: 1, script: 'cyr_look', filter: true, no_repeat: true, name: 'Bo', text: 'a' });
    expect(typeof r.record.words).toBe('number');
    expect(r.changes).toBe(4);
    expect(r.textAttrs).toEqual(['Your name', 'off', false]);
    expect(r.rows).toBe(3);
    expect(r.checkLabels).toEqual(['Hide rude words', 'No doubled characters (II, CC, 77)']);
    expect(r.scriptOptions).toEqual(['any', 'no_cyr', 'cyr_look']);
  });

  it('offers no "no_cyr" when asked, and gives hints only where there is something to say', async () => {
    const { page } = await openBlank();
    const r = await page.evaluate(async () => {
      const { scriptField, scriptHint } = await load('/ui/form.js');
      const hint = (/** @type {string} */ s, /** @type {string} */ e) => {
        const p = scriptHint(s, e);
        return p ? [p.className, p.textContent] : null;
      };
      return {
        options: scriptField(false).options?.map((o) => o[0]),
        any: hint('any', ''),
        extraOnly: hint('any', 'More.'),
        noCyr: hint('no_cyr', 'More.'),
        look: hint('cyr_look', ''),
      };
    });
    expect(r.options).toEqual(['any', 'cyr_look']);
    expect(r.any).toBeNull();
    expect(r.extraOnly).toEqual(['muted small hint', 'More.']);
    expect(r.noCyr?.[1]).toMatch(/^Without A B C .* keyboard\. More\.$/);
    expect(r.look?.[1]).toMatch(/^Only A B C E H I K M O P T X/);
  });
});

describe('confirmButton', () => {
  it('arms on the first press for 3 s, runs the action on every armed press, then disarms', async () => {
    const { page } = await openBlank();
    await page.clock.install();
    await page.clock.pauseAt(Date.now() + 60_000);
    await page.evaluate(async () => {
      const { confirmButton } = await load('/ui/form.js');
      const w = /** @type {any} */ (window);
      w.runs = 0;
      document.body.append(confirmButton('Reset counter', 'ghost small', () => w.runs++));
    });
    const state = () =>
      page.evaluate(() => {
        const b = /** @type {HTMLButtonElement} */ (document.querySelector('button'));
        return [b.textContent, b.className, /** @type {any} */ (window).runs];
      });
    const button = page.locator('button');
    await button.click();
    expect(await state()).toEqual(['Sure?', 'ghost small danger', 0]);
    await button.click();
    await button.click();
    expect(await state()).toEqual(['Sure?', 'ghost small danger', 2]);
    await page.clock.runFor(2900);
    expect(await state()).toEqual(['Sure?', 'ghost small danger', 2]);
    await page.clock.runFor(200);
    expect(await state()).toEqual(['Reset counter', 'ghost small', 2]);
    await button.click();
    expect(await state()).toEqual(['Sure?', 'ghost small danger', 2]);
  });
});

describe('keyboard', () => {
  it('Ctrl or Cmd with Enter presses the first main button; Escape closes the menu', async () => {
    const { page } = await openBlank();
    await page.evaluate(async () => {
      const { onKeyDown } = await load('/frame.js');
      const { primaryButton } = await load('/ui/form.js');
      const w = /** @type {any} */ (window);
      w.pressed = [];
      document.addEventListener('keydown', onKeyDown);
      const main = document.createElement('main');
      main.append(primaryButton('Generate', () => w.pressed.push('first')), primaryButton('Other', () => w.pressed.push('second')));
      document.body.append(primaryButton('Outside', () => w.pressed.push('outside')), main);
      document.body.classList.add('menu-open');
    });
    await page.keyboard.press('Control+Enter');
    await page.keyboard.press('Meta+Enter');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Shift+Enter');
    expect(await page.evaluate(() => /** @type {any} */ (window).pressed)).toEqual(['first', 'first']);
    await page.keyboard.press('Escape');
    expect(await page.evaluate(() => document.body.classList.contains('menu-open'))).toBe(false);
    // Without a main button nothing happens.
    await page.evaluate(() => document.querySelector('main')?.remove());
    await page.keyboard.press('Control+Enter');
    expect(await page.evaluate(() => /** @type {any} */ (window).pressed)).toEqual(['first', 'first']);
  });
});

describe('copyText', () => {
  // What the browser reports when the page's policy refuses the clipboard interface.
  const REFUSED = /^Permissions policy violation: The Clipboard API has been blocked/;

  it('copies through the clipboard and says so', async () => {
    const { page } = await suite.open({ clipboard: true });
    await page.evaluate(async () => {
      const { copyText } = await load('/ui/copy.js');
      const { buildElement } = await load('/ui/element.js');
      document.body.append(buildElement('button', { id: 'go', onclick: () => copyText('Ravn · Рівн 🙂') }, 'copy'));
    });
    await page.click('#go');
    await poll(() => page.evaluate(() => document.querySelector('.toast')?.textContent)).toBe('Copied');
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe('Ravn · Рівн 🙂');
    // A chip copies on Enter and is marked for a moment.
    await page.evaluate(async () => {
      const { chipGrid } = await load('/ui/results.js');
      document.body.append(chipGrid([{ value: 'Skyra' }]));
    });
    await page.focus('.chip-item .v');
    await page.keyboard.press('Enter');
    await poll(() => page.evaluate(() => document.querySelector('.chip-item')?.classList.contains('copied'))).toBe(true);
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe('Skyra');
    await poll(() => page.evaluate(() => document.querySelector('.chip-item')?.classList.contains('copied'))).toBe(false);
  });

  it('falls back to the copy command when the clipboard interface is refused', async () => {
    const { page, errors } = await openBlank({ 'Permissions-Policy': 'clipboard-write=()' });
    const r = await page.evaluate(async () => {
      const { copyText } = await load('/ui/copy.js');
      let copied = '';
      document.addEventListener('copy', () => (copied = String(document.getSelection())));
      const ok = await copyText('fallback text');
      return { ok, copied, toast: document.querySelector('.toast')?.textContent, leftovers: document.querySelectorAll('textarea').length };
    });
    expect(r).toEqual({ ok: true, copied: 'fallback text', toast: 'Copied', leftovers: 0 });
    expectedErrors(errors, REFUSED);
  });

  it('says that copying failed when both ways fail', async () => {
    const { page, errors } = await openBlank({ 'Permissions-Policy': 'clipboard-write=()' });
    const r = await page.evaluate(async () => {
      const { copyText } = await load('/ui/copy.js');
      const { chipGrid } = await load('/ui/results.js');
      const { setLanguage } = await load('/texts.js');
      // The clipboard interface is refused by the page's policy; the copy command is
      // refused as a browser without clipboard rights refuses it.
      document.execCommand = () => false;
      setLanguage('uk');
      const ok = await copyText('lost');
      const grid = chipGrid([{ value: 'Lunix' }]);
      document.body.append(grid);
      const chip = /** @type {HTMLElement} */ (grid.firstChild);
      chip.click();
      await new Promise((r) => setTimeout(r, 100));
      return { ok, toast: document.querySelector('.toast')?.textContent, chipMarked: chip.classList.contains('copied') };
    });
    // Nothing pretends to have been copied.
    expect(r).toEqual({ ok: false, toast: 'Не вдалося скопіювати — виділіть текст і скопіюйте вручну', chipMarked: false });
    expectedErrors(errors, REFUSED);
  });
});

describe('results', () => {
  it('rates strength by unrounded bits and shows rounded bits', async () => {
    const { page } = await openBlank();
    const r = await page.evaluate(async () => {
      const { strengthBadge, strengthLevel } = await load('/ui/results.js');
      return [19.6, 20, 39.99, 40, 52.5, 53, 65.9, 66, 300].map((b) => {
        const badge = strengthBadge(b);
        return [strengthLevel(b), badge.className, badge.textContent, badge.title];
      });
    });
    expect(r).toEqual([
      [0, 'strength s0', 'Very weak · 20 bits', '20 bits'],
      [1, 'strength s1', 'Weak · 20 bits', '20 bits'],
      [1, 'strength s1', 'Weak · 40 bits', '40 bits'],
      [2, 'strength s2', 'Fair · 40 bits', '40 bits'],
      [2, 'strength s2', 'Fair · 53 bits', '53 bits'],
      [3, 'strength s3', 'Good · 53 bits', '53 bits'],
      [3, 'strength s3', 'Good · 66 bits', '66 bits'],
      [4, 'strength s4', 'Strong · 66 bits', '66 bits'],
      [4, 'strength s4', 'Strong · 300 bits', '300 bits'],
    ]);
  });

  it('offers look-ups by mode, with the domain page address carrying the name and language', async () => {
    const { page } = await openBlank();
    const r = await page.evaluate(async () => {
      const { lookupButtons, domainsUrl, googleUrl } = await load('/ui/copy.js');
      const { chipGrid } = await load('/ui/results.js');
      const { setLanguage } = await load('/texts.js');
      setLanguage('uk');
      const labels = (/** @type {HTMLElement[]} */ els) => els.map((b) => b.textContent);
      const grid = (/** @type {any} */ mode) =>
        [...chipGrid([{ value: 'Black Lotus' }, { value: 'MOXA', note: 'МОХА' }], mode).querySelectorAll('.chip-item')].map((c) => [
          ...[...c.children].map((e) => `${e.tagName}.${e.className}:${e.textContent}`),
        ]);
      return {
        both: labels(lookupButtons('x', 'both')),
        google: labels(lookupButtons('x', 'google')),
        none: labels(lookupButtons('x', false)),
        domains: domainsUrl('Black Lotus'),
        googleUrl: googleUrl('Black Lotus'),
        gridGoogle: grid('google'),
        gridBoth: grid('both'),
      };
    });
    expect(r.both).toEqual(['🌐 Домени', 'Google']);
    expect(r.google).toEqual(['Google']);
    expect(r.none).toEqual([]);
    expect(r.domains).toBe(`${suite.site.origin}/domains/#q=Black%20Lotus&lang=uk`);
    expect(r.googleUrl).toBe('https://www.google.com/search?q=%22Black%20Lotus%22');
    expect(r.gridGoogle).toEqual([
      ['SPAN.v:Black Lotus', 'BUTTON.ghost mini:Google'],
      ['SPAN.v:MOXA', 'SPAN.note:МОХА', 'BUTTON.ghost mini:Google'],
    ]);
    expect(r.gridBoth[0]).toEqual(['SPAN.v:Black Lotus', 'BUTTON.ghost mini:🌐 Домени', 'BUTTON.ghost mini:Google']);
  });

  it('lists results with a "Copy all" row only for two or more items and not in Google mode', async () => {
    const { page } = await openBlank();
    const r = await page.evaluate(async () => {
      const { resultList } = await load('/ui/results.js');
      const rows = (/** @type {any[]} */ items, /** @type {any} */ lookup) =>
        resultList(items, false, null, lookup).querySelectorAll('.row-end').length;
      const list = resultList([{ value: 'Kind#88', bits: 41.2, note: 'Кінд' }], true, null, 'both');
      return {
        one: rows([{ value: 'a' }], false),
        two: rows([{ value: 'a' }, { value: 'b' }], false),
        twoGoogle: rows([{ value: 'a' }, { value: 'b' }], 'google'),
        twoBoth: rows([{ value: 'a' }, { value: 'b' }], 'both'),
        main: list.querySelector('.result-main')?.textContent,
        actions: [...list.querySelectorAll('.actions button')].map((b) => b.textContent),
      };
    });
    expect(r).toMatchObject({ one: 0, two: 1, twoGoogle: 0, twoBoth: 1 });
    expect(r.main).toBe('Kind#88Fair · 41 bitsCyrillic: Кінд');
    expect(r.actions).toEqual(['NATO', '🛡', '🌐 Domains', 'Google', 'Copy']);
  });

  it('spells a result in NATO words on the first press and hides it on the second', async () => {
    const { page } = await openBlank();
    const r = await page.evaluate(async () => {
      const { loadCore } = await load('/platform/loader.js');
      const { resultList, toResultItems } = await load('/ui/results.js');
      await loadCore();
      const items = toResultItems(['MOXA', 'Ab1!'], true, [12.4]);
      const list = resultList(items, true);
      document.body.append(list);
      const nato = /** @type {HTMLButtonElement} */ (list.querySelectorAll('.result')[1].querySelector('button'));
      const lines = () => [...list.querySelectorAll('.nato-line')].map((l) => [...l.children].map((c) => `${c.className}:${c.textContent}`));
      nato.click();
      const shown = lines();
      nato.click();
      return { items, shown, hidden: lines() };
    });
    expect(r.items).toEqual([
      { value: 'MOXA', bits: 12.4, note: 'МОХА' },
      { value: 'Ab1!', note: 'Аb1!' },
    ]);
    expect(r.shown).toEqual([['nato upper:ALFA', 'nato lower:bravo', 'nato digit:One', 'nato symbol:Exclamation']]);
    expect(r.hidden).toEqual([]);
  });

  it('picks instead of copying when a pick handler is given', async () => {
    const { page } = await openBlank();
    const picked = await page.evaluate(async () => {
      const { resultList } = await load('/ui/results.js');
      /** @type {string[]} */
      const got = [];
      const list = resultList([{ value: 'ALFA7' }], false, (v) => got.push(v));
      document.body.append(list);
      const code = /** @type {HTMLElement} */ (list.querySelector('code.value'));
      code.click();
      return [got, code.title, document.querySelectorAll('.toast').length];
    });
    expect(picked).toEqual([['ALFA7'], 'Click to spell it above', 0]);
  });

  it('opens the check screen with the password from a shield button', async () => {
    const { page } = await openBlank();
    const r = await page.evaluate(async () => {
      await wire();
      const { resultList } = await load('/ui/results.js');
      const { takeCheckPrefill } = await load('/model/navigation.js');
      const { appState } = await load('/model/state.js');
      const list = resultList([{ value: 'Quiet$Wood1999', bits: 70 }]);
      document.body.append(list);
      /** @type {HTMLButtonElement} */ (list.querySelector('button[title="Check"]')).click();
      return { tab: appState.settings.tab, title: document.querySelector('h1')?.textContent, prefill: takeCheckPrefill(), again: takeCheckPrefill() };
    });
    expect(r).toEqual({ tab: 'check', title: 'Check', prefill: 'Quiet$Wood1999', again: null });
  });
});

describe('history and counters', () => {
  it('keeps at most max(10, historyLimit) entries, newest first, and skips empty batches', async () => {
    const { page } = await openBlank();
    const r = await page.evaluate(async () => {
      await wire();
      const { addHistory } = await load('/model/records.js');
      const { appState } = await load('/model/state.js');
      appState.settings.historyLimit = 500;
      for (let i = 1; i <= 501; i++) addHistory('word', [`w${i}`], i === 501 ? 'last' : undefined);
      const first = { length: appState.history.length, newest: appState.history[0], oldest: appState.history[499].values[0] };
      addHistory('word', []);
      const afterEmpty = appState.history.length;
      appState.history = [];
      appState.settings.historyLimit = 3;
      for (let i = 1; i <= 12; i++) addHistory('nick', [`n${i}`]);
      const ids = new Set(appState.history.map((e) => e.id));
      return { first, afterEmpty, small: appState.history.map((e) => e.values[0]), unique: ids.size };
    });
    expect(r.first.length).toBe(500);
    expect(r.first.newest).toMatchObject({ type: 'word', values: ['w501'], note: 'last' });
    expect(r.first.newest.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(r.first.oldest).toBe('w2');
    expect(r.afterEmpty).toBe(500);
    expect(r.small).toEqual(['n12', 'n11', 'n10', 'n9', 'n8', 'n7', 'n6', 'n5', 'n4', 'n3']);
    expect(r.unique).toBe(10);
  });

  it('counts generations and items per tool and shows the sums in the side counter', async () => {
    const { page } = await openBlank();
    const r = await page.evaluate(async () => {
      await wire();
      const { render } = await load('/frame.js');
      const { countGeneration } = await load('/model/records.js');
      const { appState } = await load('/model/state.js');
      appState.settings.tab = 'pass';
      render();
      countGeneration('pass', 8);
      countGeneration('pass', 8);
      countGeneration('qr', 1);
      countGeneration('rand', 1200);
      return {
        stats: appState.settings.stats,
        side: document.getElementById('side-stats')?.innerText.split('\n'),
        tab: document.getElementById('tab-count')?.textContent,
      };
    });
    expect(r.stats).toMatchObject({ gens: { pass: 2, qr: 1, rand: 1 }, items: { pass: 16, qr: 1, rand: 1200 } });
    expect(r.side).toEqual(['1,217', 'items generated', '4 generations']);
    expect(r.tab).toBe('Generated here: 16');
  });
});
