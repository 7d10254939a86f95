// The state record: language defaults, migration of stored and imported copies, and the
// save debounce.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultForms, defaultLanguage, defaultState, migrateState, readState } from '../model/record.js';
import { debouncedSaver } from '../model/state.js';
import { registerTools } from '../model/tools.js';
import { SCREENS } from '../screens/index.js';

// The screens' registry supplies every tool's form defaults, as start-up hands it over.
registerTools(SCREENS);

const NOW = 1_760_000_000_000;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});
afterEach(() => vi.useRealTimers());

describe('defaultLanguage', () => {
  const cases = [
    ['uk-UA', 'uk'],
    ['UK', 'uk'],
    ['ru-RU', 'ru'],
    ['be-BY', 'ru'],
    ['kk-KZ', 'ru'],
    ['pl-PL', 'en'],
    ['en-US', 'en'],
    ['', 'en'],
    [null, 'en'],
  ];
  it.each(cases)('%s gives %s', (tag, expected) => {
    expect(defaultLanguage(tag)).toBe(expected);
  });
});

describe('defaultState', () => {
  it('starts on the nickname tool with automatic theme, 500 history entries, passwords saved', () => {
    const s = defaultState();
    expect(s).toMatchObject({ v: 1, history: [], watch: [] });
    expect(s.settings).toMatchObject({ theme: 'auto', tab: 'nick', historyLimit: 500, savePasswords: true });
    expect(s.settings.stats).toEqual({ gens: {}, items: {}, since: NOW });
    // One form per tool that has one, in menu order, then the watch list's view options.
    expect(Object.keys(s.settings.forms)).toEqual(['nick', 'brand', 'word', 'nato', 'morse', 'ref', 'qr', 'rand', 'pass', 'wallet', 'watch']);
  });

  it('hands out fresh records each time', () => {
    const a = defaultForms();
    a.nick.words = 'changed';
    expect(defaultForms().nick.words).toBe('');
  });
});

