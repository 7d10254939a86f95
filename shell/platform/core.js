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
 * @property {() => void} prepare
 *   builds the tables the password check otherwise builds on its first call (the page calls it
 *   when the check screen opens, once idle); changes no answer
 * @property {(sampleRate: number) => MorseListener} listen
 *   a Morse decoder for sound at sampleRate Hz (the one core call that takes samples, not text)
 */

/**
 * @typedef {object} MorseHeard
 * @property {string} code the code heard so far ("." "-", a space between letters, " / " between words)
 * @property {boolean} found whether a keyed tone gave at least two characters
 * @property {number} wpm character speed heard, 0 while unknown
 * @property {number} tone Hz, 0 while unknown
 */

/**
 * @typedef {object} MorseListener
 * @property {(samples: Float32Array) => void} feed decodes the next samples (any scale)
 * @property {() => void} finish the sound has ended: the last elements are decided
 * @property {() => MorseHeard} read what was heard so far
 * @property {() => void} free releases the decoder; it must not be used afterwards
 */

const encoder = new TextEncoder();
const decoder = new TextDecoder();

const KIND_TEXT = 0;
const KIND_BOOLEAN = 1;

/**
 * Loads and starts the core.
 * @param {BufferSource | Response | Promise<Response>} source the module's bytes, or a fetch of it
 * @param {{ now?: () => Date, randomFill?: (bytes: Uint8Array) => void,
 *   data?: BufferSource | Response | Promise<Response> }} [options]
 *   now: the current date (the year is read once, by the password check);
 *   randomFill: the cryptographic random source, crypto.getRandomValues by default;
 *   data: the data file, for a module whose data was split off (tools/split-core.mjs)
 * @returns {Promise<Core>}
 */
export async function instantiateCore(source, options = {}) {
  // Read beside the compile; awaited only once the module says it needs it.
  const data = options.data === undefined ? null : dataBytes(options.data);
  data?.catch(() => {});
  const now = options.now ?? (() => new Date());
  const randomFill =
    options.randomFill ?? ((/** @type {Uint8Array} */ bytes) => void crypto.getRandomValues(bytes));

  /** @type {WebAssembly.Memory | null} */
  let memory = null;
  // Views of the module's memory, made again only after it has grown (a grown memory has a
  // new buffer): a call needs a few of them, and making them anew each time costs as much
  // as a short operation.
  /** @type {ArrayBuffer | null} */
  let viewed = null;
  let u8 = new Uint8Array(0);
  let dv = new DataView(u8.buffer);
  const views = () => {
    const buffer = /** @type {ArrayBuffer} */ (/** @type {WebAssembly.Memory} */ (memory).buffer);
    if (buffer !== viewed) {
      viewed = buffer;
      u8 = new Uint8Array(buffer);
      dv = new DataView(buffer);
    }
  };
  const bytesAt = (/** @type {number} */ ptr, /** @type {number} */ len) => {
    views();
    return u8.subarray(ptr, ptr + len);
  };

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
  const placement = dataPlacement(module);
  const image = placement ? await readData(placement, data) : null;
  const instance = await WebAssembly.instantiate(module, imports);
  const exp = /** @type {any} */ (instance.exports);
  memory = exp.memory;
  if (placement && image) {
    // Before any of the core's code runs: it reads its tables from here.
    views();
    if (placement.base + placement.length > u8.length) throw new Error('generator core data does not fit its memory');
    u8.set(image, placement.base);
  }
  if (typeof exp._initialize === 'function') exp._initialize();

  /**
   * Writes `text` as UTF-8 at `at` in module memory, where `end - at` bytes are free; returns
   * the byte count. Short ASCII text is copied by hand: encodeInto and the view it needs cost
   * more than the copy for the few characters most calls pass.
   */
  const putText = (/** @type {string} */ text, /** @type {number} */ at, /** @type {number} */ end) => {
    const n = text.length;
    if (n <= 64) {
      let i = 0;
      for (; i < n; i++) {
        const c = text.charCodeAt(i);
        if (c >= 0x80) break;
        u8[at + i] = c;
      }
      if (i === n) return n;
    }
    return encoder.encodeInto(text, u8.subarray(at, end)).written;
  };

  /**
   * Writes argc and the length-prefixed UTF-8 parts (the operation's name, then its
   * arguments) into module memory, encoded in place (UTF-8 takes at most three bytes per
   * UTF-16 unit, so `room` always suffices). `size` is the call's length, `room` the block's.
   */
  const writeCall = (/** @type {string} */ op, /** @type {readonly unknown[]} */ args) => {
    let room = 8 + 3 * op.length;
    for (let k = 0; k < args.length; k++) room += 4 + 3 * String(args[k]).length;
    const ptr = exp.ravn_alloc(room);
    if (!ptr) throw new Error('generator core is out of memory');
    views();
    const end = ptr + room;
    dv.setUint32(ptr, args.length + 1, true);
    let written = putText(op, ptr + 8, end);
    dv.setUint32(ptr + 4, written, true);
    let at = 8 + written;
    for (let k = 0; k < args.length; k++) {
      written = putText(String(args[k]), ptr + at + 4, end);
      dv.setUint32(ptr + at, written, true);
      at += 4 + written;
    }
    return { ptr, size: at, room };
  };

  // The answer's header: kind, byte length, address of the bytes (see core/wasm/exports.cpp).
  const readAnswer = (/** @type {number} */ ptr, /** @type {string} */ op) => {
    views();
    const kind = dv.getUint32(ptr, true);
    const len = dv.getUint32(ptr + 4, true);
    const text = decoder.decode(bytesAt(dv.getUint32(ptr + 8, true), len));
    exp.ravn_release_answer(ptr);
    if (kind === KIND_TEXT) return text;
    if (kind === KIND_BOOLEAN) return text === 'true';
    throw new Error(`unknown core operation: ${op}`);
  };

  /** @type {(op: string, args: readonly unknown[]) => string | boolean} */
  const invoke = (op, args) => {
    const { ptr, size, room } = writeCall(op, args);
    let answer;
    try {
      answer = exp.ravn_call(ptr, size);
    } finally {
      exp.ravn_release(ptr, room);
    }
    return readAnswer(answer, op);
  };

  /** @type {(op: string, ...args: string[]) => string | boolean} */
  const call = (op, ...args) => invoke(String(op), args);

  /** @type {(seed: bigint, year: number, op: string, ...args: string[]) => string | boolean} */
  const callSeeded = (seed, year, op, ...args) => {
    const name = String(op);
    const { ptr, size, room } = writeCall(name, args);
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
      exp.ravn_release(ptr, room);
    }
    return readAnswer(answer, name);
  };

  const listPtr = exp.ravn_operations();
  const operations = /** @type {string} */ (readAnswer(listPtr, 'ravn_operations')).split('\n');
  /** @type {Record<string, (...args: string[]) => string | boolean>} */
  const ops = {};
  for (const name of operations) ops[name] = (...args) => invoke(name, args);
  /** Samples handed over per call: the decoder's room for them stays small. */
  const LISTEN_BLOCK = 16384;
  /** @type {(sampleRate: number) => MorseListener} */
  const listen = (sampleRate) => {
    let handle = exp.ravn_listen_new(sampleRate);
    if (!handle) throw new Error('generator core is out of memory');
    const live = () => {
      if (!handle) throw new Error('the Morse decoder was already freed');
      return handle;
    };
    return {
      feed(samples) {
        const d = live();
        for (let at = 0; at < samples.length; at += LISTEN_BLOCK) {
          const part = samples.subarray(at, Math.min(samples.length, at + LISTEN_BLOCK));
          const ptr = exp.ravn_listen_samples(d, part.length);
          new Float32Array(/** @type {WebAssembly.Memory} */ (memory).buffer, ptr, part.length).set(part);
          exp.ravn_listen_feed(d, part.length);
        }
      },
      finish() {
        exp.ravn_listen_finish(live());
      },
      read() {
        return JSON.parse(/** @type {string} */ (readAnswer(exp.ravn_listen_read(live()), 'ravn_listen_read')));
      },
      free() {
        if (handle) exp.ravn_listen_free(handle);
        handle = 0;
      },
    };
  };

  const prepare = () => void exp.ravn_prepare?.();
  return { operations, call, callSeeded, ops, prepare, listen, memory: /** @type {WebAssembly.Memory} */ (memory) };
}

