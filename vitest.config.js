import { defineConfig } from 'vitest/config';

// Node-side suites: the core module and parity (core/tests), the page's modules and its
// browser tests (shell/tests), and the host's page-side checks (host/tests).
export default defineConfig({
  test: {
    include: ['core/tests/**/*.test.js', 'shell/tests/**/*.test.js', 'host/tests/**/*.test.js'],
    testTimeout: 60_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