describe('migrateState', () => {
  it.each([[undefined], [null], [7], ['text'], [true], [[]], [[{ v: 1 }]]])('replaces %j by a default state', (value) => {
    expect(migrateState(value)).toEqual(defaultState());
  });

  /** @type {[string, unknown, (s: import('../model/record.js').AppState) => void][]} */
  const cases = [
    ['a stored v of 7 loads as 1', { v: 7 }, (s) => expect(s.v).toBe(1)],
    [
      'old nickname fields become words; blanks are skipped, values untrimmed',
      { settings: { forms: { nick: { fields: { first: 'Anna', mid: ' ', last: 'Fox' }, style: 'x' } } } },
      (s) => {
        expect(s.settings.forms.nick.words).toBe('Anna, Fox');
        expect(s.settings.forms.nick).not.toHaveProperty('fields');
        expect(s.settings.forms.nick).not.toHaveProperty('style');
      },
    ],
    [
      'old fields of other types turn into strings',
      { settings: { forms: { nick: { fields: { a: 42, b: null, c: ' Oleh ' } } } } },
      (s) => expect(s.settings.forms.nick.words).toBe('42,  Oleh '),
    ],
    [
      'non-empty words win over old fields',
      { settings: { forms: { nick: { words: 'luna, sky', fields: { a: 'Anna' } } } } },
      (s) => {
        expect(s.settings.forms.nick.words).toBe('luna, sky');
        expect(s.settings.forms.nick).not.toHaveProperty('fields');
      },
    ],
    [
      'a NATO form without the count marker gets the new count',
      { settings: { forms: { nato: { count: 30 } } } },
      (s) => expect(s.settings.forms.nato).toMatchObject({ count: 10, countV: 2 }),
    ],
    [
      'a NATO form with the marker keeps its count',
      { settings: { forms: { nato: { count: 30, countV: 2 } } } },
      (s) => expect(s.settings.forms.nato.count).toBe(30),
    ],
    [
      'a NATO form with another marker value gets the new count',
      { settings: { forms: { nato: { count: 30, countV: '2' } } } },
      (s) => expect(s.settings.forms.nato).toMatchObject({ count: 10, countV: 2 }),
    ],
    [
      'a Morse form from before the spacing speed spaces its gaps at its speed',
      { settings: { forms: { morse: { wpm: 22 } } } },
      (s) => expect(s.settings.forms.morse).toMatchObject({ wpm: 22, spacing: 22 }),
    ],
    [
      'a Morse form with its spacing speed keeps it',
      { settings: { forms: { morse: { wpm: 22, spacing: 9 } } } },
      (s) => expect(s.settings.forms.morse).toMatchObject({ wpm: 22, spacing: 9 }),
    ],
    [
      'no NATO form leaves the default',
      { settings: { forms: {} } },
      (s) => expect(s.settings.forms.nato).toEqual(defaultForms().nato),
    ],
    [
      'stored form values win when their rule takes them, unknown plain members stay, unknown tools go',
      { settings: { forms: { pass: { length: 'long', count: 20, extra2: 5, extra3: { deep: [] } }, check: { a: 1 }, zzz: {} } } },
      (s) => {
        expect(s.settings.forms.pass).toMatchObject({ length: 16, extra2: 5, count: 20 });
        expect(s.settings.forms.pass).not.toHaveProperty('extra3');
        expect(s.settings.forms).not.toHaveProperty('check');
        expect(s.settings.forms).not.toHaveProperty('zzz');
      },
    ],
    [
      'a form record that is not an object gives the defaults',
      { settings: { forms: { word: 'x', qr: [1] } } },
      (s) => {
        expect(s.settings.forms.word).toEqual(defaultForms().word);
        expect(s.settings.forms.qr).toEqual(defaultForms().qr);
      },
    ],
    [
      'settings are read by the settings form\'s rules; other plain members survive',
      { settings: { lang: 'de', tab: 'watch', historyLimit: 3, lastBackup: 5, custom: 'kept', deep: { a: 1 } } },
      (s) => {
        expect(s.settings).toMatchObject({ lang: defaultLanguage(), tab: 'watch', historyLimit: 10, lastBackup: 5, custom: 'kept', theme: 'auto' });
        expect(s.settings).not.toHaveProperty('deep');
      },
    ],
    [
      'stats are copied member by member',
      { settings: { stats: { gens: { nick: 2 }, items: { nick: 48 }, since: 1000 } } },
      (s) => expect(s.settings.stats).toEqual({ gens: { nick: 2 }, items: { nick: 48 }, since: 1000 }),
    ],
    [
      'a since written as text is read as a number',
      { settings: { stats: { since: '1234' } } },
      (s) => expect(s.settings.stats).toEqual({ gens: {}, items: {}, since: 1234 }),
    ],
    ['a since of 0 is now', { settings: { stats: { since: 0 } } }, (s) => expect(s.settings.stats.since).toBe(NOW)],
    ['a since that is not a number is now', { settings: { stats: { since: 'soon' } } }, (s) => expect(s.settings.stats.since).toBe(NOW)],
    ['a missing since is now', { settings: { stats: { gens: {} } } }, (s) => expect(s.settings.stats.since).toBe(NOW)],
    [
      'stats that are not an object give fresh counters',
      { settings: { stats: 'lots' } },
      (s) => expect(s.settings.stats).toEqual({ gens: {}, items: {}, since: NOW }),
    ],
    [
      'counters that are not objects give empty ones',
      { settings: { stats: { gens: 5, items: [1], since: 9 } } },
      (s) => expect(s.settings.stats).toEqual({ gens: {}, items: {}, since: 9 }),
    ],
    [
      'invalid history entries are dropped, the rest keep their order',
      {
        history: [
          { id: 'a', ts: 3, type: 'nick', values: ['x'] },
          { ts: 2, values: ['no id'] },
          { id: '', values: [] },
          { id: 'b', values: 'not a list' },
          'text',
          null,
          { id: 'c', ts: 1, type: 'word', values: [] },
        ],
      },
      (s) => expect(s.history.map((e) => e.id)).toEqual(['a', 'c']),
    ],
    [
      'history is cut to the limit, newest first (10 at least, as adding keeps)',
      { settings: { historyLimit: 3 }, history: Array.from({ length: 30 }, (_, i) => ({ id: `h${i}`, ts: 30 - i, type: 'word', values: [] })) },
      (s) => expect(s.history.map((e) => e.id)).toEqual(['h0', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'h7', 'h8', 'h9']),
    ],
    ['history that is not a list is empty', { history: { a: 1 } }, (s) => expect(s.history).toEqual([])],
    [
      'watch entries: blank titles dropped, times repaired, extra members kept',
      {
        watch: [
          { id: 'w1', title: '   ' },
          { id: 'w2', title: 'Kept', added: '1700', upd: 1800, extra: [1] },
          { id: 'w3', title: 'No times' },
          { id: 'w4', title: 'Upd from added', added: 1500 },
          { title: 'No id' },
          { id: 'w5', title: 7 },
          { id: 'w6', title: 'Zero added', added: 0, upd: 'x' },
        ],
      },
      (s) =>
        expect(s.watch).toEqual([
          { id: 'w2', title: 'Kept', added: 1700, upd: 1800, extra: [1] },
          { id: 'w3', title: 'No times', added: NOW, upd: 0 },
          { id: 'w4', title: 'Upd from added', added: 1500, upd: 1500 },
          { id: 'w6', title: 'Zero added', added: NOW, upd: 0 },
        ]),
    ],
  ];
  it.each(cases)('%s', (_name, value, check) => {
    const s = migrateState(value);
    check(s);
    // Whatever came in, the result is a complete record again.
    expect(Object.keys(s)).toEqual(['v', 'settings', 'history', 'watch']);
    expect(Object.keys(s.settings.forms)).toEqual(Object.keys(defaultForms()));
  });

  it('is idempotent on its own output', () => {
    const once = migrateState({ settings: { lang: 'ru', forms: { nato: { count: 30 } } }, history: [{ id: 'a', ts: 1, type: 'word', values: ['v'] }] });
    expect(migrateState(JSON.parse(JSON.stringify(once)))).toEqual(once);
  });
});

