// A plain static web host for a built site, as the simplest real hosts behave: the folder
// is served under a base path, a folder address answers with its index.html, and every
// other address gets the folder's 404.html with status 404. No rewrite rules.
import { readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.png': 'image/png', '.ico': 'image/x-icon', '.svg': 'image/svg+xml', '.txt': 'text/plain',
  '.webmanifest': 'application/manifest+json',
};

/**
 * Serves dir under base ("/" or "/a/b/") on a free loopback port.
 * @param {string} dir
 * @param {string} base
 * @returns {Promise<{ origin: string, close: () => void }>}
 */
export async function serveStatic(dir, base) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname);
    /** @param {number} status @param {string} file */
    const send = (status, file) => {
      res.writeHead(status, { 'Content-Type': TYPES[/** @type {keyof TYPES} */ (extname(file))] ?? 'application/octet-stream' });
      res.end(readFileSync(file));
    };
    if (path.startsWith(base)) {
      let file = normalize(join(dir, path.slice(base.length)));
      try {
        if (file.startsWith(dir) && statSync(file).isDirectory()) file = join(file, 'index.html');
        if (file.startsWith(dir) && statSync(file).isFile()) return send(200, file);
      } catch {}
    }
    send(404, join(dir, '404.html'));
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(undefined)));
  const address = /** @type {import('node:net').AddressInfo} */ (server.address());
  return { origin: `http://127.0.0.1:${address.port}`, close: () => server.close() };
}
