// Runs inside the real host's page (ravn-generator --test-script): the body of an async
// function that returns {passed, failed, log}. It talks to the bridge the way the page's
// host module does, with ids of its own.

// The page boots: it draws its menu at once and the screen once the WebAssembly core has
// loaded and started (a failure would leave "Failed to start: " instead).
const drawn = () => document.querySelector('#app main.content:not([aria-busy]) ') && document.querySelector('#app nav.tabs');
for (let i = 0; i < 400 && !drawn(); i++) await sleep(25);
const booted = !!drawn() && document.querySelectorAll('#app nav.tabs .tab').length === 13;
// On failure, what the page shows instead ("Failed to start: ..."), cut by characters so no
// emoji is split into a lone surrogate.
check('page boots and calls the core', booted,
  booted ? '' : Array.from(document.getElementById('app')?.textContent ?? 'no #app').slice(0, 200).join(''));
check('origin is the private scheme', location.origin === 'ravn://localhost', location.href);
check('secure context', window.isSecureContext === true);

// The bridge: allowed calls answer, calls outside the table are refused by name.
const v = await call('app.version');
check('allowed call answered', v.ok === true && v.value === '0.1.3', JSON.stringify(v));
const title = await call('window.title');
check('window title', title.value === 'Ravn Generator', JSON.stringify(title));
const size = await call('window.inner_size');
check('window reports its size', size.ok && size.value.width >= 360 && size.value.height >= 480, JSON.stringify(size));
const refused = await call('dialog.message', { message: 'hi' });
check('call outside the table refused', refused.ok === false && /dialog:allow-message/.test(refused.error), JSON.stringify(refused));
const http = await call('http.fetch', { url: 'https://example.com/' });
check('HTTP outside the scope refused', http.ok === false && /outside the scope of http:allow-fetch/.test(http.error), JSON.stringify(http));
// The shipped program never reaches a server on this machine (the window tests' program does).
const loopback = await call('http.fetch', { url: 'http://127.0.0.1:47613/token', method: 'POST', body: 'x' });
check('loopback HTTP refused', loopback.ok === false && /outside the scope of http:allow-fetch/.test(loopback.error), JSON.stringify(loopback));
const fsRefused = await call('fs.write_text_file', { path: '/tmp/ravn-window-test.txt', text: 'x' });
check('file outside the scope refused', fsRefused.ok === false && /outside the scope/.test(fsRefused.error), JSON.stringify(fsRefused));

// Settings store through the real host (the file is checked by the test runner).
const load = await call('store.load', { path: 'ravn.json' });
const set = await call('store.set', { handle: load.value, key: 'data', value: { v: 3, from: 'window-test' } });
const save = await call('store.save', { handle: load.value });
check('store round trip', load.ok && set.ok && save.ok, JSON.stringify([load, set, save]));

// Content policy: nothing inline runs, nothing remote loads, the core compiled.
window.__inlineRan = false;
const violations = [];
document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
const inline = document.createElement('script');
inline.textContent = 'window.__inlineRan = true;';
document.body.append(inline);
const remote = document.createElement('script');
const remoteDone = new Promise((r) => { remote.onerror = () => r('error'); remote.onload = () => r('load'); });
remote.src = 'https://example.org/x.js';
document.body.append(remote);
const handler = document.createElement('div');
handler.setAttribute('onclick', 'window.__inlineRan = true;');
document.body.append(handler);
handler.click();
await sleep(100);
check('inline script blocked', window.__inlineRan === false);
check('remote script blocked', (await remoteDone) === 'error');
check('policy reported the violations', violations.some((d) => d.startsWith('script-src')), violations.join(','));
let evalRan = false;
try { evalRan = eval('true'); } catch { evalRan = false; }
check('eval blocked', evalRan === false);
const policy = (await fetch('./index.html')).headers.get('content-security-policy') || '';
check('policy header sent', policy.includes("script-src 'self' 'wasm-unsafe-eval'"), policy);

