// Reports when the page first drew the core's answer: the wall clock after the frame that
// follows the menu appearing (the page draws it once the core has started).
while (!document.querySelector('#app nav.tabs')) await new Promise((r) => setTimeout(r, 5));
await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
return { passed: 1, failed: 0, log: [`first-render-epoch-ms ${Date.now()}`] };
