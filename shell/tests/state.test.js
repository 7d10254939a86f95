// The state record: language defaults, migration of stored and imported copies, and the
// save debounce.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultForms, defaultLanguage, defaultState, migrateState } from '../model/record.js';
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
      'no NATO form leaves the default',
      { settings: { forms: {} } },
      (s) => expect(s.settings.forms.nato).toEqual(defaultForms().nato),
    ],
    [
      'stored form values win, unknown members stay, unknown tools go, types are not tested',
      { settings: { forms: { pass: { length: 'long', extra2: 5 }, check: { a: 1 }, zzz: {} } } },
      (s) => {
        expect(s.settings.forms.pass).toMatchObject({ length: 'long', extra2: 5, count: 8 });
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
      'other settings members survive, values untested',
      { settings: { lang: 'de', tab: 'watch', historyLimit: 3, lastBackup: 5, custom: { a: 1 } } },
      (s) =>
        expect(s.settings).toMatchObject({ lang: 'de', tab: 'watch', historyLimit: 3, lastBackup: 5, custom: { a: 1 }, theme: 'auto' }),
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
      'history is not cut to the limit here',
      { settings: { historyLimit: 10 }, history: Array.from({ length: 30 }, (_, i) => ({ id: `h${i}`, values: [] })) },
      (s) => expect(s.history).toHaveLength(30),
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
    const once = migrateState({ settings: { lang: 'ru', forms: { nato: { count: 30 } } }, history: [{ id: 'a', values: ['v'] }] });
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
