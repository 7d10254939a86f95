// A local stand-in for Google's authorization page, token endpoint and Drive, for the
// cloud backup's tests: a real HTTP server on 127.0.0.1 that checks every parameter the
// page sends (the authorization query with PKCE and state, the redirect address, the token
// request's form body, the Drive queries with appDataFolder, the multipart bodies byte for
// byte, the bearer token) and keeps one backup file in memory. What it saw goes to
// `log`; every check that fails goes to `problems`, which a test expects to stay empty, and
// a sign-in or token request that fails a check is refused as the real service would.
//
// Used by the browser suite (drive-flow.test.js, in the same process) and by the desktop
// window test (host/window-tests/google-standin.mjs runs it as a server of its own, with
// the control addresses under /_standin/ switched on).
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';

/** The desktop client identifier of the test builds. */
export const STANDIN_CLIENT = 'test-desktop-client';
/** The port of the window tests' stand-in, fixed because their page is built with it. */
export const STANDIN_PORT = 47613;
export const BACKUP_FILE = 'ravn-generator-backup.json';

/**
 * What the stand-in saw and the failures it is told to give.
 * @typedef {{ code: string, challenge: string, redirect: string, refresh: string,
 *   file: null | { id: string, body: any }, log: string[], authorizations: number,
 *   forgeState: boolean, failToken: boolean, failDrive: boolean, problems: string[] }} Google
 */

/** @returns {Google} */
export function newGoogle() {
  return {
    code: '',
    challenge: '',
    redirect: '',
    refresh: '',
    file: null,
    log: [],
    authorizations: 0,
    forgeState: false,
    failToken: false,
    failDrive: false,
    problems: [],
  };
}

/** @param {Google} google */
export function resetGoogle(google) {
  Object.assign(google, newGoogle());
}

/** @param {import('node:http').IncomingMessage} req @returns {Promise<string>} */
const bodyOf = (req) =>
  new Promise((res) => {
    let text = '';
    req.setEncoding('utf8');
    req.on('data', (c) => (text += c));
    req.on('end', () => res(text));
  });

/** The authorization query's fields, in the order the page writes them. */
const AUTH_FIELDS = 'client_id,redirect_uri,response_type,scope,code_challenge,code_challenge_method,state,access_type,prompt';

/**
 * The stand-in server (not yet listening).
 * @param {Google} google
 * @param {{ control?: boolean }} [options] control: answer /_standin/state (GET: what it
 *   saw), /_standin/set (POST of {forgeState, failToken, failDrive, history}: the failures
 *   to give and the backup file's history) and /_standin/reset (POST)
 */
