// Runs inside the real host's page (ravn-generator --test-script): the body of an async
// function that returns {passed, failed, log}. On the Morse screen: the microphone opens
// only through Listen (the test mode's stand-in device), never for a page that did not ask
// nor for the camera; then Save WAV, where the runner types a path into the real save
// dialog and decodes the written file with ravn-core morse_listen. Steps are told to the
// runner with step() (prelude.js).
const toasts = () => [...document.querySelectorAll('.toast')].map((t) => t.textContent);

await until(() => document.querySelector('#app nav.tabs'));
const tab = [...document.querySelectorAll('#app nav.tabs .tab')].find((t) => t.querySelector('.icon')?.textContent === '📡');
check('Morse screen in the menu', !!tab);
tab?.click();
const area = await until(() => document.querySelector('main textarea'));
area.value = 'CQ DE RAVN';
area.dispatchEvent(new Event('input', { bubbles: true }));
/** The error name of a capture request, or "opened". @param {MediaStreamConstraints} constraints */
const capture = async (constraints) => {
  try {
    const stream = await navigator.mediaDevices.getUserMedia(constraints);
    for (const t of stream.getTracks()) t.stop();
    return 'opened';
  } catch (e) {
    return e instanceof Error ? e.name : String(e);
  }
};
check('the microphone is refused to a page that did not ask', (await capture({ audio: true })) === 'NotAllowedError');
await call('media.request_microphone', {});
check('the camera is refused even after the ask', (await capture({ video: true })) === 'NotAllowedError');
check('the ask was used up by the refused request', (await capture({ audio: true })) === 'NotAllowedError');
const listen = document.querySelector('main button.listen');
listen?.click();
const status = () => document.querySelector('main .morse-sound-status')?.textContent ?? '';
await until(() => listen?.getAttribute('aria-pressed') === 'true' && status().startsWith('Listening'), 3000);
await new Promise((resolve) => setTimeout(resolve, 1500));
check('Listen opens the microphone and keeps listening', listen?.getAttribute('aria-pressed') === 'true' && status().startsWith('Listening'), status());
listen?.click();
await until(() => listen?.getAttribute('aria-pressed') === 'false', 3000);
check('a second press stops listening', listen?.getAttribute('aria-pressed') === 'false', status());

const save = [...document.querySelectorAll('main button')].find((b) => b.textContent === 'Save WAV');
check('Save WAV is on the screen', !!save);
await step('save');
save?.click();
await until(() => toasts().includes('Saved'), 20000);
check('saved through the dialog, with the toast', toasts().includes('Saved'), toasts().join(' | '));
return { passed, failed, log };
