#!/usr/bin/env node
// Exit status 0 when node_modules holds every package of package-lock.json at its locked
// version (optional ones, the other platforms' binaries, may be absent), else 1 with the
// first missing one: tools/bootstrap then runs `npm ci`. Whatever else is installed does not
// matter, so a checkout whose lockfile is a subset of what is there installs nothing.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

const lock = JSON.parse(readFileSync('package-lock.json', 'utf8'));
for (const [path, entry] of Object.entries(lock.packages ?? {})) {
  if (!path.startsWith('node_modules/') || entry.optional || entry.link) continue;
  const manifest = join(path, 'package.json');
  const version = existsSync(manifest) ? JSON.parse(readFileSync(manifest, 'utf8')).version : null;
  if (version !== entry.version) {
    console.log(`bootstrap: ${path.slice('node_modules/'.length)} ${entry.version} is ${version ? `at ${version}` : 'missing'}`);
    process.exit(1);
  }
}
