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
