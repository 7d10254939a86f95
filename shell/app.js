// Start-up: loads the generator core and shows its version.
import coreUrl from '../build/wasm/ravn-core.wasm?url';
import { instantiateCore } from './core.js';

const app = /** @type {HTMLElement} */ (document.getElementById('app'));
try {
  const core = await instantiateCore(fetch(coreUrl));
  const p = document.createElement('p');
  p.id = 'core-version';
  p.textContent = `Ravn Generator core ${core.ops.core_version()}`;
  app.replaceChildren(p);
} catch (e) {
  app.textContent = `Failed to start: ${e}`;
  console.error(e);
}
