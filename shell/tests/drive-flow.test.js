// The cloud backup's whole desktop flow, in a real browser with a scripted host behind the
// bridge protocol, against a local stand-in for Google's authorization page, token endpoint
// and Drive (a real HTTP server on 127.0.0.1 that checks every parameter: PKCE, state,
// redirect address, form body, multipart body, appDataFolder). The page is served by Vite
// with a client identifier and the stand-in's addresses set for this test only; a default
// build has neither and never offers the backup.
import { createHash } from 'node:crypto';
import { createServer as createHttpServer } from 'node:http';
import { resolve } from 'node:path';
import { createServer } from 'vite';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { foreignRequests, launchBrowser, poll } from './browser.js';

const CLIENT = 'test-desktop-client';
const FILE = 'ravn-generator-backup.json';
const LISTENER_PORT = 45678;

/**
 * The stand-in: what it saw and the failures it is told to give.
 * @typedef {{ code: string, challenge: string, redirect: string, refresh: string,
 *   file: null | { id: string, body: any }, log: string[], failToken: boolean, failDrive: boolean,
 *   problems: string[] }} Google
 */

/** @type {Google} */
const google = { code: '', challenge: '', redirect: '', refresh: '', file: null, log: [], failToken: false, failDrive: false, problems: [] };

/** @param {boolean} ok @param {string} what */
const check = (ok, what) => {
  if (!ok) google.problems.push(what);
};

/** @param {import('node:http').IncomingMessage} req */
const bodyOf = (req) =>
  new Promise((res) => {
    let text = '';
    req.on('data', (c) => (text += c));
    req.on('end', () => res(text));
  });

const server = createHttpServer(async (req, res) => {
  const url = new URL(req.url ?? '/', 'http://127.0.0.1');
  const body = /** @type {string} */ (await bodyOf(req));
  /** @param {number} status @param {unknown} value */
  const send = (status, value) => {
    res.writeHead(status, { 'Content-Type': 'application/json' });
    res.end(typeof value === 'string' ? value : JSON.stringify(value));
  };
  const bearer = req.headers.authorization ?? '';
  if (req.method === 'POST' && url.pathname === '/token') {
    const form = new URLSearchParams(body);
    check(req.headers['content-type'] === 'application/x-www-form-urlencoded', 'token content type');
    check(form.get('client_id') === CLIENT && form.get('client_secret') === '', 'token client fields');
    google.log.push(`token ${form.get('grant_type')}`);
    if (google.failToken) return send(400, { error: 'invalid_grant', error_description: 'Bad code' });
    if (form.get('grant_type') === 'authorization_code') {
      const verifier = form.get('code_verifier') ?? '';
      check(form.get('code') === google.code, 'code');
      check(form.get('redirect_uri') === google.redirect, 'redirect_uri of the token request');
      check(verifier.length === 64 && createHash('sha256').update(verifier).digest('base64url') === google.challenge, 'PKCE verifier');
      google.refresh = `rt-${google.log.length}`;
      return send(200, { access_token: `at-${google.log.length}`, expires_in: 3600, refresh_token: google.refresh });
    }
    if (form.get('grant_type') === 'refresh_token' && form.get('refresh_token') === google.refresh) {
      return send(200, { access_token: `at-${google.log.length}`, expires_in: 3600 });
    }
    return send(400, { error: 'invalid_grant' });
  }
  check(bearer.startsWith('Bearer at-'), `bearer token on ${url.pathname}`);
  if (google.failDrive) return send(500, 'boom');
  if (req.method === 'GET' && url.pathname === '/drive/v3/files') {
    check(url.searchParams.get('spaces') === 'appDataFolder', 'spaces');
    check(url.searchParams.get('q') === `name='${FILE}'`, 'q');
    check(url.searchParams.get('fields') === 'files(id,modifiedTime)', 'fields');
    google.log.push('find');
    return send(200, { files: google.file ? [{ id: google.file.id, modifiedTime: '2026-01-01T00:00:00Z' }] : [] });
  }
  if (url.pathname.startsWith('/upload/drive/v3/files')) {
    check(url.searchParams.get('uploadType') === 'multipart', 'uploadType');
    const boundary = /^multipart\/related; boundary=(ravn[a-z0-9]+)$/.exec(req.headers['content-type'] ?? '')?.[1] ?? '';
    check(boundary !== '', 'multipart boundary');
    const parts = body.split(`--${boundary}`);
    check(parts.length === 4 && parts[3] === '--', 'multipart closing delimiter');
    const [metaHead, meta] = parts[1].split('\r\n\r\n');
    const [dataHead, data] = parts[2].split('\r\n\r\n');
    check(metaHead === '\r\nContent-Type: application/json; charset=UTF-8' && dataHead === '\r\nContent-Type: application/json', 'part heads');
    const metadata = JSON.parse(meta.replace(/\r\n$/, ''));
    const record = JSON.parse(data.replace(/\r\n$/, ''));
    if (req.method === 'POST') {
      check(JSON.stringify(metadata) === JSON.stringify({ name: FILE, parents: ['appDataFolder'] }), 'create metadata');
      google.file = { id: 'f1', body: record };
      google.log.push('create');
    } else {
      check(req.method === 'PATCH' && url.pathname === `/upload/drive/v3/files/${google.file?.id}`, 'replace address');
      check(JSON.stringify(metadata) === JSON.stringify({ name: FILE }), 'replace metadata');
      google.file = { id: 'f1', body: record };
      google.log.push('replace');
    }
    return send(200, { id: 'f1' });
  }
  if (req.method === 'GET' && url.pathname === `/drive/v3/files/${google.file?.id}` && url.searchParams.get('alt') === 'media') {
    google.log.push('read');
    return send(200, google.file?.body);
  }
  return send(404, 'no such thing');
});

