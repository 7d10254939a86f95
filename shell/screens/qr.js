// QR codes for links, text, Wi‑Fi networks and contacts: the payload comes from the core,
// the drawing is the page's own (SVG on screen and in .svg files, a canvas for PNG).

import { LONG_TEXT_MAX } from '../config.js';
import { bool, text, oneOf, colour } from '../model/fields.js';
import { countGeneration } from '../model/records.js';
import { scheduleSave } from '../model/state.js';
import { qrMatrix, qrVcard, qrWifi } from '../platform/ops.js';
import { countText, translate } from '../texts.js';
import { debounced } from '../ui/debounce.js';
import { buildElement } from '../ui/element.js';
import { saveBinaryFile, saveTextFile } from '../ui/files.js';
import { buildForm, optionList, primaryButton } from '../ui/form.js';
import { contrastProblem, qrFileName, qrPngBlob, qrSvgText } from '../ui/qr-draw.js';
import { showToast } from '../ui/toast.js';
import { formOf } from './generate.js';

/** @typedef {import('../ui/qr-draw.js').QrMatrix} QrMatrix */

/** Typing pauses this long before the code is drawn again (ms). */
const REDRAW_DELAY_MS = 150;
const PNG_TYPE = { mime: 'image/png', filter: { name: 'PNG', extensions: ['png'] } };
const SVG_TYPE = { mime: 'image/svg+xml', filter: { name: 'SVG', extensions: ['svg'] } };

// The Wi‑Fi password: only here, in the page's memory. It is no member of the form record,
// so it is never saved, exported or backed up; it outlives switching tools and redrawing
// the screen, and a reload empties it.
let wifiPassword = '';

/** The last drawn matrix of the screen on display; null while nothing can be drawn. */
/** @type {QrMatrix | null} */
let current = null;

/** The form record of the screen. */
const form = () => formOf('qr');

/** The text to encode for the form as it is now, or null when there is nothing to encode. */
function payloadOf(/** @type {Record<string, any>} */ f) {
  if (f.kind === 'wifi') {
    const ssid = String(f.ssid ?? '').trim();
    return ssid ? qrWifi(ssid, wifiPassword, String(f.sec ?? 'WPA'), Boolean(f.hidden)) : null;
  }
  if (f.kind === 'contact') {
    const parts = ['name', 'phone', 'email', 'org', 'url'].map((k) => String(f[k] ?? ''));
    return parts.some((p) => p.trim() !== '') ? qrVcard(parts[0], parts[1], parts[2], parts[3], parts[4]) : null;
  }
  const text = String(f.text ?? '');
  return text.trim() ? text : null;
}

/**
 * Draws the code (or the message in its place) into the output block.
 * @param {HTMLElement} out
 */
function redraw(out) {
  const f = form();
  current = null;
  const payload = payloadOf(f);
  if (payload === null) {
    out.replaceChildren(buildElement('p', { class: 'muted' }, translate('qrEmpty')));
    return;
  }
  const answer = qrMatrix(payload, String(f.level ?? 'M'));
  if (answer.error || !answer.size) {
    out.replaceChildren(buildElement('p', { class: 'bad' }, translate('qrTooLong')));
    return;
  }
  current = { size: answer.size, rows: answer.rows };
  const box = buildElement('div', { class: 'qr-box' });
  // The SVG text is built from the matrix and two checked colours only; parsing it as an
  // image document keeps it out of the page's markup.
  const doc = new DOMParser().parseFromString(qrSvgText(current, f.fg, f.bg), 'image/svg+xml');
  const svg = document.importNode(doc.documentElement, true);
  svg.setAttribute('role', 'img');
  svg.setAttribute('aria-label', translate('tab_qr'));
  box.appendChild(svg);
  const problem = contrastProblem(f.fg, f.bg);
  out.replaceChildren(
    box,
    buildElement(
      'p',
      { class: 'muted small qr-size' },
      `${answer.size}×${answer.size} · ${countText('qrChars', payload.length)}`,
    ),
  );
  if (problem) {
    out.appendChild(
      buildElement('p', { class: 'muted small qr-warn' }, translate(problem === 'low' ? 'qrLowContrast' : 'qrInverted')),
    );
  }
}

/**
 * Tells how a save ended: the save dialog's "Saved", the phone's Files folder; a download,
 * the share sheet and a cancelled dialog speak for themselves.
 * @param {import('../ui/files.js').SaveOutcome} outcome
 */
function announce(outcome) {
  if (outcome === 'saved') showToast(translate('saved'));
  else if (outcome === 'documents') showToast(translate('savedFiles'));
}

/** Save PNG: saves the image and counts one generation, whatever the outcome. */
async function savePng() {
  if (!current) return;
  const f = form();
  try {
    const blob = await qrPngBlob(current, f.fg, f.bg);
    announce(await saveBinaryFile(qrFileName(new Date(), 'png'), blob, PNG_TYPE));
  } catch (e) {
    showToast(String(e instanceof Error ? e.message : e));
  }
  countGeneration('qr', 1);
}

async function saveSvg() {
  if (!current) return;
  const f = form();
  try {
    announce(await saveTextFile(qrFileName(new Date(), 'svg'), qrSvgText(current, f.fg, f.bg), SVG_TYPE));
  } catch (e) {
    showToast(String(e instanceof Error ? e.message : e));
  }
}

async function copyImage() {
  if (!current) return;
  const f = form();
  try {
    // The item takes the image while it is still being encoded, so the clipboard is asked
    // within the click (Safari refuses a later request).
    await navigator.clipboard.write([new ClipboardItem({ 'image/png': qrPngBlob(current, f.fg, f.bg) })]);
    showToast(translate('copied'));
  } catch {
    showToast(translate('copyImageFail'));
  }
}

