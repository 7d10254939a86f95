import { readdirSync, readFileSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { join } from 'node:path';
import { configDefaults, defineConfig } from 'vitest/config';
import { coreAliases } from './tools/core-files.js';

// Node-side suites: the core module and parity (core/tests), the page's modules and its
// browser tests (shell/tests), and the host's page-side checks (host/tests).
const FOLDERS = ['core/tests', 'shell/tests', 'host/tests'];

/**
 * The suites that drive a real browser: those that import the browser harness. `make
 * test-fast` (RAVN_TEST_FAST=1) leaves them out; `make test` runs everything.
 */
function browserSuites() {
  return FOLDERS.flatMap((dir) =>
    readdirSync(dir, { recursive: true })
      .map(String)
      .filter((f) => f.endsWith('.test.js'))
      .map((f) => join(dir, f))
      .filter((f) => /from '(\.\.?\/)+(shell\/tests\/)?browser\.js'/.test(readFileSync(f, 'utf8'))),
  );
}

export default defineConfig({
  // Page modules that import the core's file by its build alias can be loaded in node too.
  resolve: {
    alias: coreAliases(process.env.RAVN_OUT || 'build'),
  },
  test: {
    include: FOLDERS.map((dir) => `${dir}/**/*.test.js`),
    exclude: [...configDefaults.exclude, ...(process.env.RAVN_TEST_FAST === '1' ? browserSuites() : [])],
    testTimeout: 60_000,
    hookTimeout: 120_000,
    // Suites run side by side, one per core (no two share a server, a port or a file). The
    // browser suites are bound by chromium's CPU, so more workers than cores is slower and
    // upsets the suites that time sound or typing.
    fileParallelism: true,
    maxWorkers: Number(process.env.RAVN_TEST_WORKERS) || availableParallelism(),
  },
});
