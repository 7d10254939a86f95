// The native/WebAssembly parity runner: every case in core/tests/parity/*.json runs through
// the native dispatcher (build/bin/ravn-parity) and through the WebAssembly module under
// node, with the same seeded random source and year, and the answers must be identical.
// A case is [op, ...args] or {"op", "args", "seed"}; the seed defaults to the case's index.
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { instantiateCore } from '../../shell/platform/core.js';

const root = join(import.meta.dirname, '..', '..');
const dir = join(import.meta.dirname, 'parity');
const YEAR = 2026;

/** @returns {{op: string, args: string[], seed: number}[]} */
function loadCases(file) {
  const raw = JSON.parse(readFileSync(join(dir, file), 'utf8'));
  return raw.map((c, i) =>
    Array.isArray(c) ? { op: c[0], args: c.slice(1), seed: i + 1 } : { seed: i + 1, args: [], ...c },
  );
}

const files = readdirSync(dir).filter((f) => f.endsWith('.json')).sort();
const core = await instantiateCore(readFileSync(join(root, process.env.RAVN_OUT ?? 'build', 'wasm/ravn-core.wasm')));

describe('native and WebAssembly answer alike', () => {
  for (const file of files) {
    it(file, () => {
      const cases = loadCases(file);
      const input = cases.map((c) => JSON.stringify([c.seed, YEAR, c.op, ...c.args])).join('\n') + '\n';
      const native = execFileSync(join(root, process.env.RAVN_OUT ?? 'build', 'bin/ravn-parity'), { input, encoding: 'utf8' })
        .trimEnd()
        .split('\n')
        .map((l) => JSON.parse(l));
      expect(native.length).toBe(cases.length);
      cases.forEach((c, i) => {
        let wasm;
        try {
          const r = core.callSeeded(BigInt(c.seed), YEAR, c.op, ...c.args);
          wasm = typeof r === 'boolean' ? { kind: 'boolean', text: String(r) } : { kind: 'text', text: r };
        } catch (e) {
          expect(String(e)).toContain('unknown core operation');
          wasm = { kind: 'unknown' };
        }
        expect(wasm, `${file} #${i}: ${c.op} ${JSON.stringify(c.args).slice(0, 200)}`).toEqual(native[i]);
      });
    });
  }

  it('every operation of the table has a parity case', () => {
    const covered = new Set(files.flatMap((f) => loadCases(f).map((c) => c.op)));
    const missing = core.operations.filter((op) => !covered.has(op));
    expect(missing).toEqual([]);
  });
});
