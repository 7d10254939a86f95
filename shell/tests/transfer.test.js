// Export, import and reset of the state record, and the pure pieces of the cloud backup:
// the multipart body and the PKCE values.
import { createHash } from 'node:crypto';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { multipartBody } from '../model/drive.js';
import { defaultState } from '../model/record.js';
import { appState, setAppState } from '../model/state.js';
import { registerTools } from '../model/tools.js';
import { exportFileName, exportText, isStateRecord, mergeImported, mergeState, resetSettings } from '../model/transfer.js';
import { base64url, makePkce } from '../platform/google.js';
import { SCREENS } from '../screens/index.js';

registerTools(SCREENS);
setAppState(defaultState());

/** @param {string} id @param {number} ts */
const entry = (id, ts) => ({ id, ts, type: 'word', values: [id] });

/** A state record with the given history and watch list. */
function stateWith({ history = [], watch = [], limit = 500 } = {}) {
  const s = defaultState();
  s.history = /** @type {any} */ (history);
  s.watch = /** @type {any} */ (watch);
  s.settings.historyLimit = limit;
  return s;
}

/**
 * The website build's storage as node lacks it: a local storage that keeps texts, and
 * refuses every write while `full` is set as a browser does when its quota is met.
 */
const storage = {
  full: false,
  /** @type {Map<string, string>} */
  items: new Map(),
  /** @param {string} k */
  getItem(k) {
    return this.items.get(k) ?? null;
  },
  /** @param {string} k @param {string} v */
  setItem(k, v) {
    if (this.full) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    this.items.set(k, v);
  },
};
/** @type {any} */ (globalThis).localStorage = storage;

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  storage.full = false;
  setAppState(defaultState());
});

describe('merging an imported record', () => {
  it('leaves history unchanged when the same file comes twice', () => {
    const current = stateWith({ history: [entry('a', 3), entry('b', 2), entry('c', 1)] });
    const file = JSON.parse(exportText(current));
    const once = mergeState(current, file);
    expect(mergeState(once, file).history.map((e) => e.id)).toEqual(['a', 'b', 'c']);
  });

  it('interleaves other ids newest first and cuts to the file limit', () => {
    const current = stateWith({ history: [entry('a', 50), entry('b', 30), entry('c', 10)] });
    const older = Array.from({ length: 8 }, (_, i) => entry(`f${i}`, 9 - i));
    const file = stateWith({ history: [entry('x', 60), entry('y', 20), entry('b', 30), ...older], limit: 10 });
    expect(mergeState(current, file).history.map((e) => e.id)).toEqual(['x', 'a', 'b', 'y', 'c', 'f0', 'f1', 'f2', 'f3', 'f4']);
    const many = stateWith({ history: Array.from({ length: 50 }, (_, i) => entry(`f${i}`, i)), limit: 10 });
    expect(mergeState(stateWith(), many).history).toHaveLength(10);
  });

  it('keeps a watch entry unless the imported one is newer, in the current order', () => {
    const w = (/** @type {string} */ id, /** @type {number} */ upd) => ({ id, title: id, added: 1, upd });
    const current = stateWith({ watch: [w('a', 5), w('b', 5)] });
    const file = stateWith({ watch: [w('b', 9), w('a', 3), w('c', 1)] });
    expect(mergeState(current, file).watch.map((e) => [e.id, e.upd])).toEqual([
      ['a', 5],
      ['b', 9],
      ['c', 1],
    ]);
  });

  it('takes the file settings wholesale', () => {
    const file = stateWith();
    file.settings.lang = 'ru';
    file.settings.forms.word.length = 9;
    const merged = mergeState(stateWith(), file);
    expect([merged.settings.lang, merged.settings.forms.word.length]).toEqual(['ru', 9]);
  });
});

