// The reference of the start-up measurement: the same program showing an empty page (run
// with --test-start and a path the asset table lacks, so the view holds only the bare
// not-found answer). Reports when it first drew, as first-render.js does for the page.
const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
await frame();
return { passed: 1, failed: 0, log: [`first-render-epoch-ms ${Date.now()}`] };
