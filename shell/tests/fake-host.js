// A scripted desktop host behind the page's bridge (platform/host.js): the page posts
// {id, cmd, args} to window.webkit.messageHandlers.ravn, the host answers with a "ravn-host"
// event carrying {id, ok, value | error}, and sends events of its own as {event, payload}.
// Its settings store is one file in memory that outlives page reloads and restarts, loaded
// as a copy that store.save writes back (values copied as JSON, as the real file holds them).

/**
 * @typedef {{
 *   file: Map<string, unknown>,
 *   log: [string, any][],
 *   run: (cmd: string, args: any) => Promise<unknown>,
 *   emit: (event: string, payload: unknown) => Promise<void>,
 *   connected: import('playwright-core').BrowserContext | null,
 * }} FakeHost
 */

/**
 * A host that answers the store commands, logs every command it gets, and refuses any
 * command it was not given.
 * @param {{ handle?: number, failLoad?: boolean,
 *   commands?: Record<string, (args: any, host: FakeHost) => unknown> }} [options] handle: what
 *   store.load answers; failLoad: store.load fails as an unreadable file does; commands: the
 *   host's other commands (an answer, or a promise of one)
 * @returns {FakeHost}
 */
export function fakeHost({ handle = 1, failLoad = false, commands = {} } = {}) {
  /** @type {Map<string, unknown>} */
  const file = new Map(); // what was last written by store.save
  /** @type {Map<string, unknown>} */
  let open = new Map();
  /** @type {FakeHost} */
  const host = {
    file,
    log: [],
    connected: null,
    async run(cmd, args) {
      host.log.push([cmd, args]);
      switch (cmd) {
        case 'store.load':
          if (failLoad) throw new Error('store.load: permission denied');
          open = new Map(file);
          return handle;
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
      }
      if (!Object.hasOwn(commands, cmd)) throw new Error(`${cmd}: not allowed`);
      return commands[cmd](args, host);
    },
    async emit(event, payload) {
      for (const page of host.connected?.pages() ?? []) {
        await page.evaluate(([e, p]) => void window.dispatchEvent(new CustomEvent('ravn-host', { detail: { event: e, payload: p } })), [event, payload]);
      }
    },
  };
  return host;
}

/**
 * Puts the host behind every page of a browser profile (before the pages' first script).
 * @param {import('playwright-core').BrowserContext} context
 * @param {FakeHost} host
 */
export async function connectHost(context, host) {
  host.connected = context;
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
}