// Asset server: known files with their types, anything else 404.
const missing = await fetch('./no-such-file.js');
check('unknown asset is 404', missing.status === 404, String(missing.status));
// The core's files are named in the page's script: its entry or a chunk the entry imports.
const entries = [...document.querySelectorAll('script[type="module"][src]')].map((e) => /** @type {HTMLScriptElement} */ (e).src);
const entryTexts = await Promise.all(entries.map(async (src) => (await fetch(src)).text()));
const imported = [...entryTexts.join('\n').matchAll(/from\s*"\.\/([\w.-]+\.js)"/g)].map((m) => `assets/${m[1]}`);
const importedTexts = await Promise.all(imported.map(async (path) => (await fetch(new URL(path, location.href))).text()));
const scriptText = [...entryTexts, ...importedTexts].join('\n');
const wasmName = (scriptText.match(/ravn-core\.code-[\w-]+\.wasm/) || [])[0];
const wasm = wasmName ? await fetch(new URL(`assets/${wasmName}`, location.href)) : null;
// The core's code goes out gzip-compressed; the page, which has started from it, unpacks it
// as it comes. Its data goes out as it is stored.
const wasmType = wasm?.headers.get('content-type');
const unpacked = wasm?.ok && wasm.body
  ? new Uint8Array(await new Response(wasm.body.pipeThrough(new DecompressionStream('gzip'))).arrayBuffer())
  : new Uint8Array();
check('core served packed as application/gzip, a WebAssembly module inside',
  wasm?.status === 200 && wasmType === 'application/gzip' && unpacked.length > 100000 &&
    [...unpacked.subarray(0, 4)].join() === '0,97,115,109',
  `${wasmName} ${wasm?.status} ${wasmType} ${unpacked.length} bytes unpacked`);
const dataName = (scriptText.match(/ravn-core\.data-[\w-]+\.wasm/) || [])[0];
const data = dataName ? await fetch(new URL(`assets/${dataName}`, location.href)) : null;
const dataBytes = data?.ok ? new Uint8Array(await data.arrayBuffer()) : new Uint8Array();
check('core data served whole, as stored: a module of its one section',
  data?.status === 200 && data.headers.get('content-type') === 'application/wasm' && dataBytes.length > 1000000 &&
    WebAssembly.validate(dataBytes) && new TextDecoder().decode(dataBytes.subarray(15, 24)) === 'ravn.data',
  `${dataName} ${data?.status} ${data?.headers.get('content-type')} ${dataBytes.length} bytes`);
const outside = await fetch('https://example.org/').then(() => 'loaded', () => 'blocked');
check('connection outside the policy blocked', outside === 'blocked');

// Links: a _blank https link goes to the system browser; the window stays.
const before = location.href;
const a = document.createElement('a');
a.href = 'https://example.org/ravn-window-test?x=1';
a.target = '_blank';
a.textContent = 'external';
document.body.append(a);
a.click();
const b = document.createElement('a');
b.href = 'https://example.org/ravn-window-test-shift';
document.body.append(b);
b.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, shiftKey: true, button: 0 }));
const handled = document.createElement('a');
handled.href = 'https://example.org/ravn-window-test-handled';
handled.target = '_blank';
handled.addEventListener('click', (e) => e.preventDefault());
document.body.append(handled);
handled.click();
await sleep(300);
location.href = 'https://example.org/navigated-away';
await sleep(700);
check('window stays on the app', location.href === before && !!drawn(), location.href);
const opened = await call('window.is_visible');
check('window still visible', opened.value === true);

// Leave the window maximised when asked to (the restart test uses it).
if (window.__ravnTestMaximize) {
  await call('window.toggle_maximize');
  for (let i = 0; i < 40; i++) {
    if ((await call('window.is_maximized')).value === true) break;
    await sleep(50);
  }
  check('window maximised', (await call('window.is_maximized')).value === true);
}
return { passed, failed, log };
