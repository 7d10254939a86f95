// Reports when the page first drew: the frame (menu and title, drawn while the core still
// loads) and the screen (drawn once the core has started: main is no longer busy), each as
// the wall clock after the next frame. Both are watched at once, so that waiting for the
// frame's drawing never delays noticing the screen.
const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
const drawn = async (/** @type {string} */ selector) => {
  while (!document.querySelector(selector)) await new Promise((r) => setTimeout(r, 5));
  await frame();
  return Date.now();
};
const [frameAt, renderAt] = await Promise.all([drawn('#app nav.tabs'), drawn('#app main.content:not([aria-busy])')]);
return { passed: 1, failed: 0, log: [`first-frame-epoch-ms ${frameAt}`, `first-render-epoch-ms ${renderAt}`] };