export function createStandin(google, options = {}) {
  /** @param {boolean} ok @param {string} what */
  const check = (ok, what) => {
    if (!ok) google.problems.push(what);
  };
  return createServer(async (req, res) => {
    const url = new URL(req.url ?? '/', 'http://127.0.0.1');
    const body = await bodyOf(req);
    /** @param {number} status @param {unknown} value */
    const send = (status, value) => {
      res.writeHead(status, { 'Content-Type': 'application/json' });
      res.end(typeof value === 'string' ? value : JSON.stringify(value));
    };

    if (options.control && url.pathname.startsWith('/_standin/')) {
      if (req.method === 'GET' && url.pathname === '/_standin/state') return send(200, google);
      if (req.method === 'POST' && url.pathname === '/_standin/reset') {
        resetGoogle(google);
        return send(200, {});
      }
      if (req.method === 'POST' && url.pathname === '/_standin/set') {
        const set = JSON.parse(body);
        for (const k of /** @type {const} */ (['forgeState', 'failToken', 'failDrive'])) {
          if (typeof set[k] === 'boolean') google[k] = set[k];
        }
        if (Array.isArray(set.history) && google.file) google.file.body.history = set.history;
        return send(200, {});
      }
      return send(404, 'no such control');
    }

    // The authorization page: a user who consents at once. It issues a code and sends the
    // browser on to the redirect address with the code and the state.
    if (req.method === 'GET' && url.pathname === '/o/oauth2/v2/auth') {
      const q = url.searchParams;
      const seen = google.problems.length;
      google.authorizations++;
      google.log.push('authorize');
      check([...q.keys()].join(',') === AUTH_FIELDS, 'authorization query fields and order');
      check(q.get('client_id') === STANDIN_CLIENT && q.get('response_type') === 'code' && q.get('code_challenge_method') === 'S256', 'authorization fields');
      check(q.get('scope') === 'https://www.googleapis.com/auth/drive.appdata', 'scope');
      check(/^http:\/\/127\.0\.0\.1:[1-9][0-9]{0,4}$/.test(q.get('redirect_uri') ?? ''), 'redirect address');
      check(q.get('access_type') === 'offline' && q.get('prompt') === 'consent', 'offline consent');
      check(/^[A-Za-z0-9_-]{22}$/.test(q.get('state') ?? '') && /^[A-Za-z0-9_-]{43}$/.test(q.get('code_challenge') ?? ''), 'state and challenge');
      // A request it cannot accept gets an error page, never a redirect.
      if (google.problems.length > seen) return send(400, 'invalid_request');
      google.challenge = q.get('code_challenge') ?? '';
      google.redirect = q.get('redirect_uri') ?? '';
      google.code = `code-${google.authorizations}`;
      const state = google.forgeState ? 'forged' : (q.get('state') ?? '');
      res.writeHead(302, { Location: `${google.redirect}/?${new URLSearchParams({ code: google.code, state })}` });
      return res.end();
    }

    if (req.method === 'POST' && url.pathname === '/token') {
      const form = new URLSearchParams(body);
      const seen = google.problems.length;
      check(req.headers['content-type'] === 'application/x-www-form-urlencoded', 'token content type');
      check(form.get('client_id') === STANDIN_CLIENT && form.get('client_secret') === '', 'token client fields');
      google.log.push(`token ${form.get('grant_type')}`);
      if (google.failToken) return send(400, { error: 'invalid_grant', error_description: 'Bad code' });
      if (form.get('grant_type') === 'authorization_code') {
        const verifier = form.get('code_verifier') ?? '';
        check(form.get('code') === google.code, 'code');
        check(form.get('redirect_uri') === google.redirect, 'redirect_uri of the token request');
        check(/^[A-Za-z0-9_-]{64}$/.test(verifier) && createHash('sha256').update(verifier).digest('base64url') === google.challenge, 'PKCE verifier');
        if (google.problems.length > seen) return send(400, { error: 'invalid_grant', error_description: 'Malformed auth code.' });
        google.refresh = `rt-${google.log.length}`;
        return send(200, { access_token: `at-${google.log.length}`, expires_in: 3600, refresh_token: google.refresh });
      }
      if (form.get('grant_type') === 'refresh_token' && form.get('refresh_token') === google.refresh) {
        return send(200, { access_token: `at-${google.log.length}`, expires_in: 3600 });
      }
      return send(400, { error: 'invalid_grant' });
    }

    if (!(req.headers.authorization ?? '').startsWith('Bearer at-')) {
      check(false, `bearer token on ${url.pathname}`);
      return send(401, { error: { code: 401, message: 'Invalid Credentials' } });
    }
    if (google.failDrive) return send(500, 'boom');
    if (req.method === 'GET' && url.pathname === '/drive/v3/files') {
      check(url.searchParams.get('spaces') === 'appDataFolder', 'spaces');
      check(url.searchParams.get('q') === `name='${BACKUP_FILE}'`, 'q');
      check(url.searchParams.get('fields') === 'files(id,modifiedTime)', 'fields');
      google.log.push('find');
      return send(200, { files: google.file ? [{ id: google.file.id, modifiedTime: '2026-01-01T00:00:00Z' }] : [] });
    }
    if (url.pathname.startsWith('/upload/drive/v3/files')) {
      check(url.searchParams.get('uploadType') === 'multipart', 'uploadType');
      const boundary = /^multipart\/related; boundary=(ravn[a-z0-9]+)$/.exec(req.headers['content-type'] ?? '')?.[1] ?? '';
      check(boundary !== '', 'multipart boundary');
      const parts = body.split(`--${boundary}`);
      check(parts.length === 4 && parts[0] === '' && parts[3] === '--', 'multipart delimiters');
      const [metaHead, meta = ''] = (parts[1] ?? '').split('\r\n\r\n');
      const [dataHead, data = ''] = (parts[2] ?? '').split('\r\n\r\n');
      check(metaHead === '\r\nContent-Type: application/json; charset=UTF-8' && dataHead === '\r\nContent-Type: application/json', 'part heads');
      check(meta.endsWith('\r\n') && data.endsWith('\r\n'), 'part ends');
      /** @type {any} */
      let metadata = null;
      /** @type {any} */
      let record = null;
      try {
        metadata = JSON.parse(meta);
        record = JSON.parse(data);
      } catch {
        check(false, 'JSON parts');
      }
      if (req.method === 'POST') {
        check(url.pathname === '/upload/drive/v3/files', 'create address');
        check(JSON.stringify(metadata) === JSON.stringify({ name: BACKUP_FILE, parents: ['appDataFolder'] }), 'create metadata');
        google.log.push('create');
      } else {
        check(req.method === 'PATCH' && url.pathname === `/upload/drive/v3/files/${google.file?.id}`, 'replace address');
        check(JSON.stringify(metadata) === JSON.stringify({ name: BACKUP_FILE }), 'replace metadata');
        google.log.push('replace');
      }
      google.file = { id: 'f1', body: record };
      return send(200, { id: 'f1' });
    }
    if (req.method === 'GET' && url.pathname === `/drive/v3/files/${google.file?.id}` && url.searchParams.get('alt') === 'media') {
      google.log.push('read');
      return send(200, google.file?.body);
    }
    check(false, `unexpected ${req.method} ${url.pathname}`);
    return send(404, 'no such thing');
  });
}
