// Runs inside the real host's page (ravn-generator --test-script): the body of an async
// function that returns {passed, failed, log}. The dark theme as the desktop window's web
// view (WebKitGTK) draws it: placeholders read as examples (the secondary text colour, in
// italics, not the colour of typed text), and the current menu entry's subtitle keeps 4.5:1
// on the accent colour, from the colours and opacity the web view resolves. The screen then
// stays for a moment so the runner can take a picture of the window.

await until(() => document.querySelector('#app main.content:not([aria-busy])'));
const rgb = (css) => (css.match(/[\d.]+/g) ?? []).slice(0, 4).map(Number);
const luminance = ([r, g, b]) =>
  [r, g, b]
    .map((v) => v / 255)
    .map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4))
    .reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
const ratio = (a, b) => {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
};
// A colour drawn at an opacity over a background, as the eye gets it.
const over = (fg, alpha, bg) => fg.slice(0, 3).map((c, i) => c * alpha + bg[i] * (1 - alpha));

// The theme setting, as a user sets it.
[...document.querySelectorAll('#app nav.tabs .tab')].find((t) => t.querySelector('.icon')?.textContent === '⚙️')?.click();
const theme = await until(() => [...document.querySelectorAll('main select')].find((s) => [...s.options].some((o) => o.value === 'dark')));
theme.value = 'dark';
theme.dispatchEvent(new Event('change', { bubbles: true }));
await until(() => document.documentElement.dataset.theme === 'dark');
// The password screen in random mode: two fields with placeholders.
[...document.querySelectorAll('#app nav.tabs .tab')].find((t) => t.querySelector('.icon')?.textContent === '🔑')?.click();
const mode = await until(() => document.querySelector('main select'));
mode.value = 'random';
mode.dispatchEvent(new Event('change', { bubbles: true }));
const symbols = await until(() => document.querySelector('main input[placeholder="!@#$%^&*-_=+?"]'));
check('the symbol field shows its placeholder', !!symbols);
const length = document.querySelector('main input[type="number"][min="4"]');
/** Logs where an element's text is drawn, for the runner. */
const rect = (name, el, pad = 0) => {
  const r = el.getBoundingClientRect();
  const x = Math.round(r.left + pad);
  const y = Math.round(r.top + pad / 2);
  log.push(`rect ${name} ${x} ${y} ${Math.round(r.width - 2 * pad)} ${Math.round(r.height - pad)}`);
};
if (symbols && length) {
  // The text inside a field, clear of its border.
  rect('placeholder', symbols, 8);
  rect('typed', length, 8);
}
const active = document.querySelector('#app nav.tabs .tab.active');
const sub = active?.querySelector('.sub');
if (active && sub) {
  const style = getComputedStyle(sub);
  const background = rgb(getComputedStyle(active).backgroundColor);
  const drawn = over(rgb(style.color), Number(style.opacity) * (rgb(style.color)[3] ?? 1), background);
  const r = ratio(drawn, background);
  check('the current menu entry\'s subtitle keeps 4.5:1 on the accent colour', r >= 4.5, r.toFixed(2));
  rect('subtitle', sub);
} else {
  check('the menu has a current entry with a subtitle', false);
}
log.push('ready for the picture');
await sleep(Number(typeof HOLD_MS === 'number' ? HOLD_MS : 0));
return { passed, failed, log };