describe('debouncedSaver', () => {
  it('writes once, 300 ms after the last of a burst, with the record as it is then', () => {
    /** @type {unknown[]} */
    const writes = [];
    const saver = debouncedSaver((s) => writes.push(JSON.parse(JSON.stringify(s))), 300);
    const state = { n: 0 };
    for (let i = 1; i <= 10; i++) {
      if (i > 1) vi.advanceTimersByTime(250);
      state.n = i;
      saver.schedule(state);
    }
    expect(writes).toEqual([]);
    state.n = 11; // changed after the last call, before the timer fires
    vi.advanceTimersByTime(299);
    expect(writes).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(writes).toEqual([{ n: 11 }]);
    vi.advanceTimersByTime(5000);
    expect(writes).toHaveLength(1);
  });

  it('flush writes a pending record at once and only once', () => {
    /** @type {unknown[]} */
    const writes = [];
    const saver = debouncedSaver((s) => writes.push(s), 300);
    saver.flush();
    expect(writes).toEqual([]);
    saver.schedule('a');
    vi.advanceTimersByTime(100);
    saver.flush();
    expect(writes).toEqual(['a']);
    vi.advanceTimersByTime(1000);
    saver.flush();
    expect(writes).toEqual(['a']);
  });
});

describe('reading by the form rules', () => {
  const history = [
    { id: 'a', ts: 3, type: 'word', values: ['Ava'] },
    { id: 'b', ts: 2, type: 'nick', values: ['Bo'] },
    { id: 'c', ts: 1, type: 'pass', values: ['Cc1!'] },
  ];
  // A stored or imported history limit: whatever it holds, the history stays.
  /** @type {[unknown, number][]} */
  const limits = [
    [-5, 10],
    [0, 10],
    [null, 500],
    ['abc', 500],
    ['NaN', 500],
    ['Infinity', 500],
    [[], 500],
    [{}, 500],
    [3, 10],
    [5001, 5000],
    [10.5, 11],
    [1e308, 5000],
    ['250', 250],
    [777, 777],
  ];
  it.each(limits)('historyLimit %j reads as %j and keeps all 3 entries', (limit, expected) => {
    const s = migrateState({ v: 1, settings: { historyLimit: limit }, history });
    expect(s.settings.historyLimit).toBe(expected);
    expect(s.history.map((e) => e.id)).toEqual(['a', 'b', 'c']);
  });

  /** @type {[string, Record<string, any>, (s: import('../model/record.js').AppState) => void][]} */
  const values = [
    ['a number field of the wrong type takes its default', { forms: { pass: { count: 'lots', length: null } } }, (s) => expect(s.settings.forms.pass).toMatchObject({ count: 8, length: 16 })],
    ['a number field out of range is clamped', { forms: { pass: { count: 1000, length: 2 }, word: { length: -3 } } }, (s) => {
      expect(s.settings.forms.pass).toMatchObject({ count: 100, length: 4 });
      expect(s.settings.forms.word.length).toBe(1);
    }],
    ['a choice not offered takes its default', { forms: { pass: { mode: 'evil', words: 9 }, wallet: { words: 13 }, rand: { sides: '20' } } }, (s) => {
      expect(s.settings.forms.pass).toMatchObject({ mode: 'readable', words: 2 });
      expect(s.settings.forms.wallet.words).toBe(12);
      expect(s.settings.forms.rand.sides).toBe(20);
    }],
    ['a colour must be # and six hex digits', { forms: { qr: { fg: 'red', bg: '#AbCdEf' } } }, (s) => expect(s.settings.forms.qr).toMatchObject({ fg: '#000000', bg: '#AbCdEf' })],
    ['a check box takes only true or false', { forms: { nick: { leet: 'yes', filter: false } }, savePasswords: 0 }, (s) => {
      expect(s.settings.forms.nick).toMatchObject({ leet: false, filter: false });
      expect(s.settings.savePasswords).toBe(true);
    }],
    ['texts are cut to what the form takes', { forms: { nick: { words: 'x'.repeat(50_000) }, rand: { list: 'y\n'.repeat(80_000) } } }, (s) => {
      expect(s.settings.forms.nick.words).toHaveLength(1000);
      expect(s.settings.forms.rand.list).toHaveLength(100_000);
    }],
    ['a text field holding something else takes its default', { forms: { nick: { words: ['Anna'] }, qr: { text: { a: 1 } } } }, (s) => {
      expect(s.settings.forms.nick.words).toBe('');
      expect(s.settings.forms.qr.text).toBe('');
    }],
    ['a theme or language not offered takes its default', { theme: 'neon', lang: 'de' }, (s) => expect(s.settings).toMatchObject({ theme: 'auto', lang: defaultLanguage() })],
    ['counters keep whole numbers of at least 0', { stats: { gens: { nick: 2.4, word: -1, brand: 'x' }, items: { nick: 48 }, since: 1e20 } }, (s) => {
      expect(s.settings.stats.gens).toEqual({ nick: 2 });
      expect(s.settings.stats.since).toBe(NOW);
    }],
    ['a last backup that is no time is left out', { lastBackup: 'yesterday' }, (s) => expect(s.settings).not.toHaveProperty('lastBackup')],
  ];
  it.each(values)('%s', (_name, settings, check) => {
    const s = migrateState({ settings, history });
    check(s);
    expect(s.history).toHaveLength(3);
  });

  it('reads every form as the form would leave it: defaults stay defaults, nothing to write back', () => {
    const { state, report } = readState(JSON.parse(JSON.stringify(defaultState())));
    expect(state).toEqual(defaultState());
    expect(report).toEqual({ damaged: 0, fixed: 0 });
  });

  it('reports what it changed, so that start-up writes the record back only then', () => {
    expect(readState({ settings: { forms: { brand: { style: 'blend' } } } }).report.fixed).toBe(1);
    expect(readState({ settings: { historyLimit: -5, forms: { pass: { count: 'x', length: 200 } } } }).report.fixed).toBe(3);
  });
});

