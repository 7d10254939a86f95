// Sign-in to Google with OAuth 2.0 for the cloud backup. The desktop build uses the
// authorization-code flow with PKCE and a loopback redirect to the host's listener, and
// keeps a refresh token through the keeper it is given (the state's secret store); the
// website build uses Google's token client, whose script is added to the page only when a
// sign-in needs it. The access token lives in memory only.

import { DRIVE } from '../config.js';
import { isDesktop } from './build.js';
import * as host from './host.js';
import { hostFetch } from './http.js';

/**
 * Where the desktop build keeps its refresh token between runs.
 * @typedef {{ load: () => Promise<string | null>, store: (token: string | null) => Promise<void> }} TokenKeeper
 */

/** @param {string} accountsUrl */
export function loadTokenClient(accountsUrl) {
  const w = /** @type {any} */ (globalThis);
  if (w.google?.accounts?.oauth2) return Promise.resolve(w.google.accounts.oauth2);
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = `${accountsUrl}/gsi/client`;
    script.async = true;
    script.onload = () =>
      w.google?.accounts?.oauth2 ? resolve(w.google.accounts.oauth2) : reject(new Error('Google script failed to load'));
    script.onerror = () => {
      script.remove();
      // Named as the network's failure: the page tells the user that the internet is needed.
      const e = new Error('Google script failed to load');
      e.name = 'NetworkError';
      reject(e);
    };
    document.head.appendChild(script);
  });
}

/**
 * Base64url without padding ("+" → "-", "/" → "_").
 * @param {Uint8Array} bytes
 */
export function base64url(bytes) {
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

/**
 * The PKCE values of one sign-in: a verifier of 48 random bytes (64 characters), its
 * S256 challenge (43 characters) and a state of 16 random bytes (22 characters).
 * @param {(bytes: Uint8Array) => Uint8Array} [fill] the cryptographic source
 */
export async function makePkce(fill = (b) => crypto.getRandomValues(b)) {
  const verifier = base64url(fill(new Uint8Array(48)));
  const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(verifier));
  const challenge = base64url(new Uint8Array(digest));
  const state = base64url(fill(new Uint8Array(16)));
  return { verifier, challenge, state };
}

/**
 * Waits for the listener's redirect: the first "oauth-redirect" payload, or "timeout".
 * Listening starts before the browser is opened, so no redirect can be missed.
 * @returns {Promise<{ wait: Promise<string> }>}
 */
async function awaitRedirect() {
  /** @type {(v: string) => void} */
  let resolve = () => {};
  /** @type {(e: Error) => void} */
  let reject = () => {};
  const wait = new Promise((res, rej) => {
    resolve = res;
    reject = rej;
  });
  let done = false;
  /** @type {() => void} */
  let stop = () => {};
  stop = await host.listen('oauth-redirect', (payload) => {
    if (done) return;
    done = true;
    stop();
    resolve(String(payload ?? ''));
  });
  setTimeout(() => {
    if (done) return;
    done = true;
    stop();
    reject(new Error('timeout'));
  }, DRIVE.redirectWaitMs);
  return { wait: /** @type {Promise<string>} */ (wait) };
}

/**
 * One sign-in for the backup's scope: a cached access token, the desktop or the website
 * flow, and sign-out.
 * @param {TokenKeeper} keeper
 */
export function googleSignIn(keeper) {
  /** @type {{ token: string, expires: number } | null} */
  let cached = null;
  /** Whether the website build has asked for consent once in this page's life. */
  let consented = false;

  /** @param {string} token @param {unknown} expiresIn seconds */
  const remember = (token, expiresIn) => {
    cached = { token, expires: Date.now() + (Number(expiresIn) - DRIVE.expirySlackSeconds) * 1000 };
    return token;
  };

  /**
   * A token request of the desktop flow with the grant's fields.
   * @param {Record<string, string>} grant
   */
  async function tokenRequest(grant) {
    const body = new URLSearchParams({ client_id: DRIVE.desktopClientId, client_secret: '', ...grant }).toString();
    const r = await hostFetch(`${DRIVE.tokenUrl}/token`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body,
    });
    /** @type {any} */
    let answer = {};
    try {
      answer = JSON.parse(await r.text());
    } catch {
      answer = {};
    }
    if (!r.ok) throw new Error(answer.error_description || answer.error || 'token error');
    if (typeof answer.access_token !== 'string') throw new Error('token error');
    if (typeof answer.refresh_token === 'string') await keeper.store(answer.refresh_token);
    return remember(answer.access_token, answer.expires_in);
  }

  async function desktopSignIn() {
    const refresh = await keeper.load();
    if (refresh) {
      try {
        return await tokenRequest({ grant_type: 'refresh_token', refresh_token: refresh });
      } catch {
        // A refused refresh token is forgotten; a full sign-in follows without a message.
        await keeper.store(null);
      }
    }
    const { verifier, challenge, state } = await makePkce();
    const { wait } = await awaitRedirect();
    const port = await host.oauthListen();
    const redirectUri = `http://127.0.0.1:${port}`;
    const query = new URLSearchParams({
      client_id: DRIVE.desktopClientId,
      redirect_uri: redirectUri,
      response_type: 'code',
      scope: DRIVE.scope,
      code_challenge: challenge,
      code_challenge_method: 'S256',
      state,
      access_type: 'offline',
      prompt: 'consent',
    });
    await host.opener.openUrl(`${DRIVE.accountsUrl}/o/oauth2/v2/auth?${query}`);
    const params = new URLSearchParams(await wait);
    if (params.get('state') !== state) throw new Error('state mismatch');
    const error = params.get('error');
    if (error) throw new Error(error);
    return tokenRequest({
      grant_type: 'authorization_code',
      code: params.get('code') ?? '',
      code_verifier: verifier,
      redirect_uri: redirectUri,
    });
  }

  async function webSignIn() {
    const oauth2 = await loadTokenClient(DRIVE.accountsUrl);
    return new Promise((resolve, reject) => {
      const client = oauth2.initTokenClient({
        client_id: DRIVE.webClientId,
        scope: DRIVE.scope,
        callback: (/** @type {any} */ r) => {
          if (r?.error) reject(new Error(String(r.error)));
          else resolve(remember(String(r.access_token), r.expires_in));
        },
        error_callback: (/** @type {any} */ e) => reject(new Error(e?.message || e?.type || 'auth cancelled')),
      });
      client.requestAccessToken({ prompt: consented ? '' : 'consent' });
      consented = true;
    });
  }

  /** A valid access token, from memory or by signing in. @returns {Promise<string>} */
  async function accessToken() {
    if (cached && cached.expires > Date.now()) return cached.token;
    return isDesktop ? desktopSignIn() : webSignIn();
  }

  return {
    accessToken,
    /** Forgets the access token and the kept refresh token. */
    async signOut() {
      cached = null;
      await keeper.store(null);
    },
    /**
     * A request with the bearer token (signing in first when needed).
     * @param {string} url
     * @param {import('./http.js').RequestInit} [init]
     */
    async fetch(url, init = {}) {
      const token = await accessToken();
      return hostFetch(url, { ...init, headers: { ...(init.headers ?? {}), Authorization: `Bearer ${token}` } });
    },
  };
}
