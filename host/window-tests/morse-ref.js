// Runs inside the real host's page (ravn-generator --test-script): the body of an async
// function that returns {passed, failed, log}. Plays a short Morse code through the web
// view's real audio output and copies a reference card. The web view lets only a real user
// action start audio and write the clipboard, so the script puts the focus on the control
// and tells the runner (step(), prelude.js) to press Enter through the X server. The copied
// word is logged as "clip ref <word>" and stays on the clipboard for a moment, so that the
// runner, which watches the system clipboard, can check it arrived.
const errors = [];
window.addEventListener('error', (e) => errors.push(String(e.message)));
window.addEventListener('unhandledrejection', (e) => errors.push(String(e.reason)));
const open = (symbol) =>
  [...document.querySelectorAll('#app nav.tabs .tab')].find((t) => t.querySelector('.icon')?.textContent === symbol)?.click();

// Every audio context the page makes is the real one, watched: its states in order.
const states = [];
const Real = window.AudioContext;
window.AudioContext = class extends Real {
  constructor(...args) {
    super(...args);
    states.push(this.state);
    this.addEventListener('statechange', () => states.push(this.state));
  }
};

await until(() => document.querySelector('#app nav.tabs'));
open('📡');
const area = await until(() => document.querySelector('main textarea.mono-big'));
area.value = 'E E';
area.dispatchEvent(new Event('input', { bubbles: true }));
check('Morse screen encodes', document.querySelector('main .morse-out')?.textContent === '. / .');
const play = document.querySelector('main button.play');
play?.focus();
await step('play');
const started = await until(() => play?.getAttribute('aria-pressed') === 'true', 400);
check('Enter on Play starts the sound', started, play?.getAttribute('aria-label') ?? 'no button');
// "E E" at 15 words per minute lasts 0.1 s + 16 units of 0.08 s.
const ended = await until(() => play?.getAttribute('aria-pressed') === 'false', 400);
await until(() => states.at(-1) === 'closed', 200);
// The button holds both labels (one hidden, so its width stays): its name is the one shown.
check('the sound ends by itself and the button reads Play again', ended && play?.getAttribute('aria-label') === 'Play', play?.getAttribute('aria-label') ?? '');
check('the audio context ran and was closed', states.includes('running') && states.at(-1) === 'closed', states.join(' > '));
check('no error while playing', errors.length === 0, errors.join(' | '));

open('📖');
const card = await until(() => document.querySelector('main .ref-grid .ref-card'));
for (const t of document.querySelectorAll('.toast')) t.remove();
card?.focus();
await step('copy');
const toast = await until(() => [...document.querySelectorAll('.toast')].find((t) => t.textContent.trim() !== ''));
check('Enter on a reference card copies its word', toast?.textContent === 'Copied', toast?.textContent ?? 'no toast');
/** @type {HTMLElement | null} */ (document.activeElement)?.blur();
log.push(`clip ref ${card?.querySelector('.ref-word')?.textContent ?? ''}`);
// The runner samples the clipboard every 100 ms.
await sleep(1500);
await step('done');
return { passed, failed, log };
