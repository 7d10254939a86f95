// The cloud backup: the whole state record in one file of Google Drive's hidden
// application-data folder. Sign-in is OAuth 2.0: on the desktop build the authorization-code
// flow with PKCE and a loopback redirect to the host's listener, the refresh token kept by
// the host in the desktop's secret service; on the website build Google's token client.
// The access token lives in memory only. Nothing here runs unless the build sets a client
// identifier (driveAvailable).

import { DRIVE } from '../config.js';
import { isDesktop, isMobile } from '../platform/build.js';
import { loadTokenClient } from '../platform/google.js';
import * as host from '../platform/host.js';
import { getSecret, setSecret } from './state.js';

/** Name of the stored refresh token. */
const REFRESH = 'google_refresh';

/** @type {{ token: string, expires: number } | null} */
let cached = null;
/** Whether the website build has asked for consent once in this page's life. */
let consented = false;

/** Whether the backup is offered in this build. */
export function driveAvailable() {
  if (isDesktop) return !isMobile && DRIVE.desktopClientId !== '';
  return DRIVE.webClientId !== '';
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

/** A multipart boundary: "ravn" and a random base-36 string. */
export function newBoundary() {
  const n = crypto.getRandomValues(new Uint32Array(2));
  return `ravn${n[0].toString(36)}${n[1].toString(36)}`;
}

/**
 * The multipart/related body of a create or replace: the metadata part, then the record.
 * @param {string} boundary
 * @param {Record<string, unknown>} metadata
 * @param {unknown} record
 */
export function multipartBody(boundary, metadata, record) {
  return (
    `--${boundary}\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n${JSON.stringify(metadata)}` +
    `\r\n--${boundary}\r\nContent-Type: application/json\r\n\r\n${JSON.stringify(record)}` +
    `\r\n--${boundary}--`
  );
}

/**
 * All requests of the backup: the host's HTTP client on the desktop, fetch in a browser.
 * @param {string} url
 * @param {{ method?: string, headers?: Record<string, string>, body?: string }} [init]
 * @returns {Promise<{ ok: boolean, status: number, text: () => Promise<string> }>}
 */
export function hostFetch(url, init = {}) {
  return isDesktop ? host.http.fetch(url, init) : fetch(url, init);
}

/** @param {string} token @param {unknown} expiresIn seconds */
function remember(token, expiresIn) {
  cached = { token, expires: Date.now() + (Number(expiresIn) - DRIVE.expirySlackSeconds) * 1000 };
  return token;
}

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
  if (typeof answer.refresh_token === 'string') await setSecret(REFRESH, answer.refresh_token);
  return remember(answer.access_token, answer.expires_in);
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

async function desktopSignIn() {
  const refresh = await getSecret(REFRESH);
  if (refresh) {
    try {
      return await tokenRequest({ grant_type: 'refresh_token', refresh_token: refresh });
    } catch {
      // A refused refresh token is forgotten; a full sign-in follows without a message.
      await setSecret(REFRESH, null);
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
export async function getAccessToken() {
  if (cached && cached.expires > Date.now()) return cached.token;
  return isDesktop ? desktopSignIn() : webSignIn();
}

/** Forgets the access token and the stored refresh token. */
export async function driveSignOut() {
  cached = null;
  await setSecret(REFRESH, null);
}

/**
 * A Drive request with the bearer token; a failure names the status and Google's answer.
 * @param {string} url
 * @param {{ method?: string, headers?: Record<string, string>, body?: string }} [init]
 */
async function driveRequest(url, init = {}) {
  const token = await getAccessToken();
  const r = await hostFetch(url, { ...init, headers: { ...(init.headers ?? {}), Authorization: `Bearer ${token}` } });
  if (!r.ok) throw new Error(`Drive ${r.status}: ${(await r.text()).slice(0, 200)}`);
  return r;
}

/** The backup's file id, or null. @returns {Promise<string | null>} */
async function findBackup() {
  const query = new URLSearchParams({
    spaces: 'appDataFolder',
    q: `name='${DRIVE.fileName}'`,
    fields: 'files(id,modifiedTime)',
  });
  const r = await driveRequest(`${DRIVE.apiUrl}/drive/v3/files?${query}`);
  const list = JSON.parse(await r.text());
  return list?.files?.[0]?.id ?? null;
}

/**
 * Creates or replaces the backup with the record.
 * @param {unknown} record
 */
export async function uploadBackup(record) {
  const id = await findBackup();
  const boundary = newBoundary();
  const metadata = id ? { name: DRIVE.fileName } : { name: DRIVE.fileName, parents: ['appDataFolder'] };
  const url = id
    ? `${DRIVE.apiUrl}/upload/drive/v3/files/${encodeURIComponent(id)}?uploadType=multipart`
    : `${DRIVE.apiUrl}/upload/drive/v3/files?uploadType=multipart`;
  await driveRequest(url, {
    method: id ? 'PATCH' : 'POST',
    headers: { 'Content-Type': `multipart/related; boundary=${boundary}` },
    body: multipartBody(boundary, metadata, record),
  });
}

/** The parsed backup, or null when there is none. @returns {Promise<unknown>} */
export async function downloadBackup() {
  const id = await findBackup();
  if (!id) return null;
  const r = await driveRequest(`${DRIVE.apiUrl}/drive/v3/files/${encodeURIComponent(id)}?alt=media`);
  return JSON.parse(await r.text());
}