/** @type {import('vite').ViteDevServer} */
let vite;
let pageUrl = '';
/** @type {import('playwright-core').Browser} */
let browser;
/** @type {import('playwright-core').BrowserContext | null} */
let context = null;
/** @type {string[]} */
let foreign = [];

beforeAll(async () => {
  await new Promise((r) => server.listen(0, '127.0.0.1', () => r(null)));
  const address = /** @type {import('node:net').AddressInfo} */ (server.address());
  const base = `http://127.0.0.1:${address.port}`;
  // Build settings of this test's page only (Vite reads VITE_ variables when the server starts).
  Object.assign(process.env, {
    VITE_RAVN_GOOGLE_DESKTOP_CLIENT_ID: CLIENT,
    VITE_RAVN_GOOGLE_ACCOUNTS_URL: base,
    VITE_RAVN_GOOGLE_TOKEN_URL: base,
    VITE_RAVN_GOOGLE_API_URL: base,
  });
  vite = await createServer({
    configFile: resolve(import.meta.dirname, '..', '..', 'vite.config.js'),
    logLevel: 'warn',
    server: { host: '127.0.0.1', port: 0, strictPort: false, hmr: false, ws: false },
  });
  await vite.listen();
  for (const k of ['VITE_RAVN_GOOGLE_DESKTOP_CLIENT_ID', 'VITE_RAVN_GOOGLE_ACCOUNTS_URL', 'VITE_RAVN_GOOGLE_TOKEN_URL', 'VITE_RAVN_GOOGLE_API_URL']) {
    delete process.env[k];
  }
  pageUrl = /** @type {string} */ (vite.resolvedUrls?.local[0]);
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
  await vite?.close();
  server.close();
});
afterEach(async () => {
  await context?.close();
  context = null;
  expect(foreign).toEqual([]);
  expect(google.problems).toEqual([]);
});

