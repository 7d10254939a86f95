#!/usr/bin/env node
// Splits the core's WebAssembly file into the form the page loads: the code (the module
// without its data section) and the data (the memory image the data section would have
// written), e.g. build/wasm/ravn-core.wasm -> ravn-core.code.wasm + ravn-core.data.wasm.
//
// Why: a web view's engine reads a module's data section a byte at a time as it compiles,
// on the page's own thread, and keeps a copy of it as long as the module lives. The core's
// 1.2 MB of word tables cost WebKitGTK about 20 ms of blocked page there. As a file of its
// own the image arrives beside the code and is copied into memory in one go before the
// core starts (shell/platform/core.js).
//
// The code keeps a custom section "ravn.data" naming the image it needs: an id (the first
// 16 bytes of the image's SHA-256), its address in memory and its length. The data file is
// a module too, of one custom section "ravn.data" (coreDataHead in shell/platform/core.js):
// the same three fields, then the image. Being a module, it is served, compressed and
// cached as the code is wherever the site is hosted; nothing compiles it. The loader
// refuses a pair that disagrees, such as a code file and a data file from two builds.
//
//   node tools/split-core.mjs build/wasm/ravn-core.wasm
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { CORE_DATA_SECTION, coreDataHead } from '../shell/platform/core.js';

const DATA_SECTION = 11;
const DATA_COUNT_SECTION = 12;

/** @param {number} n */
function uleb(n) {
  const out = [];
  do {
    let b = n & 0x7f;
    n >>>= 7;
    if (n) b |= 0x80;
    out.push(b);
  } while (n);
  return out;
}

/**
 * A reader of a module's bytes from `at`: bytes and LEB128 numbers, failing with the place.
 * @param {Uint8Array} bytes
 */
function reader(bytes, at = 0) {
  const r = {
    at,
    fail(/** @type {string} */ why) {
      throw new Error(`split-core: ${why} (at byte ${r.at})`);
    },
    byte: () => (r.at < bytes.length ? bytes[r.at++] : r.fail('the module ends early')),
    u32() {
      let v = 0;
      for (let shift = 0; ; shift += 7) {
        const b = r.byte();
        v += (b & 0x7f) * 2 ** shift;
        if (!(b & 0x80)) return v;
        if (shift > 28) r.fail('a number is too long');
      }
    },
    s32() {
      let v = 0;
      let shift = 0;
      let b;
      do {
        b = r.byte();
        v |= (b & 0x7f) << shift;
        shift += 7;
      } while (b & 0x80 && shift < 35);
      return shift < 32 && b & 0x40 ? v | (-1 << shift) : v;
    },
  };
  return r;
}

/**
 * The sections of a module in order: each one's id, its bytes with its header, and its body.
 * @param {Uint8Array} wasm
 * @returns {{ id: number, whole: Uint8Array, body: Uint8Array }[]}
 */
export function moduleSections(wasm) {
  const r = reader(wasm);
  if (wasm.length < 8 || wasm[0] !== 0 || wasm[1] !== 0x61 || wasm[2] !== 0x73 || wasm[3] !== 0x6d)
    r.fail('not a WebAssembly module');
  r.at = 8;
  const found = [];
  while (r.at < wasm.length) {
    const start = r.at;
    const id = r.byte();
    const size = r.u32();
    const end = r.at + size;
    if (end > wasm.length) r.fail('a section runs past the end');
    found.push({ id, whole: wasm.subarray(start, end), body: wasm.subarray(r.at, end) });
    r.at = end;
  }
  return found;
}

/**
 * @param {Uint8Array} wasm a module whose data segments are all active, in memory 0, at
 *   constant addresses (what the linker writes for this core)
 * @returns {{ code: Uint8Array, data: Uint8Array, base: number, length: number }}
 */
export function splitCore(wasm) {
  /** @type {Uint8Array[]} */
  const kept = [wasm.subarray(0, 8)];
  /** @type {{ at: number, bytes: Uint8Array }[]} */
  const segments = [];
  let dataSections = 0;
  for (const { id, whole, body } of moduleSections(wasm)) {
    if (id === DATA_SECTION) {
      dataSections++;
      const r = reader(body);
      const count = r.u32();
      for (let i = 0; i < count; i++) {
        if (r.u32() !== 0) r.fail(`data segment ${i} is not an active segment of memory 0`);
        if (r.byte() !== 0x41) r.fail(`data segment ${i} has no constant address`);
        const at = r.s32();
        if (r.byte() !== 0x0b) r.fail(`data segment ${i} has an address that is not a constant`);
        const length = r.u32();
        if (at < 0 || r.at + length > body.length) r.fail(`data segment ${i} is out of range`);
        segments.push({ at, bytes: body.subarray(r.at, r.at + length) });
        r.at += length;
      }
      if (r.at !== body.length) r.fail('the data section has bytes after its segments');
    } else if (id === DATA_COUNT_SECTION) {
      // No segment is left to count: memory.init or data.drop would now fail validation.
      kept.push(Uint8Array.of(DATA_COUNT_SECTION, 1, 0));
    } else {
      kept.push(whole);
    }
  }
  if (dataSections !== 1 || segments.length === 0) throw new Error('split-core: the module has no data section to split off');

  const base = Math.min(...segments.map((s) => s.at));
  const length = Math.max(...segments.map((s) => s.at + s.bytes.length)) - base;
  // Later segments write over earlier ones, as instantiation does; the gaps stay zero, as a
  // new memory is.
  const image = new Uint8Array(length);
  for (const s of segments) image.set(s.bytes, s.at - base);
  const id = createHash('sha256').update(image).digest().subarray(0, 16);

  // The code's section holds the same fields as the data file's head ends with.
  const head = coreDataHead({ id, base, length });
  const fields = head.subarray(head.length - 24);
  const name = new TextEncoder().encode(CORE_DATA_SECTION);
  const payload = [...uleb(name.length), ...name, ...fields];
  kept.push(Uint8Array.from([0, ...uleb(payload.length), ...payload]));
  const code = new Uint8Array(kept.reduce((n, k) => n + k.length, 0));
  let at = 0;
  for (const k of kept) code.set(k, at), (at += k.length);

  const data = new Uint8Array(head.length + length);
  data.set(head, 0);
  data.set(image, head.length);
  return { code, data, base, length };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const input = process.argv[2];
  if (!input?.endsWith('.wasm')) {
    console.error('usage: node tools/split-core.mjs path/to/ravn-core.wasm');
    process.exit(2);
  }
  const { code, data, base, length } = splitCore(readFileSync(input));
  const stem = input.slice(0, -'.wasm'.length);
  writeFileSync(`${stem}.code.wasm`, code);
  writeFileSync(`${stem}.data.wasm`, data);
  console.log(`split-core: ${stem}.code.wasm ${code.length} bytes, ${stem}.data.wasm ${data.length} bytes (image at ${base}, ${length} bytes)`);
}
