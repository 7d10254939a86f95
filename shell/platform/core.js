// The page's only way to the generator core: loads the WebAssembly module, hands it the
// platform's random source and the current date, and exposes every core operation as a
// synchronous function taking and returning text (booleans for the two tests).
//
// Works the same in a browser, in the desktop host's web view and under node (tests pass
// the module's bytes instead of a fetch response).

/**
 * @typedef {object} Core
 * @property {string[]} operations names of all core operations
 * @property {(op: string, ...args: string[]) => (string | boolean)} call
 *   runs one operation; throws for an unknown operation name
 * @property {(seed: bigint, year: number, op: string, ...args: string[]) => (string | boolean)} callSeeded
 *   runs one operation on a seeded random source and a fixed year (tests and parity checks)
 * @property {Record<string, (...args: string[]) => (string | boolean)>} ops
 *   one function per operation, e.g. core.ops.gen_words('{"count":3}')
 * @property {WebAssembly.Memory} memory the module's memory (tests check that secrets are scrubbed)
 */

const encoder = new TextEncoder();
const decoder = new TextDecoder();

const KIND_TEXT = 0;
const KIND_BOOLEAN = 1;

/**
 * Loads and starts the core.
 * @param {BufferSource | Response | Promise<Response>} source the module's bytes, or a fetch of it
 * @param {{ now?: () => Date, randomFill?: (bytes: Uint8Array) => void }} [options]
 *   now: the current date (the year is read once, by the password check);
 *   randomFill: the cryptographic random source, crypto.getRandomValues by default
 * @returns {Promise<Core>}
 */
export async function instantiateCore(source, options = {}) {
  const now = options.now ?? (() => new Date());
  const randomFill =
    options.randomFill ?? ((/** @type {Uint8Array} */ bytes) => void crypto.getRandomValues(bytes));

  /** @type {WebAssembly.Memory | null} */
  let memory = null;
  const bytesAt = (/** @type {number} */ ptr, /** @type {number} */ len) =>
    new Uint8Array(/** @type {WebAssembly.Memory} */ (memory).buffer, ptr, len);

  /** @type {Record<string, Function>} */
  const provided = {
    // One getRandomValues call per draw, straight into the module's memory.
    ravn_random_fill: (/** @type {number} */ ptr, /** @type {number} */ len) => {
      randomFill(bytesAt(ptr, len));
    },
    ravn_current_year: () => now().getFullYear(),
    emscripten_notify_memory_growth: () => {},
    proc_exit: (/** @type {number} */ code) => {
      throw new Error(`generator core stopped (exit ${code})`);
    },
  };

  const module =
    source instanceof Response || source instanceof Promise
      ? await compileStreaming(source)
      : await WebAssembly.compile(source);

  // Anything else the module imports is a fault of the core, reported if it is ever used.
  /** @type {Record<string, Record<string, Function>>} */
  const imports = {};
  for (const imp of WebAssembly.Module.imports(module)) {
    if (imp.kind !== 'function') continue;
    const fn =
      provided[imp.name] ??
      (() => {
        throw new Error(`generator core called ${imp.module}.${imp.name}, which the page does not provide`);
      });
    (imports[imp.module] ??= {})[imp.name] = fn;
  }
  const instance = await WebAssembly.instantiate(module, imports);
  const exp = /** @type {any} */ (instance.exports);
  memory = exp.memory;
  if (typeof exp._initialize === 'function') exp._initialize();

  /** Writes argc and the length-prefixed UTF-8 parts into module memory. */
  const writeCall = (/** @type {string[]} */ parts) => {
    const encoded = parts.map((p) => encoder.encode(String(p)));
    const size = 4 + encoded.reduce((n, e) => n + 4 + e.length, 0);
    const ptr = exp.ravn_alloc(size);
    if (!ptr) throw new Error('generator core is out of memory');
    const view = new DataView(/** @type {WebAssembly.Memory} */ (memory).buffer, ptr, size);
    const bytes = bytesAt(ptr, size);
    view.setUint32(0, encoded.length, true);
    let at = 4;
    for (const e of encoded) {
      view.setUint32(at, e.length, true);
      bytes.set(e, at + 4);
      at += 4 + e.length;
    }
    return { ptr, size };
  };

  const readAnswer = (/** @type {number} */ ptr, /** @type {string} */ op) => {
    const view = new DataView(/** @type {WebAssembly.Memory} */ (memory).buffer, ptr, 8);
    const kind = view.getUint32(0, true);
    const len = view.getUint32(4, true);
    const text = decoder.decode(bytesAt(ptr + 8, len));
    exp.ravn_release(ptr, 8 + len);
    if (kind === KIND_TEXT) return text;
    if (kind === KIND_BOOLEAN) return text === 'true';
    throw new Error(`unknown core operation: ${op}`);
  };

  /** @type {(op: string, ...args: string[]) => string | boolean} */
  const call = (op, ...args) => {
    const { ptr, size } = writeCall([op, ...args]);
    let answer;
    try {
      answer = exp.ravn_call(ptr, size);
    } finally {
      exp.ravn_release(ptr, size);
    }
    return readAnswer(answer, op);
  };

  /** @type {(seed: bigint, year: number, op: string, ...args: string[]) => string | boolean} */
  const callSeeded = (seed, year, op, ...args) => {
    const { ptr, size } = writeCall([op, ...args]);
    const s = BigInt.asUintN(64, seed);
    let answer;
    try {
      answer = exp.ravn_call_seeded(
        Number(s & 0xffffffffn) | 0,
        Number(s >> 32n) | 0,
        year | 0,
        ptr,
        size,
      );
    } finally {
      exp.ravn_release(ptr, size);
    }
    return readAnswer(answer, op);
  };

  const listPtr = exp.ravn_operations();
  const operations = /** @type {string} */ (readAnswer(listPtr, 'ravn_operations')).split('\n');
  /** @type {Record<string, (...args: string[]) => string | boolean>} */
  const ops = {};
  for (const name of operations) ops[name] = (...args) => call(name, ...args);
  return { operations, call, callSeeded, ops, memory: /** @type {WebAssembly.Memory} */ (memory) };
}

/**
 * Compiles from a fetch response, streaming where the server sends application/wasm.
 * @param {Response | Promise<Response>} response
 */
async function compileStreaming(response) {
  const res = await response;
  if (!res.ok) throw new Error(`generator core could not be fetched (${res.status} ${res.statusText})`);
  const type = res.headers.get('Content-Type') ?? '';
  if (type.startsWith('application/wasm') && WebAssembly.compileStreaming) {
    return WebAssembly.compileStreaming(res);
  }
  return WebAssembly.compile(await res.arrayBuffer());
}
