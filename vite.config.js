import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { defineConfig } from 'vite';
import { coreAliases } from './tools/core-files.js';
import { iconsPlugin } from './tools/icons.js';

// The website build: the page in shell/, built into $RAVN_OUT/web (build/web by default)
// with hashed files under assets/; the desktop host embeds the same folder. `--outDir`
// overrides the folder. The core's WebAssembly file is taken from $RAVN_OUT/wasm.
const out = resolve(process.env.RAVN_OUT || 'build');
const shell = resolve('shell');

/**
 * Website routes live under path segments (…/pass/, …/passwords/). The page itself fixes
 * its base address; the server answers a tool path with the page and a file under a tool
 * path with that file, as the site's own server does. Files under assets/ carry a hash in
 * their names, so they are cached for good (the page itself is revalidated every time).
 * @returns {import('vite').Plugin}
 */
function toolPaths() {
  const IMMUTABLE = 'public, max-age=31536000, immutable';
  /** @param {import('vite').Connect.Server} middlewares @param {string} root */
  const install = (middlewares, root) => {
    middlewares.use((req, res, next) => {
      const url = new URL(req.url ?? '/', 'http://localhost');
      if (url.pathname.includes('/assets/')) {
        // The static file server sets its own "no-cache"; the hashed files keep this one.
        const setHeader = res.setHeader.bind(res);
        res.setHeader = (name, value) => setHeader(name, name.toLowerCase() === 'cache-control' ? IMMUTABLE : value);
        setHeader('Cache-Control', IMMUTABLE);
      }
      const parts = url.pathname.split('/').filter(Boolean);
      if (parts.length > 0 && !existsSync(resolve(root, ...parts.map(decodeURIComponent)))) {
        // Drop leading segments until the rest names a file; a folder path gets the page.
        let rest = parts;
        while (rest.length > 1 && !existsSync(resolve(root, ...rest.map(decodeURIComponent)))) rest = rest.slice(1);
        const found = existsSync(resolve(root, ...rest.map(decodeURIComponent)));
        req.url = (found ? `/${rest.join('/')}` : '/index.html') + url.search;
      }
      next();
    });
  };
  return {
    name: 'ravn-tool-paths',
    configurePreviewServer(server) {
      install(server.middlewares, server.config.build.outDir);
    },
  };
}

/**
 * The core's two files (its code and its data) are fetched while the page's scripts are
 * still loading: a preload link for each in the document, matching the loader's fetches
 * (same origin, so "anonymous"); the code then compiles as it streams in.
 *
 * The desktop program starts on desktop.html, the same page without preload links of any
 * kind: its web view (WebKitGTK) never hands a preloaded file to the script that asks for
 * it, so each link made it carry that file twice (the core's 1.6 MB, the first copy while
 * the page's scripts were waiting). Its root element has the class "desktop" (style.css:
 * the desktop's fonts).
 * @returns {import('vite').Plugin}
 */
function preloadCore() {
  /** @type {string[]} */
  let files = [];
  return {
    name: 'ravn-preload-core',
    apply: 'build',
    enforce: 'post',
    transformIndexHtml: {
      order: 'post',
      handler(_html, ctx) {
        const core = Object.values(ctx.bundle ?? {}).filter((f) => f.fileName.endsWith('.wasm'));
        files = core.map((f) => f.fileName);
        return core.map((f) => ({
          tag: 'link',
          attrs: {
            rel: 'preload',
            href: `./${f.fileName}`,
            as: 'fetch',
            type: 'application/wasm',
            crossorigin: 'anonymous',
          },
          injectTo: 'head-prepend',
        }));
      },
    },
    generateBundle(_options, bundle) {
      const page = bundle['index.html'];
      if (!page || page.type !== 'asset') throw new Error('ravn-preload-core: the build has no index.html');
      const html = String(page.source);
      const unlinked = html.replace(/[ \t]*<link rel="(module)?preload"[^>]*>\n?/g, '');
      const desktop = unlinked.replace(/<html lang="(\w+)">/, '<html lang="$1" class="desktop">');
      if (desktop === unlinked) throw new Error('ravn-preload-core: the root element of index.html was not found');
      for (const file of files)
        if (!html.includes(`href="./${file}"`) || unlinked.includes(file))
          throw new Error(`ravn-preload-core: the preload link of ${file} was not found in index.html`);
      this.emitFile({ type: 'asset', fileName: 'desktop.html', source: desktop });
    },
  };
}

export default defineConfig({
  root: 'shell',
  base: './',
  publicDir: 'public',
  resolve: {
    alias: coreAliases(out),
  },
  plugins: [iconsPlugin(), toolPaths(), preloadCore()],
  build: {
    outDir: resolve(out, 'web'),
    emptyOutDir: true,
    assetsDir: 'assets',
    assetsInlineLimit: 0,
    target: 'es2022',
    // A chunk loaded by import() is not preloaded by a link as well: WebKit fetched it twice.
    modulePreload: { resolveDependencies: (_file, deps, { hostType }) => (hostType === 'html' ? deps : []) },
    // Scripts in ASCII only (the Ukrainian and Russian texts as \u escapes): a script with
    // any other letter is read as 16-bit text, which cost WebKitGTK about 7 ms more to load
    // the page's main chunk.
    rolldownOptions: { output: { minify: { compress: true, mangle: true, codegen: { asciiOnly: true } } } },
  },
  server: { fs: { allow: [shell, out] } },
  preview: { host: '127.0.0.1', port: 8080, strictPort: true },
});
