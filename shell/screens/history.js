// The history screen: the statistics card, then every stored batch with a type filter,
// a search field, per-entry copy and delete, and "Clear history".

import { HISTORY_SHOWN } from '../config.js';
import { clearHistory, clearPasswords, deleteHistory, historyNote, resetStats, sumOf } from '../model/records.js';
import { appState } from '../model/state.js';
import { historyTools, passwordTools, statsTools } from '../model/tools.js';
import { countText, formatDateTime, formatNumber, translate } from '../texts.js';
import { copyText } from '../ui/copy.js';
import { buildElement, keyButton } from '../ui/element.js';
import { confirmButton } from '../ui/form.js';
import { showToast } from '../ui/toast.js';
import { icon } from '../ui/icons.js';

/** @typedef {import('../model/record.js').HistoryEntry} HistoryEntry */

/**
 * The entries that pass the type filter and the search text, newest first, at most 300.
 * @param {HistoryEntry[]} history
 * @param {string} type "all" or a tool key
 * @param {string} search matched case-insensitively in the values and the note
 */
export function filterHistory(history, type, search) {
  const needle = search.toLowerCase();
  /** @type {HistoryEntry[]} */
  const shown = [];
  for (const entry of history) {
    if (shown.length >= HISTORY_SHOWN) break;
    if (type !== 'all' && entry.type !== type) continue;
    if (
      needle &&
      !entry.values.some((v) => String(v).toLowerCase().includes(needle)) &&
      !(typeof entry.note === 'string' && entry.note.toLowerCase().includes(needle)) &&
      !historyNote(entry).toLowerCase().includes(needle)
    ) {
      continue;
    }
    shown.push(entry);
  }
  return shown;
}

/**
 * The rows of the statistics table: every tool that counts (the per-tool counter set, then
 * the tools counted only in the totals), then "Other" for counters of keys this build has no
 * tool for, so that the rows add up to the total.
 * @param {import('../model/record.js').Stats} stats
 * @returns {[string, number, number][]} title, generations, items
 */
export function statsRows(stats) {
  const keys = statsTools();
  /** @param {Record<string, unknown>} counts @param {string} key */
  const count = (counts, key) => Number(counts[key]) || 0;
  /** @type {[string, number, number][]} */
  const rows = keys.map((key) => [translate(`tab_${key}`), count(stats.gens, key), count(stats.items, key)]);
  const others = [...new Set([...Object.keys(stats.gens), ...Object.keys(stats.items)])].filter((k) => !keys.includes(k));
  if (others.length > 0) {
    const sum = (/** @type {Record<string, unknown>} */ counts) => others.reduce((n, k) => n + count(counts, k), 0);
    const [gens, items] = [sum(stats.gens), sum(stats.items)];
    if (gens !== 0 || items !== 0) rows.push([translate('statOther'), gens, items]);
  }
  return rows;
}

function statsCard() {
  const stats = appState.settings.stats;
  const card = buildElement(
    'div',
    { class: 'card stats' },
    buildElement('h3', null, `📊 ${translate('statsTitle')}`),
    buildElement(
      'table',
      { class: 'scenarios' },
      buildElement(
        'thead',
        null,
        buildElement('tr', null, buildElement('th'), buildElement('th', null, translate('statGens')), buildElement('th', null, translate('statItems'))),
      ),
      buildElement(
        'tbody',
        null,
        statsRows(stats).map(([title, gens, items]) =>
          buildElement(
            'tr',
            null,
            buildElement('td', null, title),
            buildElement('td', null, formatNumber(gens)),
            buildElement('td', null, formatNumber(items)),
          ),
        ),
        buildElement(
          'tr',
          { class: 'total' },
          buildElement('td', null, translate('statTotal')),
          buildElement('td', null, formatNumber(sumOf(stats.gens))),
          buildElement('td', null, formatNumber(sumOf(stats.items))),
        ),
      ),
    ),
    buildElement(
      'div',
      { class: 'row' },
      buildElement('span', { class: 'muted since' }, `${translate('statSince')} ${formatDateTime(stats.since)}`),
      confirmButton(translate('statReset'), 'ghost small', () => {
        resetStats();
        card.replaceWith(statsCard());
      }),
    ),
  );
  return card;
}

