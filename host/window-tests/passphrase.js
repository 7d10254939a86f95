// Runs inside the real host's page (ravn-generator --test-script): the body of an async
// function that returns {passed, failed, log}. Turns "Save passwords to history" off on the
// settings screen, then on the password screen switches to passphrases, generates and copies
// the first one. The web view lets only a real user action write the clipboard, so the
// script puts the focus on the copy control and waits for the Enter key that the runner keeps
// pressing through the X server (xdotool). The passphrase is logged as "passphrase <value>":
// the runner checks that it reached the system clipboard and never the settings file.

await until(() => document.querySelector('#app nav.tabs'));
const tabOf = (symbol) => [...document.querySelectorAll('#app nav.tabs .tab')].find((t) => t.querySelector('.icon')?.textContent === symbol);

tabOf('⚙️')?.click();
const save = await until(() =>
  [...document.querySelectorAll('main label.check')].find((l) => l.textContent === 'Save passwords to history')?.querySelector('input'),
);
check('the savePasswords switch is on the settings screen', !!save);
if (save && save.checked) save.click();
check('savePasswords is off', save?.checked === false);

tabOf('🔑')?.click();
const mode = await until(() => document.querySelector('main .pass-results') && document.querySelector('main select'));
check('password screen open', !!mode);
if (mode) {
  mode.value = 'passphrase';
  mode.dispatchEvent(new Event('change', { bubbles: true }));
}
const line = await until(() => document.querySelector('main .pp-strength'));
check('the passphrase line says Strong before generating', line?.textContent === '≈ 78 bits · Strong', line?.textContent ?? 'none');
document.querySelector('main .primary')?.click();
const value = await until(() => document.querySelector('main .results .result .value'));
const text = value?.textContent ?? '';
check('a passphrase of six words is shown', text.split('-').length >= 6, text);
const badge = value?.closest('.result')?.querySelector('.strength')?.textContent;
check('its badge says Strong', badge === 'Strong · 78 bits', badge ?? 'none');
for (const t of document.querySelectorAll('.toast')) t.remove();
/** @type {HTMLElement | null} */ (value?.closest('.result')?.querySelector('.actions button:last-child') ?? null)?.focus();
const toast = await until(() => [...document.querySelectorAll('.toast')].find((t) => t.textContent.trim() !== ''));
check('the Enter key on Copy copies it', toast?.textContent === 'Copied', toast?.textContent ?? 'no toast');
/** @type {HTMLElement | null} */ (document.activeElement)?.blur();
log.push(`passphrase ${text}`);
// The runner samples the clipboard every 100 ms; the page's save is debounced by 300 ms.
await sleep(1500);
return { passed, failed, log };
