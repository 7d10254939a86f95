// Runs inside the real host's page (ravn-generator --test-script): the body of an async
// function that returns {passed, failed, log}. Types a code on the Morse screen and presses
// Save WAV: the runner types a path into the real save dialog, then decodes the written file
// with ravn-core morse_listen. Steps are told to the runner through "morse-step.txt" in
// Documents.
const step = (name) => call('fs.write_text_file', { path: 'morse-step.txt', text: name, baseDir: 'Document' });
const toasts = () => [...document.querySelectorAll('.toast')].map((t) => t.textContent);

await until(() => document.querySelector('#app nav.tabs'));
const tab = [...document.querySelectorAll('#app nav.tabs .tab')].find((t) => t.querySelector('.icon')?.textContent === '📡');
check('Morse screen in the menu', !!tab);
tab?.click();
const area = await until(() => document.querySelector('main textarea'));
area.value = 'CQ DE RAVN';
area.dispatchEvent(new Event('input', { bubbles: true }));
const save = [...document.querySelectorAll('main button')].find((b) => b.textContent === 'Save WAV');
check('Save WAV is on the screen', !!save);
await step('save');
save?.click();
await until(() => toasts().includes('Saved'), 20000);
check('saved through the dialog, with the toast', toasts().includes('Saved'), toasts().join(' | '));
await step('done');
return { passed, failed, log };
