import { resolve } from 'node:path';
import { defineConfig } from 'vitest/config';

// Node-side suites: the core module and parity (core/tests), the page's modules and its
// browser tests (shell/tests), and the host's page-side checks (host/tests).
export default defineConfig({
  // Page modules that import the core's file by its build alias can be loaded in node too.
  resolve: {
    alias: [{ find: /^@ravn\/core\.wasm/, replacement: resolve(process.env.RAVN_OUT || 'build', 'wasm/ravn-core.wasm') }],
  },
  test: {
    include: ['core/tests/**/*.test.js', 'shell/tests/**/*.test.js', 'host/tests/**/*.test.js'],
    testTimeout: 60_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