/** The history screen builder. */
function historyScreen() {
  let type = 'all';
  let search = '';
  const list = buildElement('div', { class: 'history' });
  const total = buildElement('span', { class: 'muted count' });

  const redraw = () => {
    total.textContent = countText('historyCount', appState.history.length);
    clearPass.style.display = appState.history.some((e) => passwords.has(e.type)) ? '' : 'none';
    const shown = filterHistory(appState.history, type, search);
    if (shown.length === 0) {
      list.replaceChildren(buildElement('p', { class: 'muted' }, translate('historyEmpty')));
      return;
    }
    list.replaceChildren(...shown.map(entryBlock));
  };

  /**
   * One entry's block. Whatever the entry holds, the screen is drawn: an entry that cannot
   * be drawn (stored records are repaired when read, so none should) is left out.
   * @param {HistoryEntry} entry
   */
  const entryBlock = (entry) => {
    try {
      return drawEntry(entry);
    } catch (e) {
      console.warn('history entry not drawn', e);
      return '';
    }
  };

  /** @param {HistoryEntry} entry */
  const drawEntry = (entry) => {
    const when = new Date(entry.ts);
    const valid = !Number.isNaN(when.getTime());
    const note = historyNote(entry);
    return buildElement(
      'div',
      { class: 'h-entry' },
      buildElement(
        'div',
        { class: 'h-head' },
        buildElement('span', { class: `badge ${entry.type}` }, translate(`tab_${entry.type}`)),
        valid ? buildElement('time', { dateTime: when.toISOString() }, formatDateTime(entry.ts)) : null,
        note ? buildElement('span', { class: 'muted note', title: note }, note) : null,
        buildElement(
          'button',
          {
            type: 'button',
            class: 'ghost small icon-button',
            title: translate('copyAll'),
            'aria-label': translate('copyAll'),
            onclick: () => void copyText(entry.values.join('\n')),
          },
          icon('copy'),
        ),
        buildElement(
          'button',
          {
            type: 'button',
            class: 'ghost small del icon-button',
            title: translate('delete'),
            'aria-label': translate('delete'),
            onclick: () => {
              deleteHistory(entry.id);
              redraw();
            },
          },
          icon('close'),
        ),
      ),
      buildElement(
        'div',
        { class: 'chips' },
        entry.values.map((v) =>
          keyButton(
            buildElement('code', { class: 'chip', title: translate('clickCopy'), onclick: () => void copyText(String(v)) }, String(v)),
            () => void copyText(String(v)),
          ),
        ),
      ),
    );
  };

  const filter = buildElement(
    'select',
    {
      class: 'type-filter',
      'aria-label': translate('type'),
      onchange: (/** @type {Event} */ e) => {
        type = /** @type {HTMLSelectElement} */ (e.target).value;
        redraw();
      },
    },
    buildElement('option', { value: 'all' }, translate('all')),
    historyTools().map((key) => buildElement('option', { value: key }, translate(`tab_${key}`))),
  );
  const searchField = buildElement('input', {
    type: 'search',
    class: 'search',
    placeholder: translate('search'),
    'aria-label': translate('search'),
    oninput: (/** @type {Event} */ e) => {
      search = /** @type {HTMLInputElement} */ (e.target).value;
      redraw();
    },
  });
  const clear = confirmButton(translate('clearHistory'), 'ghost', () => {
    clearHistory();
    redraw();
  });
  const passwords = new Set(passwordTools());
  const clearPass = confirmButton(translate('clearPasswords'), 'ghost', () => {
    const removed = clearPasswords();
    redraw();
    if (removed > 0) showToast(countText('passwordsCleared', removed));
  });
  clearPass.title = translate('clearPasswordsHint');

  redraw();
  return [statsCard(), buildElement('div', { class: 'row' }, filter, searchField, total, clearPass, clear), list];
}

/** @type {import('./index.js').Screen} */
export default {
  key: 'history',
  icon: '🕘',
  view: historyScreen,
};
