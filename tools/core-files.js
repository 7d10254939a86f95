import { resolve } from 'node:path';

/**
 * The build aliases by which the page imports the core's files, for the website build and
 * the tests alike: the module's code and its data (tools/split-core.mjs splits them), as
 * written under `out`'s wasm folder.
 * @param {string} out the build folder ($RAVN_OUT, build by default)
 */
export function coreAliases(out) {
  return [
    { find: /^@ravn\/core\.code\.wasm/, replacement: resolve(out, 'wasm/ravn-core.code.wasm') },
    { find: /^@ravn\/core\.data\.wasm/, replacement: resolve(out, 'wasm/ravn-core.data.wasm') },
  ];
}
