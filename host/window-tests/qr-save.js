// Runs inside the real host's page (ravn-generator --test-script): the body of an async
// function that returns {passed, failed, log}. Draws a QR code and presses Save PNG twice:
// the runner types a path into the real save dialog the first time and cancels it the
// second. The runner then decodes the written file and checks that nothing else was written.
// Steps are told to the runner with step() (prelude.js).
// Save PNG counts one item once its save has ended, saved or cancelled: the side counter.
const counted = () => Number(document.querySelector('.side-stats .num')?.textContent ?? NaN);
const toasts = () => [...document.querySelectorAll('.toast')].map((t) => t.textContent);

await until(() => document.querySelector('#app nav.tabs'));
const tab = [...document.querySelectorAll('#app nav.tabs .tab')].find((t) => t.querySelector('.icon')?.textContent === '🔳');
check('QR screen in the menu', !!tab);
tab?.click();
const area = await until(() => document.querySelector('main textarea'));
area.value = 'HELLO window';
area.dispatchEvent(new Event('input', { bubbles: true }));
const size = await until(() => document.querySelector('main .qr-size'));
check('code drawn', size?.textContent === '21×21 · 12 characters', size?.textContent ?? 'none');

const save = document.querySelector('main .primary');
check('Save PNG is the main button', save?.textContent === 'Save PNG', save?.textContent ?? 'none');
await step('save');
save?.click();
const before = counted();
await until(() => counted() === before + 1, 1200);
check('saved through the dialog, with the toast, and counted', toasts().includes('Saved') && counted() === before + 1, `${toasts().join(' | ')}; ${before} -> ${counted()}`);

await until(() => toasts().length === 0); // the first toast has gone
await step('cancel');
save?.click();
await until(() => counted() === before + 2, 1200);
check('a cancelled save is counted too', counted() === before + 2, String(counted()));
check('cancel shows no toast', toasts().length === 0, toasts().join(' | '));
return { passed, failed, log };
