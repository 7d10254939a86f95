// The page's only way to the desktop host. Everything native (settings store, dialogs,
// files, opener, HTTP client, events, the sign-in listener) goes through `invoke`.
//
// Protocol: the page posts one JSON text {id, cmd, args} to the host's script message
// handler `window.webkit.messageHandlers.ravn`; the host answers every request exactly
// once by dispatching a DOM event "ravn-host" on window whose detail is
// {id, ok: true, value} or {id, ok: false, error}. Host→page events arrive the same way
// as {event, payload}. The host checks every command against its permission table before
// anything happens; a refusal arrives as an error naming the missing right.
//
// On the website build there is no bridge: every call rejects with a clear error.

/** @typedef {{ name: string, extensions: string[] }} DialogFilter */

/**
 * @typedef {object} HttpResponse
 * @property {number} status
 * @property {string} statusText
 * @property {boolean} ok status 200..299
 * @property {string} url the final address, after redirects
 * @property {Record<string, string>} headers response headers, names in lower case
 * @property {string} body the response body as text
 * @property {() => Promise<string>} text
 * @property {() => Promise<any>} json
 */

const BRIDGE_EVENT = 'ravn-host';

/** @returns {{ postMessage(message: string): void } | null} */
function bridge() {
  const w = /** @type {any} */ (globalThis);
  return w.webkit?.messageHandlers?.ravn ?? null;
}

/** True when the page runs inside the desktop host (its bridge object is present). */
export const isDesktopHost = bridge() !== null;

const NO_HOST = 'not available: the desktop host is not present (website build)';

/** Default page-side time-outs in ms; 0 waits for ever (dialogs wait for the user). */
const TIMEOUTS = /** @type {Record<string, number>} */ ({
  'dialog.open': 0,
  'dialog.save': 0,
  'http.fetch': 120_000,
});
const DEFAULT_TIMEOUT = 30_000;

let nextId = 1;
/** @type {Map<number, { resolve: (v: any) => void, reject: (e: Error) => void, timer: any }>} */
const pending = new Map();
/** @type {Map<string, Set<(payload: any) => void>>} */
const handlers = new Map();

let connected = false;

/** Routes one "ravn-host" event: a host event to its listeners, an answer to its call. */
function onHostEvent(/** @type {Event} */ ev) {
  const detail = /** @type {any} */ (ev).detail;
  if (!detail || typeof detail !== 'object') return;
  if (typeof detail.event === 'string') {
    for (const handler of [...(handlers.get(detail.event) ?? [])]) {
      try {
        handler(detail.payload);
      } catch (e) {
        console.error(e);
      }
    }
    return;
  }
  const call = pending.get(detail.id);
  if (!call) return; // another client's id, or answered after its time-out
  pending.delete(detail.id);
  clearTimeout(call.timer);
  if (detail.ok) call.resolve(detail.value);
  else call.reject(new Error(String(detail.error ?? 'host error')));
}

/**
 * Starts taking the host's answers and events (start-up calls this once, before the first
 * command; later calls do nothing). Without a host there is nothing to take.
 */
export function connectHost() {
  if (connected || !isDesktopHost) return;
  connected = true;
  globalThis.addEventListener(BRIDGE_EVENT, onHostEvent);
}

/**
 * Calls one host command.
 * @param {string} command e.g. "store.load", "fs.read_text_file", "oauth_listen"
 * @param {Record<string, any>} [args]
 * @param {{ timeoutMs?: number }} [options] 0 waits without limit
 * @returns {Promise<any>} the command's result; rejects with the host's error text
 */
export function invoke(command, args = {}, options = {}) {
  const b = bridge();
  if (!b) return Promise.reject(new Error(`${command}: ${NO_HOST}`));
  // An answer nobody takes would only end in the time-out: say so at once.
  if (!connected) return Promise.reject(new Error(`${command}: the host's answers are not taken yet (connectHost)`));
  const timeoutMs = options.timeoutMs ?? TIMEOUTS[command] ?? DEFAULT_TIMEOUT;
  return new Promise((resolve, reject) => {
    const id = nextId++;
    const timer =
      timeoutMs > 0
        ? setTimeout(() => {
            pending.delete(id);
            reject(new Error(`${command}: no answer from the host within ${timeoutMs} ms`));
          }, timeoutMs)
        : null;
    pending.set(id, { resolve, reject, timer });
    try {
      b.postMessage(JSON.stringify({ id, cmd: command, args }));
    } catch (e) {
      pending.delete(id);
      clearTimeout(timer);
      reject(e instanceof Error ? e : new Error(String(e)));
    }
  });
}

/**
 * Listens for a host event (e.g. "oauth-redirect").
 * @param {string} event
 * @param {(payload: any) => void} handler called with the event's payload
 * @returns {Promise<() => void>} resolves (once the host granted it) to a function that
 *   stops listening
 */
export async function listen(event, handler) {
  await invoke('event.listen', { event });
  let set = handlers.get(event);
  if (!set) handlers.set(event, (set = new Set()));
  set.add(handler);
  return () => {
    set.delete(handler);
  };
}

