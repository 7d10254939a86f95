// One version: the CMake project's, which the core and the host take through a configured
// header and the page shows through the core. The npm package's version must say the same.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, it } from 'vitest';

const ROOT = join(import.meta.dirname, '..', '..');

it("the page package's version is the CMake project's version", () => {
  const cmake = readFileSync(join(ROOT, 'CMakeLists.txt'), 'utf8');
  const project = /project\(\s*\w+\s+VERSION\s+([0-9.]+)/.exec(cmake)?.[1];
  expect(project).toMatch(/^\d+\.\d+\.\d+$/);
  expect(JSON.parse(readFileSync(join(ROOT, 'package.json'), 'utf8')).version).toBe(project);
});