/**
 * The host: a store file in memory that outlives the page (a restart), and the commands the
 * backup uses. The "browser" it opens follows the authorization address like Google would:
 * it checks the query, issues a code and redirects to the listener, which the host reports
 * to the page as the event "oauth-redirect".
 * @param {{ redirectState?: (state: string) => string }} [options]
 */
function desktopHost(options = {}) {
  /** @type {Map<string, unknown>} */
  const file = new Map();
  let open = new Map();
  /** @type {string[]} */
  const opened = [];
  /** @type {((event: string, payload: unknown) => Promise<void>) | null} */
  let emit = null;
  /** @param {string} cmd @param {any} args */
  const run = async (cmd, args) => {
    switch (cmd) {
      case 'store.load':
        open = new Map(file);
        return 1;
      case 'store.get':
        return open.has(args.key) ? [true, open.get(args.key)] : [false, null];
      case 'store.set':
        open.set(args.key, args.value);
        return null;
      case 'store.delete':
        return open.delete(args.key);
      case 'store.save':
        file.clear();
        for (const [k, v] of open) file.set(k, JSON.parse(JSON.stringify(v)));
        return null;
      case 'event.listen':
        return null;
      case 'oauth_listen':
        return LISTENER_PORT;
      case 'opener.open_url': {
        opened.push(args.url);
        const url = new URL(args.url);
        const q = url.searchParams;
        check(url.pathname === '/o/oauth2/v2/auth', 'authorization path');
        check(
          [...q.keys()].join(',') ===
            'client_id,redirect_uri,response_type,scope,code_challenge,code_challenge_method,state,access_type,prompt',
          'authorization query order',
        );
        check(q.get('client_id') === CLIENT && q.get('response_type') === 'code' && q.get('code_challenge_method') === 'S256', 'authorization fields');
        check(q.get('scope') === 'https://www.googleapis.com/auth/drive.appdata', 'scope');
        check(q.get('redirect_uri') === `http://127.0.0.1:${LISTENER_PORT}`, 'redirect address');
        check(q.get('access_type') === 'offline' && q.get('prompt') === 'consent', 'offline consent');
        check((q.get('state') ?? '').length === 22 && (q.get('code_challenge') ?? '').length === 43, 'state and challenge lengths');
        google.challenge = q.get('code_challenge') ?? '';
        google.redirect = q.get('redirect_uri') ?? '';
        google.code = `code-${opened.length}`;
        const state = options.redirectState ? options.redirectState(q.get('state') ?? '') : q.get('state');
        setTimeout(() => void emit?.('oauth-redirect', `code=${google.code}&state=${state}`), 50);
        return null;
      }
      case 'http.fetch': {
        const r = await fetch(args.url, { method: args.method, headers: args.headers, body: args.body ?? undefined });
        return { status: r.status, statusText: r.statusText, url: r.url, headers: Object.fromEntries(r.headers), body: await r.text() };
      }
      default:
        throw new Error(`${cmd}: not allowed`);
    }
  };
  return {
    file,
    opened,
    run,
    /** @param {(event: string, payload: unknown) => Promise<void>} fn */
    setEmitter(fn) {
      emit = fn;
    },
  };
}

/**
 * Starts the program on the settings screen with the given host.
 * @param {ReturnType<typeof desktopHost>} host
 */
async function start(host) {
  await context?.close();
  context = await browser.newContext({ viewport: { width: 1100, height: 800 } });
  foreign = foreignRequests(context, new URL(pageUrl).origin);
  await context.exposeBinding('hostPost', async ({ page }, text) => {
    const { id, cmd, args } = JSON.parse(text);
    let detail;
    try {
      detail = { id, ok: true, value: await host.run(cmd, args) };
    } catch (e) {
      detail = { id, ok: false, error: String(/** @type {Error} */ (e).message) };
    }
    await page.evaluate((d) => window.dispatchEvent(new CustomEvent('ravn-host', { detail: d })), detail);
  });
  await context.addInitScript(() => {
    const w = /** @type {any} */ (window);
    w.webkit = { messageHandlers: { ravn: { postMessage: (/** @type {string} */ m) => void w.hostPost(m) } } };
  });
  const page = await context.newPage();
  host.setEmitter((event, payload) =>
    page.evaluate(([e, p]) => void window.dispatchEvent(new CustomEvent('ravn-host', { detail: { event: e, payload: p } })), [event, payload]),
  );
  if (!host.file.has('data')) host.file.set('data', { v: 1, settings: { lang: 'en', tab: 'settings' }, history: [], watch: [] });
  await page.goto(`${pageUrl}index.html`);
  await page.locator('#app main.content:not([aria-busy]) .drive').waitFor();
  return page;
}

