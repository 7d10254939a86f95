// The history screen: the statistics card, then every stored batch with a type filter,
// a search field, per-entry copy and delete, and "Clear history".

import { HISTORY_SHOWN } from '../config.js';
import { clearHistory, deleteHistory, resetStats, sumOf } from '../model/records.js';
import { appState } from '../model/state.js';
import { countedTools, historyTools } from '../model/tools.js';
import { countText, formatDateTime, formatNumber, translate } from '../texts.js';
import { copyText } from '../ui/copy.js';
import { buildElement, keyButton } from '../ui/element.js';
import { confirmButton } from '../ui/form.js';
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
      !(typeof entry.note === 'string' && entry.note.toLowerCase().includes(needle))
    ) {
      continue;
    }
    shown.push(entry);
  }
  return shown;
}

function statsCard() {
  const stats = appState.settings.stats;
  /** @param {Record<string, unknown>} counts @param {string} key */
  const count = (counts, key) => formatNumber(Number(counts[key]) || 0);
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
        countedTools().map((key) =>
          buildElement(
            'tr',
            null,
            buildElement('td', null, translate(`tab_${key}`)),
            buildElement('td', null, count(stats.gens, key)),
            buildElement('td', null, count(stats.items, key)),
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
    const shown = filterHistory(appState.history, type, search);
    if (shown.length === 0) {
      list.replaceChildren(buildElement('p', { class: 'muted' }, translate('historyEmpty')));
      return;
    }
    list.replaceChildren(...shown.map(entryBlock));
  };

  /** @param {HistoryEntry} entry */
  const entryBlock = (entry) =>
    buildElement(
      'div',
      { class: 'h-entry' },
      buildElement(
        'div',
        { class: 'h-head' },
        buildElement('span', { class: `badge ${entry.type}` }, translate(`tab_${entry.type}`)),
        buildElement('time', { dateTime: new Date(entry.ts).toISOString() }, formatDateTime(entry.ts)),
        typeof entry.note === 'string' && entry.note ? buildElement('span', { class: 'muted note', title: entry.note }, entry.note) : null,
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

  redraw();
  return [statsCard(), buildElement('div', { class: 'row' }, filter, searchField, total, clear), list];
}

/** @type {import('./index.js').Screen} */
export default {
  key: 'history',
  icon: '🕘',
  view: historyScreen,
};
