// Start-up, and the one place where the page's parts are wired together: the tool table,
// the redraw and counter listeners, the host bridge, the page's event listeners. The core
// loads while the stored state is read and the frame drawn; the screen follows once the
// core has started. Any failure leaves only "Failed to start: " and the error.

import { onKeyDown, refreshSideStats, render } from './frame.js';
import { onRenderRequest } from './model/navigation.js';
import { defaultState } from './model/record.js';
import { onRecordsChange } from './model/records.js';
import { flushSave, onSaveFailure, readStoredState, scheduleSave, setAppState } from './model/state.js';
import { registerTools } from './model/tools.js';
import { startAnalytics } from './platform/analytics.js';
import { isDesktop } from './platform/build.js';
import { connectHost } from './platform/host.js';
import { loadCore } from './platform/loader.js';
import { applyUpdate, registerOffline } from './platform/offline.js';
import { followAddress, setupRouting, siteBaseUrl } from './routes.js';
import { SCREENS } from './screens/index.js';
import { countText, translate } from './texts.js';
import { showNotice, showToast } from './ui/toast.js';

/**
 * Connects the modules: the host's answers, the tool table (which the state's form
 * defaults come from, so it comes first), a default record, and the listeners by which the
 * model asks for drawing. No page element is touched; the browser tests of single modules
 * call this too.
 */
export function wire() {
  connectHost();
  registerTools(SCREENS);
  setAppState(defaultState());
  onRenderRequest(render);
  onRecordsChange(refreshSideStats);
  onSaveFailure(() => showToast(translate('saveFailed')));
  for (const screen of SCREENS) screen.connect?.();
}

async function run() {
  wire();
  if (isDesktop) {
    document.getElementById('site-footer')?.remove();
    for (const bar of document.querySelectorAll('.ravn-bar')) bar.remove();
  } else {
    startAnalytics();
  }
  // The core's file streams in and compiles while the stored state is read and the frame
  // is drawn (main.js asked for it before this chunk of the page's script had loaded; this
  // is the same load); the screen follows once the core has started. A failure still ends
  // in "Failed to start: " below.
  const core = loadCore();
  core.catch(() => {}); // handled by the await below; no unhandled-rejection report meanwhile
  const stored = await readStoredState();
  setAppState(stored.state);
  if (!isDesktop) {
    setupRouting();
    window.addEventListener('popstate', followAddress);
  }
  render();
  await core;
  render();
  // History entries that were damaged in storage have been repaired or left out: say so once.
  if (stored.report.damaged > 0) showToast(countText('historyDamaged', stored.report.damaged));
  // A record that the reading changed (an older layout brought up to date, a value out of
  // its rule, damaged history) replaces the stored copy, once, off the start's path.
  if (stored.report.damaged > 0 || stored.report.fixed > 0) scheduleSave();

  window.addEventListener('pagehide', flushSave);
  window.addEventListener('beforeunload', flushSave);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flushSave();
  });
  document.addEventListener('keydown', onKeyDown);

  // The website's offline copy, once the screen works: a newer build that has come in the
  // background is offered, never forced; what is not yet stored is written before the reload.
  const base = siteBaseUrl();
  if (base !== null) {
    registerOffline(base, () =>
      showNotice(translate('updateReady'), translate('updateReload'), () => applyUpdate(flushSave), translate('dismiss')),
    );
  }
}

/** Starts the page (main.js, the page's script, calls this once). */
export async function start() {
  try {
    await run();
  } catch (e) {
    const app = /** @type {HTMLElement} */ (document.getElementById('app'));
    app.replaceChildren(document.createTextNode(`Failed to start: ${e}`));
    console.error(e);
  }
}
