// The result widgets every generating screen ends with: result items shown as a list or a
// chip grid, strength badges and NATO lines.

import { CHIP_COPIED_MS, STRENGTH_THRESHOLDS } from '../config.js';
import { openTool } from '../model/navigation.js';
import { natoSpell, readAsCyrillic } from '../platform/ops.js';
import { countText, translate } from '../texts.js';
import { copyText, lookupButtons } from './copy.js';
import { buildElement, keyButton } from './element.js';

/** @typedef {import('./copy.js').LookupMode} LookupMode */
/** @typedef {{ value: string, bits?: number, note?: string }} ResultItem */

/**
 * Result items for values; bits by index, and the Cyrillic reading when asked for.
 * @param {string[]} values
 * @param {boolean} [withCyrillic]
 * @param {number[]} [bits]
 * @returns {ResultItem[]}
 */
export function toResultItems(values, withCyrillic = false, bits) {
  return values.map((value, i) => {
    /** @type {ResultItem} */
    const item = { value };
    if (bits && typeof bits[i] === 'number') item.bits = bits[i];
    if (withCyrillic) item.note = readAsCyrillic(value);
    return item;
  });
}

/**
 * Strength level 0 to 4 from unrounded bits.
 * @param {number} bits
 */
export function strengthLevel(bits) {
  const i = STRENGTH_THRESHOLDS.findIndex((t) => bits < t);
  return i === -1 ? STRENGTH_THRESHOLDS.length : i;
}

/** @param {number} bits */
export function strengthBadge(bits) {
  const level = strengthLevel(bits);
  const n = countText('bits', Math.round(bits));
  return buildElement('span', { class: `strength s${level}`, title: n }, `${translate(`lvl${level}`)} · ${n}`);
}

/**
 * One NATO word per character of the text.
 * @param {string} text
 */
export function natoLine(text) {
  const items = natoSpell(text);
  return buildElement(
    'div',
    { class: 'nato-line' },
    items.map((it) => buildElement('span', { class: `nato ${it.kind}` }, it.word)),
  );
}

/**
 * The vertical result list.
 * @param {ResultItem[]} items
 * @param {boolean} [nato] a NATO button per item
 * @param {((value: string) => void) | null} [onPick] clicking a value picks it instead of copying
 * @param {LookupMode} [lookup]
 */
export function resultList(items, nato = false, onPick = null, lookup = false) {
  const list = buildElement('div', { class: 'results' });
  for (const item of items) {
    const top = buildElement('div', { class: 'result-top' });
    const block = buildElement('div', { class: 'result' }, top);
    const value = buildElement(
      'code',
      {
        class: 'value',
        title: translate(onPick ? 'clickPick' : 'clickCopy'),
        onclick: () => (onPick ? onPick(item.value) : void copyText(item.value)),
      },
      item.value,
    );
    // Picking has no button of its own, so the value itself is one for the keyboard (copying
    // has the Copy button beside it).
    if (onPick) keyButton(value, () => onPick(item.value));
    const main = buildElement(
      'div',
      { class: 'result-main' },
      value,
      typeof item.bits === 'number' ? strengthBadge(item.bits) : null,
      item.note
        ? buildElement('span', { class: 'reads-as', title: translate('readsAsCyr') }, `${translate('cyrShort')}: ${item.note}`)
        : null,
    );
    /** @type {HTMLElement | null} */
    let spelled = null;
    const actions = buildElement(
      'div',
      { class: 'actions' },
      nato
        ? buildElement(
            'button',
            {
              type: 'button',
              class: 'ghost small',
              title: translate('natoSpell'),
              // A toggle: screen readers hear whether the spelled line below is open.
              'aria-expanded': 'false',
              onclick: (/** @type {MouseEvent} */ e) => {
                if (spelled) {
                  spelled.remove();
                  spelled = null;
                } else {
                  spelled = natoLine(item.value);
                  top.after(spelled);
                }
                /** @type {HTMLElement} */ (e.currentTarget).setAttribute('aria-expanded', spelled ? 'true' : 'false');
              },
            },
            'NATO',
          )
        : null,
      typeof item.bits === 'number'
        ? buildElement(
            'button',
            {
              type: 'button',
              class: 'ghost small',
              title: translate('tab_check'),
              'aria-label': translate('tab_check'),
              onclick: () => openTool('check', { prefill: item.value }),
            },
            '🛡',
          )
        : null,
      lookup ? lookupButtons(item.value, lookup) : null,
      buildElement(
        'button',
        { type: 'button', class: 'ghost small', onclick: () => void copyText(item.value) },
        translate('copy'),
      ),
    );
    top.append(main, actions);
    list.appendChild(block);
  }
  if (lookup !== 'google') {
    const copyAll = copyAllRow(items.map((i) => i.value));
    if (copyAll) list.appendChild(copyAll);
  }
  return list;
}

