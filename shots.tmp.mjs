import { chromium } from 'playwright-core';
import { serveWebsite } from './shell/tests/browser.js';
const site = await serveWebsite();
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
const now = Date.UTC(2026, 11, 14, 9, 30);
const history = [
  { id: 'a1', ts: now, type: 'pass', values: ['KindSpace#88', 'QuietWood$1999', 'SilentDust42'], note: 'Readable words', noteKey: 'pm_readable' },
  { id: 'a2', ts: now - 60000, type: 'rand', values: ['Olena', 'Taras', 'Ivan', 'Marta'], note: 'Shuffle a list' },
  { id: 'a3', ts: now - 120000, type: 'word', values: ['482915', '003817'], note: '6 · Digits only' },
  { id: 'a4', ts: now - 180000, type: 'nick', values: ['LunaSky', 'SkyLuna'], note: 'luna, sky' },
];
const stats = { gens: { nick: 3, pass: 5, qr: 2, rand: 4, word: 1 }, items: { nick: 72, pass: 40, qr: 2, rand: 31, word: 10 }, since: now - 86400000 };
for (const lang of ['en', 'uk', 'ru']) for (const theme of ['light', 'dark']) for (const [wname, width] of [['wide', 1280], ['narrow', 360]]) for (const tab of ['history', 'settings']) {
  const context = await browser.newContext({ locale: 'en-GB', viewport: { width, height: 900 }, colorScheme: theme });
  await context.addInitScript(([text]) => { if (!localStorage.getItem('seeded')) { localStorage.setItem('ravn-generator', text); localStorage.setItem('seeded', '1'); } },
    [JSON.stringify({ v: 1, settings: { lang, theme, tab }, history, watch: [] , x: 0}).replace('"x":0', '"x":0')]);
  await context.addInitScript(([s]) => { const r = JSON.parse(localStorage.getItem('ravn-generator')); r.settings.stats = s; localStorage.setItem('ravn-generator', JSON.stringify(r)); }, [stats]);
  const page = await context.newPage();
  await page.goto(`${site.url}${tab}/`);
  await page.locator('#app main.content:not([aria-busy])').waitFor({ state: 'attached' });
  await page.waitForTimeout(300);
  await page.screenshot({ path: `/tmp/state-shots/${tab}-${lang}-${theme}-${wname}.png`, fullPage: true });
  await context.close();
}
await browser.close();
await site.close();
