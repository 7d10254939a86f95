// Runs inside the real host's page (ravn-generator --test-script): the body of an async
// function that returns {passed, failed, log}. Opens the nickname, word and brand screens in
// turn, generates, and copies the first result. The web view lets only a real user action
// write the clipboard, so the script puts the focus on the result's copy control and waits
// for the Enter key that the runner keeps pressing through the X server (xdotool); between
// copies nothing has the focus, so those presses do nothing. Each copied value is logged as
// "clip <tool> <value>" and stays on the clipboard for a moment, so that the runner, which
// watches the system clipboard meanwhile, can check that it arrived there.

await until(() => document.querySelector('#app nav.tabs'));
// [menu icon, tool, the screen's results block, the first result's value, its copy control]
const screens = [
  ['🎮', 'nick', '.nick-results', 'main .chip-item .v', (v) => v],
  ['🔤', 'word', '.word-results', 'main .result .value', (v) => v.closest('.result')?.querySelector('.actions button:last-child')],
  ['🏢', 'brand', '.brand-results', 'main .chip-item .v', (v) => v],
];
for (const [symbol, tool, block, first, copyControl] of screens) {
  const tab = [...document.querySelectorAll('#app nav.tabs .tab')].find((t) => t.querySelector('.icon')?.textContent === symbol);
  check(`${tool} screen in the menu`, !!tab);
  tab?.click();
  const generate = await until(() => document.querySelector(`main ${block}`) && document.querySelector('main .primary'));
  for (const t of document.querySelectorAll('.toast')) t.remove();
  generate?.click();
  const value = await until(() => document.querySelector(first));
  check(`${tool}: a press shows results`, !!value && value.textContent.trim() !== '', value?.textContent ?? 'none');
  if (!value) continue;
  const control = copyControl(value);
  control?.focus();
  const toast = await until(() => [...document.querySelectorAll('.toast')].find((t) => t.textContent.trim() !== ''));
  check(`${tool}: the Enter key on the result copies it`, toast?.textContent === 'Copied', toast?.textContent ?? 'no toast');
  /** @type {HTMLElement | null} */ (document.activeElement)?.blur();
  log.push(`clip ${tool} ${value.textContent}`);
  // The runner samples the clipboard every 100 ms.
  await sleep(1500);
}
return { passed, failed, log };