/** @param {import('playwright-core').Page} page @param {string} name */
async function press(page, name) {
  const before = await page.locator('.toast').count();
  await page.getByRole('button', { name, exact: true }).click();
  await poll(() => page.locator('.toast').count()).toBeGreaterThan(before);
  return page.locator('.toast').last().textContent();
}

function reset() {
  Object.assign(google, { code: '', challenge: '', redirect: '', refresh: '', file: null, log: [], failToken: false, failDrive: false, problems: [] });
}

describe('cloud backup on the desktop build', () => {
  it('signs in through the browser once, creates then replaces the file, survives a restart, signs in again after sign-out, and restores', async () => {
    reset();
    const host = desktopHost();
    let page = await start(host);
    expect(await page.locator('.drive h3').textContent()).toBe('Google Drive');

    expect(await press(page, 'Back up')).toBe('Saved');
    expect(host.opened).toHaveLength(1);
    expect(google.log).toEqual(['token authorization_code', 'find', 'create']);
    expect(host.file.get('secret:google_refresh')).toBe(google.refresh);
    await poll(() => /** @type {any} */ (host.file.get('data'))?.settings.lastBackup).toBeGreaterThan(0);
    expect(await page.locator('.drive').textContent()).toContain('Last backup:');

    expect(await press(page, 'Back up')).toBe('Saved');
    expect(host.opened).toHaveLength(1);
    expect(google.log.slice(3)).toEqual(['find', 'replace']);

    // A restart: the stored refresh token gives a new access token without the browser.
    page = await start(host);
    expect(await press(page, 'Back up')).toBe('Saved');
    expect(host.opened).toHaveLength(1);
    expect(google.log.slice(5)).toEqual(['token refresh_token', 'find', 'replace']);

    expect(await press(page, 'Sign out')).toBe('OK');
    expect(host.file.has('secret:google_refresh')).toBe(false);
    expect(await press(page, 'Back up')).toBe('Saved');
    expect(host.opened).toHaveLength(2);

    // Restore merges the backup's history into the current one.
    /** @type {any} */ (google.file).body.history = [{ id: 'from-drive', ts: 5, type: 'word', values: ['Drivo'] }];
    expect(await press(page, 'Restore')).toBe('Restored');
    await poll(() => /** @type {any} */ (host.file.get('data'))?.history.map((/** @type {any} */ e) => e.id)).toEqual(['from-drive']);
  });

  it('gives the messages of a wrong state, a refused token request and a Drive error', async () => {
    reset();
    const wrong = desktopHost({ redirectState: () => 'forged' });
    let page = await start(wrong);
    expect(await press(page, 'Back up')).toBe('Error: state mismatch');
    expect(google.log).toEqual([]);

    const host = desktopHost();
    page = await start(host);
    google.failToken = true;
    expect(await press(page, 'Back up')).toBe('Error: Bad code');
    google.failToken = false;
    expect(/** @type {any} */ (host.file.get('data'))?.settings.lastBackup).toBeUndefined();

    expect(await press(page, 'Back up')).toBe('Saved');
    google.failDrive = true;
    expect(await press(page, 'Restore')).toBe('Error: Drive 500: boom');
    google.failDrive = false;
  });
});
