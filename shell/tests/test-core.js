// The WebAssembly core of the build under test, in node: the peer that suites ask what the
// page should show (a spelling, a code, an estimate), started as the page starts it.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { instantiateCore } from '../platform/core.js';

/** The core module file of the build ($RAVN_OUT, build by default). */
export const CORE_WASM = resolve(import.meta.dirname, '..', '..', process.env.RAVN_OUT || 'build', 'wasm', 'ravn-core.wasm');

/** The core module's bytes. */
export const coreBytes = () => readFileSync(CORE_WASM);

/** The two files the page loads instead (tools/split-core.mjs): the module's code and its data. */
export const coreCodeBytes = () => readFileSync(CORE_WASM.replace(/\.wasm$/, '.code.wasm'));
export const coreDataBytes = () => readFileSync(CORE_WASM.replace(/\.wasm$/, '.data.wasm'));

/** A started core, as the page starts it. */
export const testCore = () => instantiateCore(coreBytes());
