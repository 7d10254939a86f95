// Start-up: wires the page together. Core first, then the stored state, language and theme,
// routes (website build), the first drawing and the listeners. Any failure leaves only
// "Failed to start: " and the error.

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
  await loadCore();
  setAppState(await loadState());
  if (!isDesktop) setupRouting();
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
