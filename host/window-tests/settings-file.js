// Runs inside the real host's page (--test-script): the body of an async function that
// returns {passed, failed, log}. Export and import of the settings screen through the real
// GTK dialogs: the runner types a path into the save dialog (export), then into two open
// dialogs: the exported file (it imports and says "Restored") and a JSON file that is no
// export (refused, the record unchanged). Steps are told to the runner with step()
// (prelude.js).
const button = (name) => [...document.querySelectorAll('main button')].find((b) => b.textContent === name);
// Presses a button after telling the runner the step, and gives the toast that follows: the
// runner answers the dialog in between.
const press = (name, stepName) =>
  toastAfter(async () => {
    await step(stepName);
    const b = button(name);
    if (!b) return `no button ${name}`;
    b.click();
  });

await until(() => document.querySelector('#app main.content:not([aria-busy])') && document.querySelector('#app nav.tabs'));
[...document.querySelectorAll('#app nav.tabs .tab')].find((t) => t.querySelector('.icon')?.textContent === '⚙️')?.click();
await until(() => button('Export to file'));

// A history limit of its own, so that a record wiped back to defaults shows.
const limitField = document.querySelector('main input[type="number"]');
if (limitField) {
  limitField.value = '321';
  limitField.dispatchEvent(new Event('change', { bubbles: true }));
}
const exported = await stored((d) => d.settings?.historyLimit === 321);
check('history limit set before the export', exported?.settings?.historyLimit === 321, String(exported?.settings?.historyLimit));
let toast = await press('Export to file', 'export');
check('export saved through the dialog', toast === 'Saved', toast);

// A setting changed after the export: the import takes the file's settings back.
const themeSelect = () => [...document.querySelectorAll('main select')].find((s) => [...s.options].some((o) => o.value === 'dark'));
const theme = themeSelect();
const other = exported?.settings?.theme === 'dark' ? 'light' : 'dark';
if (theme) {
  theme.value = other;
  theme.dispatchEvent(new Event('change', { bubbles: true }));
}
const changed = await stored((d) => d.settings?.theme === other);
check('theme changed after the export', changed?.settings?.theme === other, String(changed?.settings?.theme));

toast = await press('Import from file', 'import');
check('import of the export says Restored', toast === 'Restored', toast);
const imported = await stored((d) => d.settings?.theme === exported?.settings?.theme);
check('import took the file\'s settings back', imported?.settings?.theme === exported?.settings?.theme,
  `${exported?.settings?.theme} -> ${imported?.settings?.theme}`);
check('importing the same history again leaves it as it was', imported && same(imported.history, exported?.history),
  `${exported?.history?.length} -> ${imported?.history?.length}`);

await until(() => button('Import from file') && !button('Import from file').disabled);
toast = await press('Import from file', 'refuse');
check('a JSON file that is no export is refused', toast === 'This file is not a Ravn Generator export. Nothing was changed.', toast);
// A change saved after the refusal carries any change the refused file might have made.
const select = themeSelect();
if (select) {
  select.value = other;
  select.dispatchEvent(new Event('change', { bubbles: true }));
}
const after = await stored((d) => d.settings?.theme === other);
const back = after && { ...after, settings: { ...after.settings, theme: imported?.settings?.theme } };
check('the refused file changed nothing', !!after && same(back, imported), differences(back, imported));
check('the record still holds its history', (after?.history?.length ?? 0) > 0, String(after?.history?.length));
await step('done');
return { passed, failed, log };
