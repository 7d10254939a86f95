// The form builder with its shared fields, and the main and confirm buttons.

import { CONFIRM_MS } from '../config.js';
import { entryValue, int } from '../model/fields.js';
import { rulesOfRecord, scheduleSave } from '../model/state.js';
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
 * A form bound to a record: every change stores the value in record[field.k], schedules a
 * save and then calls onChange. Check boxes gather below the other fields. A number field
 * takes its range from the record's rules (a tool's form or the settings; else from the
 * field's min and max) and keeps a whole number within it; a text field is cut to its rule's
 * length, the length a stored copy is read to.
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

  const rules = rulesOfRecord(record);
  for (const f of fields) {
    const rule = rules && Object.hasOwn(rules, f.k) ? rules[f.k] : null;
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
      const range = rule?.kind === 'int' ? rule : int(f.min ?? 0, f.min ?? -Number.MAX_SAFE_INTEGER, f.max ?? Number.MAX_SAFE_INTEGER);
      control = buildElement('input', {
        type: 'number',
        min: range.min,
        max: range.max,
        value: record[f.k] === undefined || record[f.k] === null ? '' : String(record[f.k]),
        inputmode: 'numeric',
        onchange: (/** @type {Event} */ e) => {
          const input = /** @type {HTMLInputElement} */ (e.target);
          const v = entryValue(range, input.value);
          input.value = String(v);
          store(f.k, v);
        },
      });
    } else if (f.type === 'textarea') {
      control = buildElement('textarea', {
        rows: 3,
        maxLength: rule?.kind === 'text' ? rule.max : null,
        placeholder: f.ph ?? '',
        value: record[f.k] ?? '',
        oninput: (/** @type {Event} */ e) => store(f.k, /** @type {HTMLTextAreaElement} */ (e.target).value),
      });
    } else {
      control = buildElement('input', {
        type: 'text',
        maxLength: rule?.kind === 'text' ? rule.max : null,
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