/** Settings store: named JSON values in a file in the application's data folder. */
export const store = {
  /**
   * Opens (or returns the already open) store file; automatic saving is off.
   * @param {string} path a file name relative to the data folder, e.g. "ravn.json"
   * @returns {Promise<number>} the store's handle
   */
  load: (path) => invoke('store.load', { path }),
  /**
   * @param {number} handle
   * @param {string} key
   * @returns {Promise<any>} the value, or undefined when the key is absent
   */
  get: async (handle, key) => {
    const [found, value] = await invoke('store.get', { handle, key });
    return found ? value : undefined;
  },
  /**
   * @param {number} handle
   * @param {string} key
   * @param {any} value any JSON value
   * @returns {Promise<void>}
   */
  set: (handle, key, value) => invoke('store.set', { handle, key, value }).then(() => undefined),
  /**
   * @param {number} handle
   * @param {string} key
   * @returns {Promise<boolean>} whether a value was removed
   */
  delete: (handle, key) => invoke('store.delete', { handle, key }),
  /**
   * Writes the store file (atomically; readable by its owner only).
   * @param {number} handle
   * @returns {Promise<void>}
   */
  save: (handle) => invoke('store.save', { handle }).then(() => undefined),
};

/**
 * The words a file dialog shows, in the page's language (the host's English ones otherwise).
 * @typedef {{ title?: string, accept?: string, cancel?: string }} DialogLabels
 */

/** File dialogs. A picked path may then be read (open) or written (save) once through `fs`. */
export const dialog = {
  /**
   * @param {{ defaultPath?: string, filters?: DialogFilter[] } & DialogLabels} [options]
   * @returns {Promise<string | null>} the chosen path, or null when cancelled
   */
  save: (options = {}) =>
    invoke('dialog.save', {
      defaultPath: options.defaultPath ?? null,
      filters: options.filters ?? [],
      title: options.title ?? null,
      accept: options.accept ?? null,
      cancel: options.cancel ?? null,
    }),
  /**
   * Single selection.
   * @param {{ filters?: DialogFilter[] } & DialogLabels} [options]
   * @returns {Promise<string | null>} the chosen path, or null when cancelled
   */
  open: (options = {}) =>
    invoke('dialog.open', {
      filters: options.filters ?? [],
      title: options.title ?? null,
      accept: options.accept ?? null,
      cancel: options.cancel ?? null,
    }),
};

/**
 * Files the user picked in a dialog: each pick allows one use of exactly that path, one read
 * after `dialog.open`, one write after `dialog.save`. `baseDir: 'Document'` (a file name in
 * the Documents folder, no dialog) exists only on a phone host; the desktop refuses it.
 */
export const fs = {
  /**
   * @param {string} path an absolute path, or a file name with options.baseDir
   * @param {string} text
   * @param {{ baseDir?: 'Document' }} [options]
   * @returns {Promise<void>}
   */
  writeTextFile: (path, text, options = {}) =>
    invoke('fs.write_text_file', { path, text, baseDir: options.baseDir ?? null }).then(() => undefined),
  /**
   * Writes a binary file (an image, for instance).
   * @param {string} path an absolute path, or a file name with options.baseDir
   * @param {string} base64 the file's bytes in base64 (the bridge carries text only)
   * @param {{ baseDir?: 'Document' }} [options]
   * @returns {Promise<void>}
   */
  writeFile: (path, base64, options = {}) =>
    invoke('fs.write_file', { path, data: base64, baseDir: options.baseDir ?? null }).then(() => undefined),
  /**
   * @param {string} path an absolute path
   * @returns {Promise<string>}
   */
  readTextFile: (path) => invoke('fs.read_text_file', { path }),
};

/** Capture devices of the web view. */
export const media = {
  /**
   * Tells the host that the page is about to open the microphone at the user's request: the
   * web view's next capture request (sound only) is then allowed; without it, refused.
   * @returns {Promise<void>}
   */
  requestMicrophone: () => invoke('media.request_microphone', {}).then(() => undefined),
};

/** Opens addresses in the system's default browser. */
export const opener = {
  /**
   * @param {string} url
   * @returns {Promise<void>}
   */
  openUrl: (url) => invoke('opener.open_url', { url }).then(() => undefined),
};

/** HTTP client of the host (Google's API hosts only). */
export const http = {
  /**
   * @param {string} url
   * @param {{ method?: string, headers?: Record<string, string>, body?: string }} [init]
   * @returns {Promise<HttpResponse>}
   */
  fetch: async (url, init = {}) => {
    const r = await invoke('http.fetch', {
      url,
      method: init.method ?? 'GET',
      headers: init.headers ?? {},
      body: init.body ?? null,
    });
    const body = String(r.body ?? '');
    return {
      status: r.status,
      statusText: r.statusText ?? '',
      ok: r.status >= 200 && r.status < 300,
      url: r.url ?? url,
      headers: r.headers ?? {},
      body,
      text: async () => body,
      json: async () => JSON.parse(body),
    };
  },
};

/**
 * Opens a one-shot loopback listener for the sign-in redirect; its request's query
 * arrives as the event "oauth-redirect".
 * @returns {Promise<number>} the listener's port on 127.0.0.1
 */
export function oauthListen() {
  return invoke('oauth_listen');
}