/** The custom section by which a split module names its data (tools/split-core.mjs). */
export const CORE_DATA_SECTION = 'ravn.data';

/**
 * Where a module split by tools/split-core.mjs wants its data: null for a whole module.
 * @param {WebAssembly.Module} module
 * @returns {{ id: Uint8Array, base: number, length: number } | null}
 */
function dataPlacement(module) {
  const [section] = WebAssembly.Module.customSections(module, CORE_DATA_SECTION);
  if (!section) return null;
  if (section.byteLength !== 24) throw new Error('generator core has a damaged data section');
  const view = new DataView(section);
  return { id: new Uint8Array(section, 0, 16), base: view.getUint32(16, true), length: view.getUint32(20, true) };
}

/**
 * The head of the data file of a split module, which the image follows: the file is a module
 * of one custom section "ravn.data" (its size written in five bytes, so the head is always
 * 48 bytes long), holding the id, address and length the code names. tools/split-core.mjs
 * writes it; the loader knows it from the code alone.
 * @param {{ id: Uint8Array, base: number, length: number }} placement
 */
export function coreDataHead(placement) {
  const name = encoder.encode(CORE_DATA_SECTION);
  const sectionSize = 1 + name.length + 24 + placement.length;
  const head = new Uint8Array(15 + name.length + 24);
  head.set([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 0]);
  for (let i = 0; i < 5; i++) head[9 + i] = ((sectionSize >>> (7 * i)) & 0x7f) | (i < 4 ? 0x80 : 0);
  head[14] = name.length;
  head.set(name, 15);
  head.set(placement.id, 15 + name.length);
  const view = new DataView(head.buffer);
  view.setUint32(head.length - 8, placement.base, true);
  view.setUint32(head.length - 4, placement.length, true);
  return head;
}

/**
 * The memory image of a split module, checked against what the module names: a data file
 * of another build or a damaged one is refused, never copied in.
 * @param {{ id: Uint8Array, base: number, length: number }} placement
 * @param {Promise<Uint8Array> | null} data
 */
async function readData(placement, data) {
  if (!data) throw new Error('generator core needs its data file');
  const bytes = await data;
  const head = coreDataHead(placement);
  const fits = bytes.byteLength === head.length + placement.length && head.every((b, i) => bytes[i] === b);
  if (!fits) throw new Error('generator core data file does not belong to its code');
  return bytes.subarray(head.length);
}

/**
 * The data file's bytes, given as bytes or as a fetch of it.
 * @param {BufferSource | Response | Promise<Response>} source
 * @returns {Promise<Uint8Array>}
 */
async function dataBytes(source) {
  const got = await source;
  if (got instanceof Response) {
    if (!got.ok) throw new Error(`generator core data could not be fetched (${got.status} ${got.statusText})`);
    return new Uint8Array(await got.arrayBuffer());
  }
  return ArrayBuffer.isView(got) ? new Uint8Array(got.buffer, got.byteOffset, got.byteLength) : new Uint8Array(got);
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