/**
 * The field block of the current kind.
 * @param {HTMLElement} block
 * @param {() => void} later redraw after the typing pause
 * @param {() => void} now redraw at once
 */
function buildFields(block, later, now) {
  const f = form();
  let builtSec = f.sec;
  const rebuild = () => {
    buildFields(block, later, now);
    later();
  };
  if (f.kind === 'wifi') {
    const fields = buildForm(
      f,
      [
        { k: 'ssid', label: translate('wifiName'), ph: 'MyWiFi' },
        {
          k: 'sec',
          type: 'select',
          label: translate('wifiSec'),
          options: optionList(['WPA', 'WPA/WPA2/WPA3'], ['WEP', 'WEP'], ['nopass', translate('sec_nopass')]),
        },
        { k: 'hidden', type: 'check', label: translate('wifiHidden') },
      ],
      () => {
        if (f.sec !== builtSec) rebuild();
        else later();
      },
    );
    if (builtSec !== 'nopass') {
      const input = buildElement('input', {
        type: 'text',
        value: wifiPassword,
        autocomplete: 'off',
        oninput: (/** @type {Event} */ e) => {
          wifiPassword = /** @type {HTMLInputElement} */ (e.target).value;
          later();
        },
      });
      input.spellcheck = false;
      const pass = buildElement('label', { class: 'field' }, buildElement('span', null, translate('wifiPass')), input);
      fields.insertBefore(pass, fields.children[1] ?? null);
    }
    block.replaceChildren(fields, buildElement('p', { class: 'muted small' }, `🔒 ${translate('wifiNote')}`));
    return;
  }
  if (f.kind === 'contact') {
    block.replaceChildren(
      buildForm(
        f,
        [
          { k: 'name', label: translate('ctName'), ph: 'Olena Kovalenko' },
          { k: 'phone', label: translate('ctPhone'), ph: '+380…' },
          { k: 'email', label: translate('ctEmail'), ph: 'olena@example.com' },
          { k: 'org', label: translate('ctOrg') },
          { k: 'url', label: translate('ctUrl'), ph: 'https://' },
        ],
        later,
      ),
    );
    return;
  }
  block.replaceChildren(
    buildForm(f, [{ k: 'text', type: 'textarea', label: translate('qrText'), ph: 'https://example.com', wide: true }], later),
  );
}

/**
 * A colour input bound to the record; every input redraws at once.
 * @param {Record<string, any>} f
 * @param {'fg' | 'bg'} k
 * @param {string} label
 * @param {() => void} now
 */
function colourField(f, k, label, now) {
  return buildElement(
    'label',
    { class: 'field' },
    buildElement('span', null, label),
    buildElement('input', {
      type: 'color',
      value: f[k],
      oninput: (/** @type {Event} */ e) => {
        f[k] = /** @type {HTMLInputElement} */ (e.target).value;
        scheduleSave();
        now();
      },
    }),
  );
}

function view() {
  const f = form();
  const out = buildElement('div', { class: 'qr-out', 'aria-live': 'polite' });
  // The image buttons work on the drawn code: without one (nothing to encode, too long)
  // they are disabled, and the message in the code's place says why.
  const actions = [
    primaryButton(translate('savePng'), () => void savePng()),
    buildElement('button', { type: 'button', class: 'ghost', onclick: () => void copyImage() }, translate('copyImage')),
    buildElement('button', { type: 'button', class: 'ghost', onclick: () => void saveSvg() }, 'SVG'),
  ];
  const draw = () => {
    redraw(out);
    for (const button of actions) button.disabled = current === null;
  };
  const now = () => {
    later.cancel();
    draw();
  };
  const later = debounced(draw, REDRAW_DELAY_MS);
  const block = buildElement('div', { class: 'qr-fields' });

  const kindForm = buildForm(
    f,
    [
      {
        k: 'kind',
        type: 'select',
        label: translate('qrKind'),
        options: optionList(['text', translate('qk_text')], ['wifi', 'Wi‑Fi'], ['contact', translate('qk_contact')]),
      },
    ],
    () => {
      buildFields(block, later, now);
      now();
    },
  );
  const lookForm = buildForm(
    f,
    [
      {
        k: 'level',
        type: 'select',
        label: translate('qrLevel'),
        options: optionList(['L', 'L · 7%'], ['M', 'M · 15%'], ['Q', 'Q · 25%'], ['H', 'H · 30%']),
      },
    ],
    now,
  );
  lookForm.append(colourField(f, 'fg', translate('qrColor'), now), colourField(f, 'bg', translate('qrBg'), now));

  buildFields(block, later, now);
  draw();
  return [
    buildElement('p', { class: 'lead' }, translate('qrLead')),
    kindForm,
    block,
    lookForm,
    out,
    buildElement('div', { class: 'row' }, actions),
  ];
}

/** @type {import('./index.js').Screen} */
export default {
  key: 'qr',
  icon: '🔳',
  tallied: true,
  rules: {
    kind: oneOf('text', ['text', 'wifi', 'contact']), text: text('', LONG_TEXT_MAX), ssid: text(),
    sec: oneOf('WPA', ['WPA', 'WEP', 'nopass']),
    hidden: bool(false), name: text(), phone: text(), email: text(), org: text(), url: text(),
    level: oneOf('M', ['L', 'M', 'Q', 'H']), fg: colour('#000000'), bg: colour('#ffffff'),
  },
  view,
};
