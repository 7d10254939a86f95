// Runs inside the real host's page (ravn-generator --test-script): the body of an async
// function that returns {passed, failed, log}. Generates a recovery phrase on the wallet
// screen and copies it, then waits for the page's debounced save. The runner restarts the
// program and checks that the phrase never reached the settings store file; for that it
// reads the phrase from the "wallet-phrase" log line.

await until(() => document.querySelector('#app nav.tabs'));
const tab = [...document.querySelectorAll('#app nav.tabs .tab')].find((t) => t.querySelector('.icon')?.textContent === '🪙');
check('wallet screen in the menu', !!tab);
tab?.click();
const generate = await until(() => document.querySelector('main .wallet-part') && document.querySelector('main .primary'));
generate?.click();
const words = [...((await until(() => document.querySelector('main .secret ol.mnemonic'))) ?? { children: [] }).children].map(
  (li) => li.textContent,
);
check('a 12-word phrase is shown, blurred', words.length === 12 && document.querySelector('main .secret')?.className === 'secret blurred', String(words.length));
// The answer's row: Copy, then Clear.
const copy = document.querySelector('main .wallet-result .row button');
copy?.click();
const toast = await until(() => [...document.querySelectorAll('.toast')].find((t) => t.textContent.trim() !== ''));
check('copy answered with a toast', !!toast, toast?.textContent ?? 'none');
// The counter's save (300 ms debounce) has gone to the store when the press is counted there.
await sleep(1200);
log.push(`wallet-phrase ${words.join(' ')}`);
return { passed, failed, log };
