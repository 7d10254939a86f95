// The host module's side of the protocol: ids, answer routing, time-outs and events. The
// bridge object here only records what the page posts; the real host answers in the
// window tests (tools/test-host).
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';

/** @type {any[]} */
const posted = [];
/** @type {typeof import('../../shell/platform/host.js')} */
let host;
const target = new EventTarget();
const answer = (/** @type {any} */ detail) => target.dispatchEvent(new CustomEvent('ravn-host', { detail }));

beforeAll(async () => {
  const g = /** @type {any} */ (globalThis);
  g.addEventListener = target.addEventListener.bind(target);
  g.removeEventListener = target.removeEventListener.bind(target);
  g.webkit = { messageHandlers: { ravn: { postMessage: (m) => posted.push(JSON.parse(m)) } } };
  vi.resetModules();
  host = await import('../../shell/platform/host.js');
  host.connectHost();
});
afterAll(() => {
  const g = /** @type {any} */ (globalThis);
  delete g.webkit;
  delete g.addEventListener;
  delete g.removeEventListener;
});

describe('host module with a bridge', () => {
  it('posts one message per call and resolves with its own answer only', async () => {
    expect(host.isDesktopHost).toBe(true);
    const a = host.invoke('app.version');
    const b = host.store.get(3, 'data');
    const [ma, mb] = posted.slice(-2);
    expect(ma).toEqual({ id: ma.id, cmd: 'app.version', args: {} });
    expect(mb).toEqual({ id: mb.id, cmd: 'store.get', args: { handle: 3, key: 'data' } });
    expect(ma.id).not.toBe(mb.id);
    answer({ id: 'someone-else', ok: true, value: 'x' });
    answer({ id: mb.id, ok: true, value: [false, null] });
    answer({ id: ma.id, ok: true, value: '0.1.3' });
    answer({ id: ma.id, ok: false, error: 'a second answer is ignored' });
    await expect(a).resolves.toBe('0.1.3');
    await expect(b).resolves.toBeUndefined();
  });

  it('rejects with the host error text', async () => {
    const p = host.opener.openUrl('file:///etc/passwd');
    answer({ id: posted.at(-1).id, ok: false, error: 'opener.open_url not allowed: missing right x' });
    await expect(p).rejects.toThrow('opener.open_url not allowed: missing right x');
  });

  it('times out on the page side, and a late answer changes nothing', async () => {
    const p = host.invoke('store.save', { handle: 1 }, { timeoutMs: 30 });
    const id = posted.at(-1).id;
    await expect(p).rejects.toThrow(/store.save: no answer from the host within 30 ms/);
    answer({ id, ok: true, value: null });
  });

  it('dialogs wait for the user without a time-out', async () => {
    vi.useFakeTimers();
    const p = host.dialog.open({ filters: [{ name: 'JSON', extensions: ['json'] }] });
    const id = posted.at(-1).id;
    vi.advanceTimersByTime(3_600_000);
    vi.useRealTimers();
    answer({ id, ok: true, value: '/home/u/ravn.json' });
    await expect(p).resolves.toBe('/home/u/ravn.json');
  });

  it('delivers events to listeners until they stop', async () => {
    /** @type {string[]} */
    const got = [];
    const pending = host.listen('oauth-redirect', (q) => got.push(q));
    answer({ id: posted.at(-1).id, ok: true, value: null });
    const stop = await pending;
    answer({ event: 'oauth-redirect', payload: 'code=1&state=s' });
    answer({ event: 'other-event', payload: 'x' });
    stop();
    answer({ event: 'oauth-redirect', payload: 'late' });
    expect(got).toEqual(['code=1&state=s']);
  });

  it('http.fetch shapes the response', async () => {
    const p = host.http.fetch('https://www.googleapis.com/drive/v3/files', { method: 'POST', body: '{}' });
    const msg = posted.at(-1);
    expect(msg.args).toEqual({ url: 'https://www.googleapis.com/drive/v3/files', method: 'POST', headers: {}, body: '{}' });
    answer({ id: msg.id, ok: true, value: { status: 404, statusText: 'Not Found', headers: { a: 'b' }, body: '{"e":1}' } });
    const r = await p;
    expect([r.ok, r.status, r.statusText, r.headers.a]).toEqual([false, 404, 'Not Found', 'b']);
    await expect(r.json()).resolves.toEqual({ e: 1 });
  });

  it('refuses a call made before start-up takes the answers (connectHost), at once', async () => {
    vi.resetModules();
    /** @type {typeof import('../../shell/platform/host.js')} */
    const unconnected = await import('../../shell/platform/host.js');
    const count = posted.length;
    await expect(unconnected.invoke('app.version')).rejects.toThrow(/^app\.version: .*connectHost/);
    expect(posted.length).toBe(count);
  });
});
