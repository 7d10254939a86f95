import { defineConfig } from 'vite';

// The website build: the page in shell/, built into build/web/ with hashed files under
// assets/ (the desktop host embeds the same folder).
export default defineConfig({
  root: 'shell',
  base: './',
  publicDir: 'public',
  build: {
    outDir: '../build/web',
    emptyOutDir: true,
    assetsDir: 'assets',
    assetsInlineLimit: 0,
    target: 'es2022',
  },
  preview: { host: '127.0.0.1', port: 8080, strictPort: true },
});
