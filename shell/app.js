// Start-up: wires the page together. The core loads while the stored state is read and the
// frame drawn; the screen follows once the core has started; then the listeners. Any
// failure leaves only "Failed to start: " and the error.

import { onKeyDown, render, setupRouting } from './frame.js';
import { flushSave, loadState, setAppState } from './model/state.js';
import { startAnalytics } from './platform/analytics.js';
import { isDesktop } from './platform/build.js';
import { loadCore } from './platform/loader.js';

async function start() {
  if (isDesktop) {
    document.getElementById('site-footer')?.remove();
    for (const bar of document.querySelectorAll('.ravn-bar')) bar.remove();
  } else {
    startAnalytics();
  }
  // The core's file streams in and compiles while the stored state is read and the frame
  // is drawn; the screen follows once the core has started. A failure still ends in
  // "Failed to start: " below.
  const core = loadCore();
  core.catch(() => {}); // handled by the await below; no unhandled-rejection report meanwhile
  setAppState(await loadState());
  if (!isDesktop) setupRouting();
  render();
  await core;
  render();

  window.addEventListener('pagehide', flushSave);
  window.addEventListener('beforeunload', flushSave);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flushSave();
  });
  document.addEventListener('keydown', onKeyDown);
}

try {
  await start();
} catch (e) {
  const app = /** @type {HTMLElement} */ (document.getElementById('app'));
  app.replaceChildren(document.createTextNode(`Failed to start: ${e}`));
  console.error(e);
}
