// The website build that the window tests' program embeds (never shipped): the page with
// the desktop client identifier and every Google endpoint pointed at the local stand-in.
//   node tools/build-window-test-web.mjs OUT_DIR     (the core's file from $RAVN_OUT/wasm)
import { resolve } from 'node:path';
import { build } from 'vite';
import { STANDIN_CLIENT, STANDIN_PORT } from '../shell/tests/google-standin.js';

const outDir = process.argv[2];
if (!outDir) {
  console.error('usage: node tools/build-window-test-web.mjs OUT_DIR');
  process.exit(2);
}
const base = `http://127.0.0.1:${STANDIN_PORT}`;
Object.assign(process.env, {
  VITE_RAVN_GOOGLE_DESKTOP_CLIENT_ID: STANDIN_CLIENT,
  VITE_RAVN_GOOGLE_ACCOUNTS_URL: base,
  VITE_RAVN_GOOGLE_TOKEN_URL: base,
  VITE_RAVN_GOOGLE_API_URL: base,
});
await build({
  configFile: resolve(import.meta.dirname, '..', 'vite.config.js'),
  logLevel: 'warn',
  build: { outDir: resolve(outDir), emptyOutDir: true },
});
