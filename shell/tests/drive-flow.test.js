// The cloud backup's whole desktop flow, in a real browser with a scripted host behind the
// bridge protocol, against a local stand-in for Google's authorization page, token endpoint
// and Drive (a real HTTP server on 127.0.0.1 that checks every parameter: PKCE, state,
// redirect address, form body, multipart body, appDataFolder). The page is served by Vite
// with a client identifier and the stand-in's addresses set for this test only; a default
// build has neither and never offers the backup.
import { afterAll, afterEach, describe, expect, it } from 'vitest';
import { poll, serveModules, websiteSuite } from './browser.js';
import { fakeHost } from './fake-host.js';
import { STANDIN_CLIENT, createStandin, newGoogle, resetGoogle } from './google-standin.js';

const LISTENER_PORT = 45678;

const google = newGoogle();
const server = createStandin(google);

const suite = websiteSuite({
  async serve() {
    await new Promise((r) => server.listen(0, '127.0.0.1', () => r(null)));
    const address = /** @type {import('node:net').AddressInfo} */ (server.address());
    const base = `http://127.0.0.1:${address.port}`;
    return serveModules({
      VITE_RAVN_GOOGLE_DESKTOP_CLIENT_ID: STANDIN_CLIENT,
      VITE_RAVN_GOOGLE_ACCOUNTS_URL: base,
      VITE_RAVN_GOOGLE_TOKEN_URL: base,
      VITE_RAVN_GOOGLE_API_URL: base,
    });
  },
});
afterAll(() => {
  server.close();
});
afterEach(() => {
  expect(google.problems).toEqual([]);
});

/**
 * The host: a store file in memory that outlives the page (a restart), and the commands the
 * backup uses. The "browser" it opens follows the authorization address to the stand-in,
 * whose redirect to the listener the host reports to the page as the event "oauth-redirect".
 */
function desktopHost() {
  /** @type {string[]} */
  const opened = [];
  const host = fakeHost({
    commands: {
      'event.listen': () => null,
      oauth_listen: () => LISTENER_PORT,
      // The "browser": it loads the authorization page, which checks the query and sends
      // it on to the redirect address; the listener there would report the query.
      'opener.open_url': async (args, self) => {
        opened.push(args.url);
        const r = await fetch(args.url, { redirect: 'manual' });
        const location = new URL(r.headers.get('location') ?? '', 'http://invalid');
        expect(location.origin).toBe(`http://127.0.0.1:${LISTENER_PORT}`);
        setTimeout(() => void self.emit('oauth-redirect', location.search.slice(1)), 50);
        return null;
      },
      'http.fetch': async (args) => {
        const r = await fetch(args.url, { method: args.method, headers: args.headers, body: args.body ?? undefined });
        return { status: r.status, statusText: r.statusText, url: r.url, headers: Object.fromEntries(r.headers), body: await r.text() };
      },
    },
  });
  return Object.assign(host, { opened });
}

/** @type {import('playwright-core').Page | null} */
let running = null;

/**
 * Starts the program on the settings screen with the given host (the running one, if any,
 * is closed first, as a restart would).
 * @param {ReturnType<typeof desktopHost>} host
 */
async function start(host) {
  await running?.context().close();
  if (!host.file.has('data')) host.file.set('data', { v: 1, settings: { lang: 'en', tab: 'settings' }, history: [], watch: [] });
  ({ page: running } = await suite.open({ host, path: 'index.html' }));
  await running.locator('#app main.content:not([aria-busy]) .drive').waitFor();
  return running;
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
