// The WebAssembly core of the build under test, in node: the peer that suites ask what the
// page should show (a spelling, a code, an estimate), started as the page starts it.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { instantiateCore } from '../platform/core.js';

/** The core module file of the build ($RAVN_OUT, build by default). */
export const CORE_WASM = resolve(import.meta.dirname, '..', '..', process.env.RAVN_OUT || 'build', 'wasm', 'ravn-core.wasm');

/** The core module's bytes. */
export const coreBytes = () => readFileSync(CORE_WASM);

/** A started core, as the page starts it. */
export const testCore = () => instantiateCore(coreBytes());
