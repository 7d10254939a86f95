// The settings screen: the interface settings, the cloud backup card and the file card
// (export, import, reset), and the version line.

import { LANGUAGES } from '../config.js';
import { driveAvailable, driveSignOut, downloadBackup, uploadBackup } from '../model/drive.js';
import { requestRender } from '../model/navigation.js';
import { appState, scheduleSave } from '../model/state.js';
import { exportFileName, exportText, isStateRecord, mergeImported, resetSettings } from '../model/transfer.js';
import { isDesktop } from '../platform/build.js';
import { coreVersion } from '../platform/ops.js';
import { countText, formatDateTime, translate } from '../texts.js';
import { buildElement } from '../ui/element.js';
import { pickTextFile, saveTextFile } from '../ui/files.js';
import { buildForm, confirmButton } from '../ui/form.js';
import { showToast } from '../ui/toast.js';

const JSON_FILE = { mime: 'application/json', accept: 'application/json,.json', filter: { name: 'JSON', extensions: ['json'] } };

/**
 * Writes the export file; the toast says where it went (none for a browser download).
 * @param {{ passwords?: boolean }} [options] passwords: false leaves the password batches out
 */
export async function exportState(options = {}) {
  const result = await saveTextFile(exportFileName(), exportText(appState, options), JSON_FILE);
  if (result === 'saved') showToast(translate('saved'));
  else if (result === 'documents') showToast(translate('savedFiles'));
}

/**
 * The toast of a merged file: "Restored" with the count of damaged history entries, or why
 * the file could not be kept.
 * @param {import('../model/transfer.js').MergeOutcome | null} outcome
 */
function mergeMessage(outcome) {
  if (outcome === null) return translate('importNotState');
  if (!outcome.kept) return translate('importNotKept');
  const restored = translate('restored');
  return outcome.damaged > 0 ? `${restored}. ${countText('historyDamaged', outcome.damaged)}` : restored;
}

/**
 * Lets the user pick an export file and merges it. A file that is not JSON or no state
 * record is refused and changes nothing; the toast says so in the interface's language
 * (the parser's own message is English and says nothing to the user).
 */
export async function importState() {
  const text = await pickTextFile(JSON_FILE);
  if (text === null) return;
  /** @type {unknown} */
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    // The parser's message quotes the file, which may hold passwords: it is not logged.
    console.warn('import: not JSON');
    showToast(translate('importNotState'));
    return;
  }
  showToast(mergeMessage(isStateRecord(value) ? await mergeImported(value) : null));
}

/**
 * Runs an action of a button: disabled while it runs, a failure as a toast.
 * @param {HTMLButtonElement} button
 * @param {() => Promise<void>} action
 * @param {(e: unknown) => string} message
 */
async function busy(button, action, message) {
  button.disabled = true;
  try {
    await action();
  } catch (e) {
    showToast(message(e));
  } finally {
    button.disabled = false;
  }
}

/** Stops a cloud action before it starts (and before any sign-in window) while offline. */
function offlineStop() {
  if (navigator.onLine === false) throw new Error('offline');
}

/**
 * Whether a cloud action failed for want of a network: the browser's fetch rejects with a
 * TypeError when no answer came at all, the sign-in with a NetworkError when its script could
 * not be loaded.
 * @param {unknown} e
 */
const isNetworkFailure = (e) => e instanceof TypeError || (e instanceof Error && e.name === 'NetworkError');

/** @param {unknown} e */
const errorText = (e) => String(e instanceof Error ? e.message : e);

function settingsCard() {
  const form = buildForm(
    appState.settings,
    [
      { k: 'lang', type: 'select', label: translate('language'), options: LANGUAGES.map(([code, name]) => [code, name]) },
      {
        k: 'theme',
        type: 'select',
        label: translate('theme'),
        options: [
          ['auto', translate('th_auto')],
          ['light', translate('th_light')],
          ['dark', translate('th_dark')],
        ],
      },
      { k: 'historyLimit', type: 'number', label: translate('historyLimit') },
      { k: 'savePasswords', type: 'check', label: translate('savePasswords') },
    ],
    requestRender,
  );
  return buildElement(
    'section',
    { class: 'card' },
    form,
    buildElement('p', { class: 'muted small' }, translate(isDesktop ? 'storageApp' : 'storageWeb')),
  );
}

/** The cloud backup card; none in a build that has no Google client to offer it with. */
function driveCard() {
  if (!driveAvailable()) return null;
  const card = buildElement('section', { class: 'card drive' });
  const heading = buildElement('h3', null, 'Google Drive');
  const failure = (/** @type {unknown} */ e) =>
    navigator.onLine === false || isNetworkFailure(e) ? translate('driveOffline') : `${translate('error')}: ${errorText(e)}`;
  const backup = buildElement('button', { type: 'button', class: 'primary' }, translate('driveBackup'));
  backup.addEventListener('click', () =>
    busy(
      backup,
      async () => {
        offlineStop();
        await uploadBackup(appState);
        appState.settings.lastBackup = Date.now();
        scheduleSave();
        card.replaceWith(driveCard() ?? '');
        showToast(translate('saved'));
      },
      failure,
    ),
  );
  const restore = buildElement('button', { type: 'button', class: 'ghost' }, translate('driveRestore'));
  restore.addEventListener('click', () =>
    busy(
      restore,
      async () => {
        offlineStop();
        const value = await downloadBackup();
        if (value === null) showToast(translate('driveEmpty'));
        else showToast(mergeMessage(await mergeImported(value)));
      },
      failure,
    ),
  );
  const signOut = buildElement('button', { type: 'button', class: 'ghost' }, translate('signOut'));
  signOut.addEventListener('click', () =>
    busy(
      signOut,
      async () => {
        await driveSignOut();
        showToast(translate('signedOut'));
      },
      failure,
    ),
  );
  const last = appState.settings.lastBackup;
  card.append(
    heading,
    buildElement('p', { class: 'muted' }, translate('driveInfo')),
    buildElement('div', { class: 'row' }, backup, restore, signOut),
  );
  if (typeof last === 'number') {
    card.append(buildElement('p', { class: 'muted small' }, `${translate('lastBackup')}: ${formatDateTime(last)}`));
  }
  return card;
}

function fileCard() {
  // Passwords stay out of an export unless the user asks for them (the screen forgets the
  // choice: every export starts without them).
  const choice = { noPasswords: true };
  const exportButton = buildElement('button', { type: 'button', class: 'ghost' }, translate('export'));
  exportButton.addEventListener('click', () =>
    busy(exportButton, () => exportState({ passwords: !choice.noPasswords }), errorText),
  );
  const importButton = buildElement('button', { type: 'button', class: 'ghost' }, translate('import'));
  importButton.addEventListener('click', () => busy(importButton, importState, errorText));
  return buildElement(
    'section',
    { class: 'card' },
    buildElement('h3', null, translate('file')),
    buildForm(choice, [{ k: 'noPasswords', type: 'check', label: translate('exportNoPasswords') }]),
    buildElement('div', { class: 'row' }, exportButton, importButton, confirmButton(translate('reset'), 'ghost', resetSettings)),
  );
}

function settingsScreen() {
  return [
    settingsCard(),
    driveCard(),
    fileCard(),
    buildElement('p', { class: 'muted small version' }, `Ravn Generator ${coreVersion()} · ${translate(isDesktop ? 'buildDesktop' : 'buildWeb')}`),
  ];
}

/** @type {import('./index.js').Screen} */
export default {
  key: 'settings',
  icon: '⚙️',
  aliases: ['setting'],
  view: settingsScreen,
};
