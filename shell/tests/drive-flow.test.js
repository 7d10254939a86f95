// The cloud backup's whole desktop flow, in a real browser with a scripted host behind the
// bridge protocol, against a local stand-in for Google's authorization page, token endpoint
// and Drive (a real HTTP server on 127.0.0.1 that checks every parameter: PKCE, state,
// redirect address, form body, multipart body, appDataFolder). The page is served by Vite
// with a client identifier and the stand-in's addresses set for this test only; a default
// build has neither and never offers the backup.
import { resolve } from 'node:path';
import { createServer } from 'vite';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { foreignRequests, launchBrowser, poll } from './browser.js';
import { memoryStore } from './memory-store.js';
import { STANDIN_CLIENT, createStandin, newGoogle, resetGoogle } from './google-standin.js';

const LISTENER_PORT = 45678;

const google = newGoogle();
const server = createStandin(google);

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
    VITE_RAVN_GOOGLE_DESKTOP_CLIENT_ID: STANDIN_CLIENT,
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
 * backup uses. The "browser" it opens follows the authorization address to the stand-in,
 * whose redirect to the listener the host reports to the page as the event "oauth-redirect".
 */
function desktopHost() {
  const store = memoryStore(1);
  /** @type {string[]} */
  const opened = [];
  /** @type {((event: string, payload: unknown) => Promise<void>) | null} */
  let emit = null;
  /** @param {string} cmd @param {any} args */
  const run = async (cmd, args) => {
    const stored = store.run(cmd, args);
    if (stored) return stored.answer;
    switch (cmd) {
      case 'event.listen':
        return null;
      case 'oauth_listen':
        return LISTENER_PORT;
      case 'opener.open_url': {
        // The "browser": it loads the authorization page, which checks the query and sends
        // it on to the redirect address; the listener there would report the query.
        opened.push(args.url);
        const r = await fetch(args.url, { redirect: 'manual' });
        const location = new URL(r.headers.get('location') ?? '', 'http://invalid');
        expect(location.origin).toBe(`http://127.0.0.1:${LISTENER_PORT}`);
        setTimeout(() => void emit?.('oauth-redirect', location.search.slice(1)), 50);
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
    file: store.file,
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

describe('cloud backup on the desktop build', () => {
  it('signs in through the browser once, creates then replaces the file, survives a restart, signs in again after sign-out, and restores', async () => {
    resetGoogle(google);
    const host = desktopHost();
    let page = await start(host);
    expect(await page.locator('.drive h3').textContent()).toBe('Google Drive');

    expect(await press(page, 'Back up')).toBe('Saved');
    expect(host.opened).toHaveLength(1);
    expect(google.log).toEqual(['authorize', 'token authorization_code', 'find', 'create']);
    expect(host.file.get('secret:google_refresh')).toBe(google.refresh);
    await poll(() => /** @type {any} */ (host.file.get('data'))?.settings.lastBackup).toBeGreaterThan(0);
    expect(await page.locator('.drive').textContent()).toContain('Last backup:');

    expect(await press(page, 'Back up')).toBe('Saved');
    expect(host.opened).toHaveLength(1);
    expect(google.log.slice(4)).toEqual(['find', 'replace']);

    // A restart: the stored refresh token gives a new access token without the browser.
    page = await start(host);
    expect(await press(page, 'Back up')).toBe('Saved');
    expect(host.opened).toHaveLength(1);
    expect(google.log.slice(6)).toEqual(['token refresh_token', 'find', 'replace']);

    expect(await press(page, 'Sign out')).toBe('Signed out');
    expect(host.file.has('secret:google_refresh')).toBe(false);
    expect(await press(page, 'Back up')).toBe('Saved');
    expect(host.opened).toHaveLength(2);

    // Restore merges the backup's history into the current one.
    /** @type {any} */ (google.file).body.history = [{ id: 'from-drive', ts: 5, type: 'word', values: ['Drivo'] }];
    expect(await press(page, 'Restore')).toBe('Restored');
    await poll(() => /** @type {any} */ (host.file.get('data'))?.history.map((/** @type {any} */ e) => e.id)).toEqual(['from-drive']);
  });

  it('gives the messages of a wrong state, a refused token request and a Drive error', async () => {
    resetGoogle(google);
    google.forgeState = true;
    let page = await start(desktopHost());
    expect(await press(page, 'Back up')).toBe('Error: state mismatch');
    expect(google.log).toEqual(['authorize']);
    google.forgeState = false;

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