describe('reading history entries', () => {
  let deep = /** @type {unknown[]} */ ([]);
  for (let i = 0; i < 5000; i++) deep = [deep];
  const good = { id: 'ok', ts: 5, type: 'word', values: ['fine'] };
  // Entries that cannot be drawn are left out; each is counted.
  /** @type {[string, unknown][]} */
  const dropped = [
    ['a time that is a word', { id: 't1', ts: 'abc', type: 'word', values: ['v'] }],
    ['no time', { id: 't2', type: 'word', values: ['v'] }],
    ['a time past what a date holds', { id: 't3', ts: 1e20, type: 'word', values: ['v'] }],
    ['a time of one millisecond too far', { id: 't4', ts: 8640000000000001, type: 'word', values: ['v'] }],
    ['"NaN" as the time', { id: 't5', ts: 'NaN', type: 'word', values: ['v'] }],
    ['an object as the time', { id: 't6', ts: {}, type: 'word', values: ['v'] }],
    ['a value that is an object', { id: 't7', ts: 1, type: 'word', values: [{ toString: 1 }] }],
    ['values nested 5,000 lists deep', { id: 't8', ts: 1, type: 'word', values: [deep] }],
    ['no tool key', { id: 't9', ts: 1, values: ['v'] }],
    ['an id given twice', { id: 'ok', ts: 9, type: 'nick', values: ['again'] }],
  ];
  it.each(dropped)('leaves out an entry with %s', (_name, bad) => {
    const { state, report } = readState({ history: [good, bad] });
    expect(state.history).toEqual([good]);
    expect(report.damaged).toBe(1);
  });

  it('repairs what can be mended and counts it', () => {
    const { state, report } = readState({
      history: [
        { id: 7, ts: 4, type: 'rand', values: [1, true, 'x', null], note: 5 },
        { id: 'n', ts: 3, type: 'word', values: ['v'], note: 'n'.repeat(2000), extra: 'x'.repeat(10) },
        { id: 'kept', ts: 2, type: 'pass', values: ['p'], note: 'Readable words', noteKey: 'pm_readable' },
      ],
    });
    expect(state.history).toEqual([
      { id: '7', ts: 4, type: 'rand', values: ['1', 'true', 'x'] },
      { id: 'n', ts: 3, type: 'word', values: ['v'], note: 'n'.repeat(500) },
      { id: 'kept', ts: 2, type: 'pass', values: ['p'], note: 'Readable words', noteKey: 'pm_readable' },
    ]);
    expect(report.damaged).toBe(2);
  });

  it('keeps the newest entries that fit what a record may hold', () => {
    const big = Array.from({ length: 40 }, (_, i) => ({ id: `b${i}`, ts: 100 - i, type: 'rand', values: ['z'.repeat(100_000)] }));
    const s = migrateState({ settings: { historyLimit: 5000 }, history: big });
    // 3,000,000 characters of history at most: 29 entries of 100,100.
    expect(s.history.map((e) => e.id)).toEqual(big.slice(0, 29).map((e) => e.id));
  });
});
