// The cloud backup: the whole state record in one file of Google Drive's hidden
// application-data folder. The sign-in and the requests are the platform's
// (platform/google.js, platform/http.js); the refresh token is kept in the state's secret
// store. Nothing here runs unless the build sets a client identifier (driveAvailable).

import { DRIVE } from '../config.js';
import { isDesktop, isMobile } from '../platform/build.js';
import { googleSignIn } from '../platform/google.js';
import { getSecret, setSecret } from './state.js';

/** Name of the stored refresh token. */
const REFRESH = 'google_refresh';

const signIn = googleSignIn({
  load: () => getSecret(REFRESH),
  store: (token) => setSecret(REFRESH, token),
});

/** Whether the backup is offered in this build. */
export function driveAvailable() {
  if (isDesktop) return !isMobile && DRIVE.desktopClientId !== '';
  return DRIVE.webClientId !== '';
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

/** A valid access token, from memory or by signing in. @returns {Promise<string>} */
export function getAccessToken() {
  return signIn.accessToken();
}

/** Forgets the access token and the stored refresh token. */
export function driveSignOut() {
  return signIn.signOut();
}

/**
 * A Drive request with the bearer token; a failure names the status and Google's answer.
 * @param {string} url
 * @param {import('../platform/http.js').RequestInit} [init]
 */
async function driveRequest(url, init = {}) {
  const r = await signIn.fetch(url, init);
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
