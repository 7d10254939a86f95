// The page's handle on the generator core: loads the WebAssembly module once (from the
// assets folder beside the page's script) and hands out its synchronous operations.

import coreUrl from '@ravn/core.code.wasm?url';
import dataUrl from '@ravn/core.data.wasm?url';
import { instantiateCore } from './core.js';

/** @typedef {import('./core.js').Core} Core */

/** @type {Core | null} */
let core = null;
/** @type {Promise<Core> | null} */
let loading = null;

/**
 * Loads and starts the core once; later calls give the same core. A failed load is
 * forgotten, so that the next call tries again.
 * @returns {Promise<Core>}
 */
export function loadCore() {
  if (!loading) {
    loading = instantiateCore(fetch(coreUrl).then(unpackCore), { data: fetch(dataUrl) }).then(
      (c) => (core = c),
      (e) => {
        loading = null;
        throw e;
      },
    );
  }
  return loading;
}

let prepared = false;

/**
 * Builds the password check's tables (tens of milliseconds, and some megabytes of the core's
 * memory) once the page is next idle; after the first build a call does nothing. The check
 * screen asks for them as it opens, so they are ready before the first password is typed,
 * never delay a drawing, and cost nothing on a run that never opens the check.
 */
export function prepareCheckWhenIdle() {
  const c = core;
  if (!c || prepared) return;
  prepared = true;
  if (typeof requestIdleCallback === 'function') requestIdleCallback(() => c.prepare(), { timeout: 1000 });
  else setTimeout(c.prepare, 200);
}

/**
 * The core's answer, unpacked as it comes when it arrives packed. The desktop program
 * serves its copy of the file gzip-compressed, as application/gzip, since its web view takes
 * the program's answers in small pieces at a fixed cost each; the page unpacks it with the
 * browser's own gzip reader and compiles it as it unpacks. Any other answer (the website's
 * application/wasm, an error) is passed on as it is, so the browser still streams and caches
 * its compiled code. A damaged packed file fails the compile, and so the start-up.
 * @param {Response} res
 * @returns {Response}
 */
function unpackCore(res) {
  const type = res.headers.get('Content-Type') ?? '';
  if (!res.ok || !res.body || !type.startsWith('application/gzip')) return res;
  return new Response(res.body.pipeThrough(new DecompressionStream('gzip')), {
    headers: { 'Content-Type': 'application/wasm' },
  });
}

/** Whether the core has started (screens are drawn only then). */
export function coreReady() {
  return core !== null;
}

/**
 * The core's operations, each a synchronous call on text (e.g. coreOps().nato_spell('Ab')).
 * Only valid after loadCore has finished, which start-up awaits before the first drawing.
 */
export function coreOps() {
  if (!core) throw new Error('generator core is not loaded');
  return core.ops;
}

/**
 * The core itself, for the one call that takes sound rather than text (core.listen). Only
 * valid after loadCore has finished.
 */
export function loadedCore() {
  if (!core) throw new Error('generator core is not loaded');
  return core;
}