/**
 * The right-aligned "Copy all" row under a batch: copies the values in the given order, one
 * per line. Null for fewer than two values (one value has its own copy action).
 * @param {string[]} values
 * @returns {HTMLDivElement | null}
 */
export function copyAllRow(values) {
  if (values.length < 2) return null;
  return buildElement(
    'div',
    { class: 'row-end' },
    buildElement(
      'button',
      { type: 'button', class: 'ghost small', onclick: () => void copyText(values.join('\n')) },
      translate('copyAll'),
    ),
  );
}

/**
 * A grid of chips; a click anywhere on a chip (or Enter / Space on its value) copies the
 * value. The value is the chip's button rather than the whole chip, because the chip also
 * holds the look-up buttons and a button must not contain other buttons.
 * @param {ResultItem[]} items
 * @param {LookupMode} [lookup]
 */
export function chipGrid(items, lookup = 'google') {
  const grid = buildElement('div', { class: 'chip-grid' });
  for (const item of items) {
    const chip = buildElement('div', { class: 'chip-item', title: translate('clickCopy') });
    const copy = async () => {
      if (!(await copyText(item.value))) return;
      chip.classList.add('copied');
      setTimeout(() => chip.classList.remove('copied'), CHIP_COPIED_MS);
    };
    chip.addEventListener('click', () => void copy());
    const value = keyButton(buildElement('span', { class: 'v' }, item.value), () => void copy());
    const buttons = lookupButtons(item.value, lookup);
    for (const b of buttons) {
      b.className = 'ghost mini';
      b.addEventListener('click', (e) => e.stopPropagation());
    }
    chip.append(
      value,
      item.note ? buildElement('span', { class: 'note', title: translate('readsAsCyr') }, item.note) : '',
      ...buttons,
    );
    grid.appendChild(chip);
  }
  return grid;
}

/**
 * Chip grids under group headings: one heading ("title · count") and one grid per group that
 * has values, groups in the given order, values in result order within a group. A group the
 * order does not name follows the named ones, so no value is ever dropped.
 * @param {{ value: string, group: string }[]} results
 * @param {readonly string[]} order
 * @param {(group: string) => string} titleOf
 * @param {LookupMode} [lookup]
 * @returns {HTMLElement[]}
 */
export function groupedChipGrid(results, order, titleOf, lookup = 'google') {
  /** @type {Map<string, string[]>} */
  const byGroup = new Map(order.map((g) => [g, []]));
  for (const r of results) {
    const list = byGroup.get(r.group);
    if (list) list.push(r.value);
    else byGroup.set(r.group, [r.value]);
  }
  /** @type {HTMLElement[]} */
  const out = [];
  for (const [group, values] of byGroup) {
    if (values.length === 0) continue;
    out.push(
      buildElement('h3', { class: 'group-title' }, `${titleOf(group)} · ${values.length}`),
      chipGrid(toResultItems(values), lookup),
    );
  }
  return out;
}
