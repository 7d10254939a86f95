// What every generating screen ends with: result items shown as a list or a chip grid,
// copying, look-ups, strength badges, NATO lines, and the history and counters.

import * as host from './host.js';
import { trackEvent } from './analytics.js';
import {
  CHIP_COPIED_MS,
  COUNTED_TOOLS,
  DOMAINS_PATH,
  GOOGLE_SEARCH,
  MIN_HISTORY_KEEP,
  SITE_URL,
  STRENGTH_THRESHOLDS,
  TOOL_KEYS,
} from './config.js';
import { render } from './frame.js';
import { callText } from './generator.js';
import { appState, emptyStats, isDesktop, scheduleSave } from './state.js';
import { currentLanguage, formatNumber, translate } from './texts.js';
import { buildElement, showToast } from './ui.js';

/**
 * @typedef {{ value: string, bits?: number, note?: string }} ResultItem
 * @typedef {false | null | undefined | '' | 'google' | 'both'} LookupMode
 */

/** Set by a result's shield button; the password check takes it when it is next built. */
/** @type {string | null} */
export let checkPrefill = null;

/**
 * Returns the prefill and clears it (the check screen calls this once when built).
 * @returns {string | null}
 */
export function takeCheckPrefill() {
  const v = checkPrefill;
  checkPrefill = null;
  return v;
}

/** @param {string | null} value */
export function setCheckPrefill(value) {
  checkPrefill = value;
}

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
    if (withCyrillic) item.note = callText('read_as_cyrillic', value);
    return item;
  });
}

/**
 * Copies a text; the toast says whether it worked.
 * @param {string} text
 * @returns {Promise<boolean>}
 */
export async function copyText(text) {
  let ok = false;
  try {
    await navigator.clipboard.writeText(text);
    ok = true;
  } catch {
    ok = copyThroughSelection(text);
  }
  showToast(translate(ok ? 'copied' : 'copyFailed'));
  return ok;
}

/** The older way: select the text in a temporary text area and issue "copy". @param {string} text */
function copyThroughSelection(text) {
  const area = buildElement('textarea', { class: 'copy-buffer', readOnly: true, value: text });
  document.body.appendChild(area);
  let ok = false;
  try {
    area.select();
    ok = document.execCommand('copy');
  } catch {
    ok = false;
  }
  area.remove();
  return ok;
}

/**
 * Opens an address outside the page: the system browser on the desktop, a new tab with no
 * way back to this page on the website.
 * @param {string} url
 */
export function openExternal(url) {
  if (isDesktop) void host.opener.openUrl(url);
  else window.open(url, '_blank', 'noopener,noreferrer');
}

/**
 * The address of the domain-lookup page for a value, or null when the desktop build was
 * made without the maker's website address.
 * @param {string} value
 */
export function domainsUrl(value) {
  const fragment = `#q=${encodeURIComponent(value)}&lang=${currentLanguage()}`;
  if (isDesktop) return SITE_URL ? SITE_URL + DOMAINS_PATH + fragment : null;
  return new URL(`../domains/${fragment}`, document.baseURI).href;
}

/** @param {string} value */
export function googleUrl(value) {
  return `${GOOGLE_SEARCH}?q=${encodeURIComponent(`"${value}"`)}`;
}

/**
 * The look-up buttons for a value: "google" gives the Google button alone, any other truthy
 * mode both (Domains first).
 * @param {string} value
 * @param {LookupMode} [mode]
 * @returns {HTMLButtonElement[]}
 */
export function lookupButtons(value, mode = 'both') {
  if (!mode) return [];
  const google = buildElement(
    'button',
    {
      type: 'button',
      class: 'ghost small',
      title: translate('googleHint'),
      onclick: () => {
        trackEvent('google_open', {});
        openExternal(googleUrl(value));
      },
    },
    'Google',
  );
  if (mode === 'google') return [google];
  const url = domainsUrl(value);
  if (url === null) return [google];
  const domains = buildElement(
    'button',
    {
      type: 'button',
      class: 'ghost small',
      title: translate('domainsHint'),
      onclick: () => {
        trackEvent('domains_open', {});
        openExternal(url);
      },
    },
    `🌐 ${translate('domains')}`,
  );
  return [domains, google];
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
  const n = Math.round(bits);
  return buildElement(
    'span',
    { class: `strength s${level}`, title: `${n} bit` },
    `${translate(`lvl${level}`)} · ${n} bit`,
  );
}

/**
 * One NATO word per character of the text.
 * @param {string} text
 */
