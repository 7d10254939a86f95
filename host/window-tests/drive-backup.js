// Runs inside the window tests' program (ravn-generator-window-test --test-script): the body
// of an async function that returns {passed, failed, log}. The runner puts two constants in
// front of it: STANDIN, the address of the cloud service's stand-in
// (host/window-tests/google-standin.mjs), and PHASE, which part of the flow this run of the
// program plays:
//   "first"    Back up signs in through the system browser (the runner's stand-in browser
//              follows the authorization address and the redirect to the host's listener)
//              and creates the backup file; a second Back up replaces it.
//   "restart"  Back up refreshes the token from the secret service, without the browser;
//              Sign out, then Back up signs in through the browser again; Restore merges.
//   "failures" a forged state, a refused token request and a Drive error give their
//              messages as toasts.
// The buttons are pressed in the real window; what the stand-in saw is read from its
// control addresses through the program's own HTTP client.
// The stand-in's control: GET state, POST set/reset.
const standin = async (path, body) => {
  const r = await call('http.fetch', {
    url: `${STANDIN}/_standin/${path}`,
    method: body ? 'POST' : 'GET',
    headers: { 'Content-Type': 'application/json' },
    ...(body ? { body: JSON.stringify(body) } : {}),
  });
  if (!r.ok) throw new Error(`stand-in ${path}: ${r.error}`);
  return JSON.parse(r.value.body);
};
const button = (name) => [...document.querySelectorAll('main .drive button')].find((b) => b.textContent === name);
// Presses a button of the backup card once it is enabled and gives the toast that follows.
const press = (name) =>
  toastAfter(async () => {
    await until(() => button(name) && !button(name).disabled);
    const b = button(name);
    if (!b || b.disabled) return `no enabled button ${name}`;
    b.click();
  });

await until(() => document.querySelector('#app main.content:not([aria-busy])') && document.querySelector('#app nav.tabs'));
const tab = [...document.querySelectorAll('#app nav.tabs .tab')].find((t) => t.querySelector('.icon')?.textContent === '⚙️');
tab?.click();
await until(() => document.querySelector('main .drive'));
const missing = ['Back up', 'Restore', 'Sign out'].filter((n) => !button(n));
check('backup card with its three buttons', missing.length === 0, missing.length ? `missing ${missing.join(', ')}` : '');

if (PHASE === 'first') {
  await standin('reset', {});
  let toast = await press('Back up');
  let google = await standin('state');
  check('first Back up saved', toast === 'Saved', toast);
  check('signed in through the browser, then created the file',
    same(google.log, ['authorize', 'token authorization_code', 'find', 'create']) && google.authorizations === 1, google.log.join(', '));
  check('card shows the last backup', /Last backup:/.test(document.querySelector('main .drive')?.textContent ?? ''));
  toast = await press('Back up');
  google = await standin('state');
  check('second Back up saved', toast === 'Saved', toast);
  check('second Back up replaced the same file without the browser',
    same(google.log.slice(4), ['find', 'replace']) && google.authorizations === 1 && google.file?.id === 'f1', google.log.join(', '));
  const backup = JSON.stringify(google.file?.body ?? null);
  check('the backup is the record, without the refresh token',
    !!google.file?.body?.settings && google.refresh !== '' && !backup.includes(google.refresh) && !backup.includes('secret:'));
  const data = await stored((d) => typeof d.settings?.lastBackup === 'number');
  check('last backup time kept', typeof data?.settings?.lastBackup === 'number');
  check('stand-in saw nothing wrong', google.problems.length === 0, google.problems.join('; '));
  log.push(`refresh-token ${google.refresh}`);
}

if (PHASE === 'restart') {
  let google = await standin('state');
  const seen = google.log.length;
  let toast = await press('Back up');
  google = await standin('state');
  check('Back up after a restart saved', toast === 'Saved', toast);
  check('token refreshed from the secret service, no browser',
    same(google.log.slice(seen), ['token refresh_token', 'find', 'replace']) && google.authorizations === 1, google.log.slice(seen).join(', '));
  toast = await press('Sign out');
  check('Sign out', toast === 'Signed out', toast);
  const gone = await call('store.get', { handle: (await call('store.load', { path: 'ravn.json' })).value, key: 'secret:google_refresh' });
  check('signed out: no refresh token kept', gone.ok && gone.value[0] === false, JSON.stringify(gone));
  toast = await press('Back up');
  google = await standin('state');
  check('Back up after sign-out saved', toast === 'Saved', toast);
  check('signed in through the browser again', google.authorizations === 2 && google.log.includes('token authorization_code', seen), google.log.slice(seen).join(', '));

  await standin('set', { history: [{ id: 'from-drive', ts: 5, type: 'word', values: ['Drivo'] }] });
  toast = await press('Restore');
  check('Restore', toast === 'Restored', toast);
  const data = await stored((d) => d.history?.some((e) => e.id === 'from-drive'));
  check('restored history merged into the record', data?.history?.some((e) => e.id === 'from-drive'), JSON.stringify(data?.history));
  google = await standin('state');
  check('read the backup file', google.log[google.log.length - 1] === 'read', google.log.slice(-2).join(', '));
  check('stand-in saw nothing wrong', google.problems.length === 0, google.problems.join('; '));
  log.push(`refresh-token ${google.refresh}`);
}

if (PHASE === 'failures') {
  // A sign-in through the browser is needed for the first two: forget the stored token.
  check('Sign out', (await press('Sign out')) === 'Signed out');
  const before = await stored(() => true);
  await standin('set', { forgeState: true });
  let toast = await press('Back up');
  let google = await standin('state');
  check('a forged state is refused', toast === 'Error: state mismatch', toast);
  check('no token request after a forged state', google.log[google.log.length - 1] === 'authorize', google.log.slice(-2).join(', '));
  await standin('set', { forgeState: false, failToken: true });
  toast = await press('Back up');
  check('a refused token request', toast === 'Error: Bad code', toast);
  await standin('set', { failToken: false, failDrive: true });
  toast = await press('Restore');
  check('a Drive error', toast === 'Error: Drive 500: boom', toast);
  await standin('set', { failDrive: false });
  const after = await stored(() => true);
  check('failures left the record as it was', !!before && same(before, after), differences(before, after));
  google = await standin('state');
  check('stand-in saw nothing wrong', google.problems.length === 0, google.problems.join('; '));
  log.push(`refresh-token ${google.refresh}`);
}
return { passed, failed, log };
