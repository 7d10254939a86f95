// Appended to the page's host module (shell/platform/host.js, its exports made plain declarations)
// and run inside the real host: the module's API against the real bridge.
// The page's own copy of the module runs beside this one and numbers its requests from 1;
// both copies hear every answer, so this copy numbers its requests far above the page's.
nextId = 1_000_000;
const hlog = [];
let hpassed = 0;
let hfailed = 0;
const hcheck = (name, ok, detail = '') => {
  if (ok) hpassed++;
  else hfailed++;
  hlog.push(`${ok ? 'ok  ' : 'FAIL'} host.js ${name}${detail ? ': ' + detail : ''}`);
};
const failure = (p) => p.then((v) => `resolved ${JSON.stringify(v)}`, (e) => (e instanceof Error ? e.message : `not an Error: ${e}`));

connectHost(); // as the page's start-up does, before the first command
hcheck('isDesktopHost', isDesktopHost === true);
hcheck('invoke', (await invoke('app.version')) === '0.1.3');
const refusedText = await failure(invoke('dialog.message', { message: 'x' }));
hcheck('refusal rejects with the host text', /missing right dialog:allow-message/.test(refusedText), refusedText);

const handle = await store.load('module-test.json');
hcheck('store.get of an absent key', (await store.get(handle, 'nothing')) === undefined);
await store.set(handle, 'data', { v: 3, list: [1, 'два'] });
await store.set(handle, 'nullish', null);
const back = await store.get(handle, 'data');
hcheck('store.set/get', JSON.stringify(back) === '{"v":3,"list":[1,"два"]}', JSON.stringify(back));
hcheck('store keeps a null value apart from absence', (await store.get(handle, 'nullish')) === null);
hcheck('store.delete', (await store.delete(handle, 'nullish')) === true && (await store.delete(handle, 'nullish')) === false);
await store.save(handle);

// How far this script has come, for the runner: members of the store file test-steps.json.
const steps = await store.load('test-steps.json');
const step = async (name, extra = {}) => {
  for (const [key, value] of Object.entries({ ...extra, step: name })) await store.set(steps, key, value);
  await store.save(steps);
};

// No folder without a dialog: the runner has made the home folder the Documents folder.
for (const name of ['ravn-module-test.json', '.bashrc']) {
  const refused = await failure(fs.writeTextFile(name, 'written', { baseDir: 'Document' }));
  hcheck(`no Documents route for ${name}`, /base folder "Document" is outside the scope of fs:allow-write-text-file/.test(refused), refused);
}
const docs = await failure(fs.readTextFile('/etc/hostname'));
hcheck('fs outside the scope rejects', /outside the scope of fs:allow-read-text-file/.test(docs), docs);
const webkitFile = await failure(store.load('webkit/probe-target'));
hcheck('store.load refuses what is not a .json name in the data folder', /file name ending in \.json/.test(webkitFile), webkitFile);
await opener.openUrl('https://www.google.com/search?q=ravn');
const badOpen = await failure(opener.openUrl('file:///etc/passwd'));
hcheck('opener refuses a file address', /outside the scope/.test(badOpen), badOpen);
for (const mail of ['mailto:a@example.org?subject=x;attach=/etc/passwd', 'mailto:a@example.org?attach%00=/etc/passwd', 'mailto:a@example.org?+attach=/etc/passwd']) {
  const refused = await failure(opener.openUrl(mail));
  hcheck(`opener refuses ${mail}`, /asks the mail program for the field "attach"/.test(refused), refused);
}
const badFetch = await failure(http.fetch('https://www.googleapis.com.evil.test/drive/v3/files'));
hcheck('http.fetch refuses a look-alike host', /outside the scope of http:allow-fetch/.test(badFetch), badFetch);

// Sign-in listener: the runner connects to the port written here, like a browser would.
const redirect = new Promise((resolve) => {
  listen('oauth-redirect', (payload) => resolve(payload));
});
await new Promise((r) => setTimeout(r, 0));
const port = await oauthListen();
hcheck('oauthListen gives a port', Number.isInteger(port) && port > 0 && port < 65536, String(port));
await step('listening', { port });
const payload = await Promise.race([redirect, new Promise((r) => setTimeout(() => r('timeout'), 15000))]);
hcheck('oauth-redirect event carries the query', payload === 'code=4%2F0A&state=abc', String(payload));

// File dialogs: the runner picks a file in the real GTK dialog (a name full of pattern
// characters), then cancels a second one. Exactly the picked file becomes readable.
await step('open');
const picked = await dialog.open({ filters: [{ name: 'JSON', extensions: ['json'] }] });
hcheck('dialog.open returns the picked path', typeof picked === 'string' && picked.endsWith('/pick [me]*.json'), String(picked));
if (typeof picked === 'string') {
  const text = await failure(fs.readTextFile(picked));
  hcheck('picked file is readable', text === 'resolved "{\\"picked\\":1}"', text);
  const again = await failure(fs.readTextFile(picked));
  hcheck('once', /outside the scope of fs:allow-read-text-file/.test(again), again);
  const written = await failure(fs.writeTextFile(picked, 'over'));
  hcheck('an open dialog grants no writing', /outside the scope of fs:allow-write-text-file/.test(written), written);
  const sibling = await failure(fs.readTextFile(picked.replace('pick [me]*.json', 'pick me.json')));
  hcheck('its neighbour is not', /outside the scope/.test(sibling), sibling);
}
await step('cancel');
const cancelled = await dialog.save({ defaultPath: 'ravn-export.json', filters: [{ name: 'JSON', extensions: ['json'] }] });
hcheck('cancelled dialog gives null', cancelled === null, String(cancelled));

return { passed: hpassed, failed: hfailed, log: hlog };
