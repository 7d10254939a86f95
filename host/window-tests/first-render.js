// Reports when the page first drew: the frame (menu and title, drawn while the core still
// loads) and the screen (drawn once the core has started: main is no longer busy), each as
// the wall clock after the next frame.
const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
while (!document.querySelector('#app nav.tabs')) await new Promise((r) => setTimeout(r, 5));
await frame();
const frameAt = Date.now();
while (!document.querySelector('#app main.content:not([aria-busy])')) await new Promise((r) => setTimeout(r, 5));
await frame();
return { passed: 1, failed: 0, log: [`first-frame-epoch-ms ${frameAt}`, `first-render-epoch-ms ${Date.now()}`] };
