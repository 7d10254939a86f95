// The form builder with its shared fields, and the main and confirm buttons.

import { CONFIRM_MS } from '../config.js';
import { scheduleSave } from '../model/state.js';
import { translate } from '../texts.js';
import { buildElement } from './element.js';

/**
 * @typedef {[string | number, string]} Option
 * @typedef {{
 *   k: string, type?: string, label: string, options?: Option[], min?: number, max?: number,
 *   ph?: string, wide?: boolean
 * }} Field
 */

/**
 * Value-and-label pairs for a select field.
 * @param {...Option} pairs
 * @returns {Option[]}
 */
export function optionList(...pairs) {
  return pairs;
}

/** @returns {Field} */
export function filterField() {
  return { k: 'filter', type: 'check', label: translate('filterRude') };
}

/**
 * The letters field; "no_cyr" is offered unless allowNoCyr is false.
 * @param {boolean} [allowNoCyr]
 * @returns {Field}
 */
export function scriptField(allowNoCyr = true) {
  /** @type {Option[]} */
  const options = [['any', translate('sc_any')]];
  if (allowNoCyr) options.push(['no_cyr', translate('sc_no_cyr')]);
  options.push(['cyr_look', translate('sc_cyr_look')]);
  return { k: 'script', type: 'select', label: translate('scriptLabel'), options };
}

/** @returns {Field} */
export function noRepeatField() {
  return { k: 'no_repeat', type: 'check', label: translate('noRepeat') };
}

/**
 * The hint under a letters field, or null when there is nothing to say.
 * @param {string} script
 * @param {string} [extra]
 */
export function scriptHint(script, extra = '') {
  if (script !== 'no_cyr' && script !== 'cyr_look' && !extra) return null;
  const base = script === 'no_cyr' ? translate('hint_no_cyr') : script === 'cyr_look' ? translate('hint_cyr_look') : '';
  const text = extra ? (base ? `${base} ${extra}` : extra) : base;
  return buildElement('p', { class: 'muted small hint' }, text);
}

/**
 * Clamps a committed number entry: empty or non-numeric gives min; others are clamped to
 * the range, never rounded.
 * @param {string} raw
 * @param {number | undefined} min
 * @param {number | undefined} max
 */
export function clampEntry(raw, min, max) {
  const n = raw.trim() === '' ? NaN : Number(raw);
  if (!Number.isFinite(n)) return min ?? 0;
  let v = n;
  if (min !== undefined && v < min) v = min;
  if (max !== undefined && v > max) v = max;
  return v;
}

/**
 * A form bound to a record: every change stores the value in record[field.k], schedules a
 * save and then calls onChange. Check boxes gather below the other fields.
 * @param {Record<string, any>} record
 * @param {Field[]} fields
 * @param {() => void} [onChange]
 */
export function buildForm(record, fields, onChange) {
  const form = buildElement('div', { class: 'form' });
  const checks = buildElement('div', { class: 'checks' });
  /** @param {unknown} value @param {string} k */
  const store = (k, value) => {
    record[k] = value;
    scheduleSave();
    if (onChange) onChange();
  };

  for (const f of fields) {
    if (f.type === 'check') {
      checks.appendChild(
        buildElement(
          'label',
          { class: 'check' },
          buildElement('input', {
            type: 'checkbox',
            checked: Boolean(record[f.k]),
            onchange: (/** @type {Event} */ e) => store(f.k, /** @type {HTMLInputElement} */ (e.target).checked),
          }),
          buildElement('span', null, f.label),
        ),
      );
      continue;
    }
    /** @type {HTMLElement} */
    let control;
    if (f.type === 'select') {
      const options = f.options ?? [];
      const current = String(record[f.k]);
      const numeric = options.length > 0 && typeof options[0][0] === 'number';
      control = buildElement(
        'select',
        {
          onchange: (/** @type {Event} */ e) => {
            const v = /** @type {HTMLSelectElement} */ (e.target).value;
            store(f.k, numeric ? Number(v) : v);
          },
        },
        options.map(([value, label]) =>
          buildElement('option', { value: String(value), selected: String(value) === current }, label),
        ),
      );
    } else if (f.type === 'number') {
      control = buildElement('input', {
        type: 'number',
        min: f.min,
        max: f.max,
        value: record[f.k] === undefined || record[f.k] === null ? '' : String(record[f.k]),
        inputmode: 'numeric',
        onchange: (/** @type {Event} */ e) => {
          const input = /** @type {HTMLInputElement} */ (e.target);
          const v = clampEntry(input.value, f.min, f.max);
          input.value = String(v);
          store(f.k, v);
        },
      });
    } else if (f.type === 'textarea') {
      control = buildElement('textarea', {
        rows: 3,
        placeholder: f.ph ?? '',
        value: record[f.k] ?? '',
        oninput: (/** @type {Event} */ e) => store(f.k, /** @type {HTMLTextAreaElement} */ (e.target).value),
      });
    } else {
      control = buildElement('input', {
        type: 'text',
        placeholder: f.ph ?? '',
        value: record[f.k] ?? '',
        autocomplete: 'off',
        oninput: (/** @type {Event} */ e) => store(f.k, /** @type {HTMLInputElement} */ (e.target).value),
      });
      // A false attribute value is skipped by the builder, so spell checking is switched off here.
      control.spellcheck = false;
    }
    form.appendChild(
      buildElement(
        'label',
        { class: f.wide ? 'field wide' : 'field' },
        buildElement('span', { title: f.label }, f.label),
        control,
      ),
    );
  }
  if (checks.childNodes.length > 0) form.appendChild(checks);
  return form;
}

/**
 * The screen's main button; Ctrl+Enter presses the first one in the main area.
 * @param {string} label
 * @param {(e: Event) => void} onClick
 */
export function primaryButton(label, onClick) {
  return buildElement('button', { type: 'button', class: 'primary', onclick: onClick }, label);
}

/**
 * A two-press button: the first press arms it ("Sure?", red) for 3 s; every press while
 * armed runs the action.
 * @param {string} label
 * @param {string} cls
 * @param {() => void} action
 */
export function confirmButton(label, cls, action) {
  let armed = false;
  const button = buildElement('button', { type: 'button', class: cls }, label);
  button.addEventListener('click', () => {
    if (armed) {
      action();
      return;
    }
    armed = true;
    button.textContent = translate('sure');
    button.classList.add('danger');
    setTimeout(() => {
      armed = false;
      button.textContent = label;
      button.classList.remove('danger');
    }, CONFIRM_MS);
  });
  return button;
}
