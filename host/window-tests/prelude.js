// Put in front of every page script of the window tests by tools/test-host (page_script):
// each script is the body of an async function that returns {passed, failed, log}, run
// inside the real host's page (--test-script). TEST_LABEL, written first by the runner,
// starts each of the script's result lines and names its requests to the host.
const log = [];
let passed = 0;
let failed = 0;
const check = (name, ok, detail = '') => {
  if (ok) passed++;
  else failed++;
  log.push(`${ok ? 'ok  ' : 'FAIL'} ${TEST_LABEL}${name}${detail ? ': ' + detail : ''}`);
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// fn's value once it is truthy, or its last value after `tries` looks 25 ms apart.
const until = async (fn, tries = 400) => {
  for (let i = 0; i < tries && !(await fn()); i++) await sleep(25);
  return fn();
};
// A request to the host's bridge. The page's own host module sends numbered requests and
// hears every answer too: these ids are text, so the two never meet.
let nextId = 0;
const call = (cmd, args = {}) =>
  new Promise((resolve) => {
    const id = `test ${TEST_LABEL}${++nextId}`;
    const onAnswer = (ev) => {
      if (ev.detail?.id !== id) return;
      window.removeEventListener('ravn-host', onAnswer);
      resolve(ev.detail);
    };
    window.addEventListener('ravn-host', onAnswer);
    window.webkit.messageHandlers.ravn.postMessage(JSON.stringify({ id, cmd, args }));
  });
// The text of the first toast that appears while or after `act` runs (or "no toast"); toasts
// already shown do not count. `act` may give a text instead, when it could not act.
const toastAfter = async (act) => {
  const shown = new Set(document.querySelectorAll('.toast'));
  const fresh = () => [...document.querySelectorAll('.toast')].find((t) => !shown.has(t));
  const refused = await act();
  if (refused) return refused;
  await until(fresh, 1200);
  return fresh()?.textContent ?? 'no toast';
};
// The record the page keeps in the settings store, once it satisfies `fn`; written to disk
// then, so the runner reads what the page holds.
const stored = async (fn) => {
  const handle = (await call('store.load', { path: 'ravn.json' })).value;
  let data = null;
  await until(async () => {
    const r = await call('store.get', { handle, key: 'data' });
    data = r.ok && r.value[0] ? r.value[1] : null;
    return data !== null && fn(data);
  }, 200);
  await call('store.save', { handle });
  return data;
};
// Tells the runner how far the script has come (it waits for a step before it answers a
// dialog or presses a key): the member "step" of the store file "test-steps.json" in the
// program's data folder, the one place the page writes without a dialog.
const step = async (name) => {
  const handle = (await call('store.load', { path: 'test-steps.json' })).value;
  await call('store.set', { handle, key: 'step', value: name });
  await call('store.save', { handle });
};
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
// The members (and settings) in which two records differ, for a failure's detail.
const differences = (a, b) => {
  const keys = (x, y) => [...new Set([...Object.keys(x ?? {}), ...Object.keys(y ?? {})])];
  return keys(a, b).flatMap((k) =>
    k === 'settings'
      ? keys(a?.settings, b?.settings).filter((s) => !same(a?.settings?.[s], b?.settings?.[s])).map((s) => `settings.${s}`)
      : same(a?.[k], b?.[k]) ? [] : [k],
  ).join(', ');
};
