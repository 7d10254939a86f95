// The page's handle on the generator core: loads the WebAssembly module once (from the
// assets folder beside the page's script) and hands out its synchronous operations.

import coreUrl from '@ravn/core.wasm?url';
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
    loading = instantiateCore(fetch(coreUrl)).then(
      (c) => (core = c),
      (e) => {
        loading = null;
        throw e;
      },
    );
  }
  return loading;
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