describe('refusing a file that is no state record', () => {
  it.each([
    ['an array', [1, 2]],
    ['a number', 7],
    ['a string', 'ravn'],
    ['null', null],
    ['an object of other members', { foo: 1 }],
  ])('%s is refused and the state stays as it was', async (_, value) => {
    const before = stateWith({ history: [entry('a', 1)] });
    before.settings.lang = 'uk';
    setAppState(before);
    const snapshot = JSON.stringify(appState);
    expect(isStateRecord(value)).toBe(false);
    expect(await mergeImported(value)).toBe(null);
    expect(JSON.stringify(appState)).toBe(snapshot);
  });

  it('an old or damaged record still goes through migration, and is written at once', async () => {
    setAppState(stateWith({ history: [entry('a', 1)] }));
    expect(await mergeImported({ settings: 'broken', history: 'also broken' })).toEqual({ kept: true, damaged: 0 });
    expect(appState.settings.tab).toBe('nick');
    expect(appState.history.map((e) => e.id)).toEqual(['a']);
    expect(JSON.parse(/** @type {string} */ (storage.getItem('ravn-generator'))).history.map((/** @type {any} */ e) => e.id)).toEqual(['a']);
  });

  it('a record that cannot be written is not kept: the state goes back and the outcome says so', async () => {
    const before = stateWith({ history: [entry('a', 1)] });
    setAppState(before);
    storage.full = true;
    const file = stateWith({ history: [entry('b', 2), { id: 'bad', ts: 'soon', type: 'word', values: ['x'] }] });
    file.settings.lang = 'ru';
    expect(await mergeImported(file)).toEqual({ kept: false, damaged: 1 });
    expect(appState).toBe(before);
    storage.full = false;
    expect(await mergeImported(file)).toEqual({ kept: true, damaged: 1 });
    expect(appState.history.map((e) => e.id)).toEqual(['b', 'a']);
  });
});

describe('reset and export', () => {
  it('reset keeps history and statistics and returns everything else to defaults', () => {
    const s = stateWith({ history: [entry('a', 1)] });
    s.settings.tab = 'qr';
    s.settings.theme = 'dark';
    s.settings.stats.gens.word = 4;
    s.settings.lastBackup = 5;
    s.settings.forms.word.length = 30;
    setAppState(s);
    resetSettings();
    expect(appState.history.map((e) => e.id)).toEqual(['a']);
    expect(appState.settings.stats.gens).toEqual({ word: 4 });
    expect(appState.settings).toMatchObject({ tab: 'nick', theme: 'auto' });
    expect(appState.settings.forms.word.length).toBe(6);
    expect(appState.settings.lastBackup).toBeUndefined();
  });

  it.each([
    ['2026-03-01T00:30:00+02:00', 'ravn-generator-2026-02-28.json'],
    ['2026-03-01T00:00:00Z', 'ravn-generator-2026-03-01.json'],
    ['2026-12-31T23:59:59Z', 'ravn-generator-2026-12-31.json'],
  ])('export file name at %s is %s (UTC date)', (when, name) => {
    expect(exportFileName(new Date(when))).toBe(name);
  });

  it('exports the record indented by two blanks in its own member order', () => {
    const text = exportText(stateWith());
    expect(text.split('\n')[1]).toBe('  "v": 1,');
    expect(Object.keys(JSON.parse(text))).toEqual(['v', 'settings', 'history', 'watch']);
  });
});

describe('cloud backup pieces', () => {
  it('builds the multipart body byte for byte', () => {
    const body = multipartBody('ravnb1', { name: 'ravn-generator-backup.json', parents: ['appDataFolder'] }, { v: 1 });
    expect(body).toBe(
      '--ravnb1\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n' +
        '{"name":"ravn-generator-backup.json","parents":["appDataFolder"]}' +
        '\r\n--ravnb1\r\nContent-Type: application/json\r\n\r\n{"v":1}\r\n--ravnb1--',
    );
  });

  it('makes PKCE values of the right lengths and alphabet, the challenge being S256 of the verifier', async () => {
    const { verifier, challenge, state } = await makePkce();
    expect([verifier.length, challenge.length, state.length]).toEqual([64, 43, 22]);
    for (const v of [verifier, challenge, state]) expect(v).toMatch(/^[A-Za-z0-9_-]+$/);
    expect(challenge).toBe(createHash('sha256').update(verifier).digest('base64url'));
    const again = await makePkce();
    expect(again.verifier).not.toBe(verifier);
  });

  it('encodes base64url without padding, with - and _', () => {
    expect(base64url(new Uint8Array([0xfb, 0xff, 0xfe]))).toBe('-__-');
    expect(base64url(new Uint8Array([1]))).toBe('AQ');
  });
});