export function natoLine(text) {
  /** @type {{ word: string, kind: string }[]} */
  const items = JSON.parse(callText('nato_spell', text));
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
    const main = buildElement(
      'div',
      { class: 'result-main' },
      buildElement(
        'code',
        {
          class: 'value',
          title: translate(onPick ? 'clickPick' : 'clickCopy'),
          onclick: () => (onPick ? onPick(item.value) : void copyText(item.value)),
        },
        item.value,
      ),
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
              onclick: () => {
                if (spelled) {
                  spelled.remove();
                  spelled = null;
                } else {
                  spelled = natoLine(item.value);
                  top.after(spelled);
                }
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
              onclick: () => {
                checkPrefill = item.value;
                appState.settings.tab = 'check';
                scheduleSave();
                render();
              },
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
  if (items.length > 1 && lookup !== 'google') {
    list.appendChild(
      buildElement(
        'div',
        { class: 'row-end' },
        buildElement(
          'button',
          { type: 'button', class: 'ghost small', onclick: () => void copyText(items.map((i) => i.value).join('\n')) },
          translate('copyAll'),
        ),
      ),
    );
  }
  return list;
}

/**
 * A grid of chips; a click (or Enter / Space) copies the value.
 * @param {ResultItem[]} items
 * @param {LookupMode} [lookup]
 */
export function chipGrid(items, lookup = 'google') {
  const grid = buildElement('div', { class: 'chip-grid' });
  for (const item of items) {
    const chip = buildElement('div', { class: 'chip-item', title: translate('clickCopy'), role: 'button', tabindex: '0' });
    const copy = async () => {
      if (!(await copyText(item.value))) return;
      chip.classList.add('copied');
      setTimeout(() => chip.classList.remove('copied'), CHIP_COPIED_MS);
    };
    chip.addEventListener('click', () => void copy());
    chip.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' || e.key === ' ') {
        e.preventDefault();
        void copy();
      }
    });
    const buttons = lookupButtons(item.value, lookup);
    for (const b of buttons) {
      b.className = 'ghost mini';
      b.addEventListener('click', (e) => e.stopPropagation());
    }
    chip.append(
      buildElement('span', { class: 'v' }, item.value),
      item.note ? buildElement('span', { class: 'note', title: translate('readsAsCyr') }, item.note) : '',
      ...buttons,
    );
    grid.appendChild(chip);
  }
  return grid;
}

/**
 * Puts a batch at the front of history, keeping at most max(10, historyLimit) entries.
 * @param {string} type tool key
 * @param {string[]} values
 * @param {string} [note]
 */
export function addHistory(type, values, note) {
  if (!values || values.length === 0) return;
  /** @type {import('./state.js').HistoryEntry} */
  const entry = { id: crypto.randomUUID(), ts: Date.now(), type, values: [...values] };
  if (note !== undefined) entry.note = note;
  const history = appState.history;
  history.unshift(entry);
  const keep = Math.max(MIN_HISTORY_KEEP, Number(appState.settings.historyLimit) || 0);
  if (history.length > keep) history.length = keep;
  scheduleSave();
}

/**
 * Counts one generate action of a tool and its items.
 * @param {string} tool
 * @param {number} count
 */
export function countGeneration(tool, count) {
  const stats = appState.settings.stats;
  stats.gens[tool] = (Number(stats.gens[tool]) || 0) + 1;
  stats.items[tool] = (Number(stats.items[tool]) || 0) + count;
  scheduleSave();
  refreshSideStats();
  trackEvent('generate', { tab: tool, items: count });
}

/** @param {Record<string, unknown>} counts */
export function sumOf(counts) {
  return Object.values(counts).reduce((/** @type {number} */ s, v) => s + (Number(v) || 0), 0);
}

/** Replaces the statistics by fresh counters. */
export function resetStats() {
  appState.settings.stats = emptyStats();
  scheduleSave();
  refreshSideStats();
}

/** The tool being shown: the tab setting when it names a tool, else the first tool. */
export function currentTool() {
  const tab = appState.settings.tab;
  return TOOL_KEYS.includes(tab) ? tab : TOOL_KEYS[0];
}

/** Redraws the side counter and the title row's counter, where they exist. */
export function refreshSideStats() {
  const stats = appState.settings.stats;
  const side = document.getElementById('side-stats');
  if (side) {
    side.replaceChildren(
      buildElement('div', { class: 'num' }, formatNumber(sumOf(stats.items))),
      buildElement('div', null, translate('statItemsShort')),
      buildElement('div', { class: 'muted' }, `${formatNumber(sumOf(stats.gens))} ${translate('statGensShort')}`),
    );
  }
  const count = document.getElementById('tab-count');
  if (count) {
    const tool = currentTool();
    count.textContent = COUNTED_TOOLS.includes(tool)
      ? `${translate('inThisTab')}: ${formatNumber(Number(stats.items[tool]) || 0)}`
      : '';
  }
}
