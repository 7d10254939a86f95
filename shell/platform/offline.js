// The website's service worker (the site build only: `make site`): after one visit every
// file of the site is kept by the browser, so the page and every tool work with the network
// off. The worker itself is generated over the finished site folder (tools/build-site.mjs)
// and fetches nothing but the site's own files.
//
// A new build is installed in the background and waits; while a page is open the app is
// told (onUpdateReady) and decides when to switch: applyUpdate() lets the waiting worker
// take over and reloads once it has. A page opened after every tab of the old build was
// closed gets the new build at once. The desktop build never registers a worker: its page
// comes from the program itself.

/** True in the site build, where tools/build-site.mjs writes sw.js beside the page. */
export const offlineBuild = import.meta.env?.MODE === 'site';

/** @type {ServiceWorkerRegistration | null} */
let registration = null;

/**
 * Registers the worker of the folder that `baseUrl` names (the site's base address, not a
 * tool's address below it) and calls `onUpdateReady` once when a newer build is waiting.
 * Does nothing outside the site build or where the browser has no service workers; a failed
 * registration only costs the offline copy.
 * @param {string} baseUrl
 * @param {() => void} onUpdateReady
 */
export async function registerOffline(baseUrl, onUpdateReady) {
  if (!offlineBuild || !('serviceWorker' in navigator)) return;
  let told = false;
  const tell = () => {
    if (told || !registration?.waiting || !navigator.serviceWorker.controller) return;
    told = true;
    onUpdateReady();
  };
  try {
    registration = await navigator.serviceWorker.register(new URL('sw.js', baseUrl), { scope: baseUrl });
  } catch (e) {
    console.warn('offline copy not available:', e);
    return;
  }
  tell();
  registration.addEventListener('updatefound', () => {
    const worker = registration?.installing;
    worker?.addEventListener('statechange', () => {
      if (worker.state === 'installed') tell();
    });
  });
}

/**
 * Switches to the waiting build: `beforeReload` runs first (the app writes what is not yet
 * stored), then the page reloads as soon as the new worker controls it.
 * @param {() => void} beforeReload
 */
export function applyUpdate(beforeReload) {
  const waiting = registration?.waiting;
  if (!waiting) return;
  beforeReload();
  navigator.serviceWorker.addEventListener('controllerchange', () => location.reload(), { once: true });
  waiting.postMessage({ type: 'SKIP_WAITING' });
}
