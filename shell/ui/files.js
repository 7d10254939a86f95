// Files the user saves or picks: the save and open dialogs and the file service on the
// desktop build, a download link and a file input in a browser, and the share sheet of the
// desktop host on a phone or tablet.

import { isDesktop, isMobile } from '../platform/build.js';
import * as host from '../platform/host.js';
import { translate } from '../texts.js';
import { buildElement } from './element.js';

/** How long a download's object address is kept before it is released. */
const RELEASE_MS = 1000;

/**
 * Offers a blob as a download with the given file name (website build).
 * @param {Blob} blob
 * @param {string} name
 */
export function downloadBlob(blob, name) {
  const url = URL.createObjectURL(blob);
  const link = buildElement('a', { href: url, download: name, hidden: true });
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), RELEASE_MS);
}

/** @typedef {'saved' | 'documents' | 'shared' | 'downloaded' | 'cancelled'} SaveOutcome */
/** @typedef {{ mime: string, filter: { name: string, extensions: string[] } }} FileType */

/**
 * Saves a text file by the route that fits the build. Resolves to "saved" (desktop dialog),
 * "documents" (written to the Documents folder on a phone or tablet), "shared",
 * "downloaded" (browser) or "cancelled". A failed write rejects with its error.
 * @param {string} name suggested file name
 * @param {string} text
 * @param {FileType} type
 * @returns {Promise<SaveOutcome>}
 */
export function saveTextFile(name, text, type) {
  return saveBy(name, new Blob([text], { type: type.mime }), type, (path, options) =>
    host.fs.writeTextFile(path, text, options),
  );
}

/**
 * Saves a binary file (an image) by the same routes as saveTextFile.
 * @param {string} name suggested file name
 * @param {Blob} blob
 * @param {FileType} type
 * @returns {Promise<SaveOutcome>}
 */
export function saveBinaryFile(name, blob, type) {
  return saveBy(name, blob, type, async (path, options) => host.fs.writeFile(path, await base64Of(blob), options));
}

/**
 * The bytes of a blob in base64: the bridge to the host carries text only.
 * @param {Blob} blob
 */
export async function base64Of(blob) {
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let s = '';
  // In slices, so the argument list of fromCharCode stays small.
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(s);
}

/**
 * The words of a desktop file dialog in the interface's language: its title and main button
 * (`key`) and its cancel button.
 * @param {'fileSave' | 'fileOpen'} key
 */
function dialogLabels(key) {
  return { title: translate(key), accept: translate(key), cancel: translate('cancel') };
}

/**
 * @param {string} name
 * @param {Blob} blob the contents, for the share sheet and the download
 * @param {FileType} type
 * @param {(path: string, options?: { baseDir?: 'Document' }) => Promise<void>} write through the host's file service
 * @returns {Promise<SaveOutcome>}
 */
async function saveBy(name, blob, type, write) {
  if (isDesktop && isMobile) {
    const file = new File([blob], name, { type: type.mime });
    if (navigator.canShare?.({ files: [file] })) {
      try {
        await navigator.share({ files: [file], title: name });
        return 'shared';
      } catch (e) {
        if (e instanceof DOMException && e.name === 'AbortError') return 'cancelled';
      }
    }
    await write(name, { baseDir: 'Document' });
    return 'documents';
  }
  if (isDesktop) {
    const path = await host.dialog.save({ defaultPath: name, filters: [type.filter], ...dialogLabels('fileSave') });
    if (path === null) return 'cancelled';
    await write(path);
    return 'saved';
  }
  downloadBlob(blob, name);
  return 'downloaded';
}

/**
 * Lets the user pick one text file and resolves to its text, or null when cancelled: the
 * open dialog on a desktop computer, a file input elsewhere.
 * @param {{ accept: string, filter: { name: string, extensions: string[] } }} type
 * @returns {Promise<string | null>}
 */
export async function pickTextFile(type) {
  if (isDesktop && !isMobile) {
    const path = await host.dialog.open({ filters: [type.filter], ...dialogLabels('fileOpen') });
    return path === null ? null : host.fs.readTextFile(path);
  }
  const file = await pickFile(type.accept);
  return file === null ? null : file.text();
}

/**
 * Lets the user pick one file through the page's own file input (the browser's picker, or
 * the desktop program's file chooser) and resolves to it, or to null when cancelled. The
 * page reads the file itself; nothing passes through the host's file service.
 * @param {string} accept the input's accept list ("audio/*,.wav")
 * @returns {Promise<File | null>}
 */
export function pickFile(accept) {
  return new Promise((resolve) => {
    const input = buildElement('input', { type: 'file', accept, hidden: true });
    input.addEventListener('change', () => {
      const file = input.files?.[0];
      input.remove();
      resolve(file ?? null);
    });
    // A closed picker fires "cancel" in current browsers; older ones leave the promise open,
    // which is harmless: nothing waits on it but the one action that asked.
    input.addEventListener('cancel', () => {
      input.remove();
      resolve(null);
    });
    document.body.appendChild(input);
    input.click();
  });
}
