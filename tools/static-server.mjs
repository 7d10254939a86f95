// A plain static web host for a built site, as the simplest real hosts behave: the folder
// is served under a base path, a folder address answers with its index.html, and every
// other address gets the folder's 404.html with status 404. No rewrite rules. As the
// README asks of a host: files under assets/ (content-hashed names) may be cached for a
// year, every other file is revalidated (Last-Modified, answered 304 when unchanged); text
// and the core's files go gzip-compressed to a browser that accepts it.
import { readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.png': 'image/png', '.ico': 'image/x-icon', '.svg': 'image/svg+xml', '.txt': 'text/plain',
  '.webmanifest': 'application/manifest+json',
};
const COMPRESSED = new Set(['.html', '.js', '.css', '.wasm', '.svg', '.txt', '.webmanifest']);

/**
 * Serves dir under base ("/" or "/a/b/") on a free loopback port.
 * @param {string} dir
 * @param {string} base
 * @returns {Promise<{ origin: string, close: () => void, sent: () => number }>} sent: the
 *   bytes of the answers' bodies so far, as they went on the wire
 */
export async function serveStatic(dir, base) {
  let sent = 0;
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname);
    /** @param {number} status @param {string} file */
    const send = (status, file) => {
      const ext = extname(file);
      const modified = statSync(file).mtime;
      modified.setMilliseconds(0);
      /** @type {Record<string, string>} */
      const headers = {
        'Content-Type': TYPES[/** @type {keyof TYPES} */ (ext)] ?? 'application/octet-stream',
        'Cache-Control': path.includes('/assets/') ? 'public, max-age=31536000, immutable' : 'no-cache',
        'Last-Modified': modified.toUTCString(),
        Vary: 'Accept-Encoding',
      };
      const since = Date.parse(String(req.headers['if-modified-since'] ?? ''));
      if (status === 200 && since >= modified.getTime()) {
        res.writeHead(304, headers);
        return res.end();
      }
      let body = readFileSync(file);
      if (COMPRESSED.has(ext) && /\bgzip\b/.test(String(req.headers['accept-encoding'] ?? ''))) {
        body = gzipSync(body);
        headers['Content-Encoding'] = 'gzip';
      }
      res.writeHead(status, headers);
      sent += body.length;
      res.end(body);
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
  return { origin: `http://127.0.0.1:${address.port}`, close: () => server.close(), sent: () => sent };
}
