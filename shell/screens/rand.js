// Fair random draws: numbers, dice, coins, winners, shuffles and teams. The draws come from
// the system's cryptographic generator (model/draws.js); this screen only wires the form,
// the displays, the counters and history.

import { LONG_TEXT_MAX } from '../config.js';
import { int, bool, text, oneOf } from '../model/fields.js';
import { DIE_FACES, dealTeams, drawNumbers, parseList, rollDice, shuffled, tossCoins } from '../model/draws.js';
import { addHistory, countGeneration } from '../model/records.js';
import { translate } from '../texts.js';
import { copyText } from '../ui/copy.js';
import { buildElement } from '../ui/element.js';
import { buildForm, optionList, primaryButton } from '../ui/form.js';
import { formOf } from './generate.js';

/** @typedef {import('../ui/form.js').Field} Field */

const form = () => formOf('rand');

/** @param {string} mode @returns {Field[]} */
function fieldsOf(mode) {
  if (mode === 'dice') {
    return [
      { k: 'dice', type: 'number', label: translate('rDice') },
      {
        k: 'sides',
        type: 'select',
        label: translate('rSides'),
        options: optionList([4, 'D4'], [6, 'D6'], [8, 'D8'], [10, 'D10'], [12, 'D12'], [20, 'D20'], [100, 'D100']),
      },
    ];
  }
  if (mode === 'coin') return [{ k: 'coins', type: 'number', label: translate('rCoins') }];
  if (mode === 'pick' || mode === 'shuffle' || mode === 'teams') {
    /** @type {Field[]} */
    const fields = [{ k: 'list', type: 'textarea', label: translate('rList'), ph: translate('rListPh'), wide: true }];
    if (mode === 'pick') fields.push({ k: 'pick', type: 'number', label: translate('rPick') });
    if (mode === 'teams') fields.push({ k: 'teams', type: 'number', label: translate('rTeams') });
    return fields;
  }
  return [
    { k: 'min', type: 'number', label: translate('rFrom') },
    { k: 'max', type: 'number', label: translate('rTo') },
    { k: 'count', type: 'number', label: translate('rCount') },
    { k: 'unique', type: 'check', label: translate('rUnique') },
    { k: 'sorted', type: 'check', label: translate('rSorted') },
  ];
}

/** @param {string} mode */
function fieldBlock(mode) {
  const f = form();
  const list = mode === 'pick' || mode === 'shuffle' || mode === 'teams';
  return [buildForm(f, fieldsOf(mode)), list ? buildElement('p', { class: 'muted small' }, translate('rListHint')) : null];
}

/** @param {string[]} values */
const numberedList = (values) => buildElement('ol', { class: 'rand-list' }, values.map((v) => buildElement('li', null, v)));

/**
 * One draw of the current mode: the result texts and what shows them, or a message that
 * takes their place (nothing is counted then).
 * @returns {{ values: string[], display: HTMLElement } | { message: HTMLElement }}
 */
function drawOnce() {
  const f = form();
  const mode = String(f.mode);
  if (mode === 'dice') {
    const sides = Number(f.sides) || 6;
    const rolled = rollDice(Math.max(1, Math.floor(Number(f.dice) || 1)), sides);
    const values = rolled.map(String);
    const six = sides === 6;
    return {
      values,
      display: buildElement(
        'div',
        null,
        buildElement(
          'div',
          { class: six ? 'rand-big dice' : 'rand-big' },
          six ? rolled.map((v) => DIE_FACES[v - 1]).join(' ') : values.join('  '),
        ),
        rolled.length > 1
          ? buildElement('p', null, `${translate('sum')}: `, buildElement('b', null, String(rolled.reduce((a, b) => a + b, 0))))
          : null,
      ),
    };
  }
  if (mode === 'coin') {
    const tosses = tossCoins(Math.max(1, Math.floor(Number(f.coins) || 1)));
    const values = tosses.map((h) => translate(h ? 'heads' : 'tails'));
    const heads = tosses.filter(Boolean).length;
    return {
      values,
      display: buildElement(
        'div',
        null,
        buildElement('div', { class: 'rand-big' }, values.join(' · ')),
        tosses.length > 1
          ? buildElement(
              'p',
              { class: 'muted' },
              `${translate('heads')}: ${heads} · ${translate('tails')}: ${tosses.length - heads}`,
            )
          : null,
      ),
    };
  }
  if (mode === 'pick' || mode === 'shuffle' || mode === 'teams') {
    const entries = parseList(f.list);
    if (entries.length === 0) return { message: buildElement('p', { class: 'muted' }, translate('rListEmpty')) };
    const order = shuffled(entries);
    if (mode === 'pick') {
      const values = order.slice(0, Math.max(1, Math.floor(Number(f.pick) || 1)));
      return {
        values,
        display: buildElement('div', null, buildElement('h3', null, `🏆 ${translate('winners')}`), numberedList(values)),
      };
    }
    if (mode === 'shuffle') return { values: order, display: numberedList(order) };
    const teams = dealTeams(order, Number(f.teams) || 2);
    const name = (/** @type {number} */ i) => `${translate('team')} ${i + 1}`;
    return {
      values: teams.map((members, i) => `${name(i)}: ${members.join(', ')}`),
      display: buildElement(
        'div',
        { class: 'teams' },
        teams.map((members, i) =>
          buildElement(
            'div',
            { class: 'card' },
            buildElement('h3', null, name(i)),
            buildElement('ul', null, members.map((m) => buildElement('li', null, m))),
          ),
        ),
      ),
    };
  }
  const numbers = drawNumbers({
    min: f.min,
    max: f.max,
    count: f.count,
    unique: Boolean(f.unique),
    sorted: Boolean(f.sorted),
  });
  if (numbers === null) return { message: buildElement('p', { class: 'bad' }, translate('rNotEnough')) };
  const values = numbers.map(String);
  return { values, display: buildElement('div', { class: 'rand-big' }, values.join('  ')) };
}

/** @param {HTMLElement} results */
function draw(results) {
  const f = form();
  const outcome = drawOnce();
  if ('message' in outcome) {
    results.replaceChildren(outcome.message);
    return;
  }
  const { values, display } = outcome;
  countGeneration('rand', values.length);
  addHistory('rand', values, { key: `rm_${f.mode}` });
  results.replaceChildren(
    display,
    buildElement(
      'div',
      { class: 'row' },
      buildElement('button', { type: 'button', class: 'ghost', onclick: () => void copyText(values.join('\n')) }, translate('copyAll')),
    ),
  );
}

const buttonLabel = (/** @type {string} */ mode) => translate(mode === 'dice' ? 'roll' : mode === 'coin' ? 'toss' : 'generate');

function view() {
  const f = form();
  const block = buildElement('div', { class: 'rand-fields' }, fieldBlock(f.mode));
  const results = buildElement('div', { class: 'rand-results', 'aria-live': 'polite' });
  const button = primaryButton(buttonLabel(f.mode), () => draw(results));
  const modeForm = buildForm(
    f,
    [
      {
        k: 'mode',
        type: 'select',
        label: translate('mode'),
        options: optionList(
          ['number', `🔢 ${translate('rm_number')}`],
          ['dice', `🎲 ${translate('rm_dice')}`],
          ['coin', `🪙 ${translate('rm_coin')}`],
          ['pick', `🏆 ${translate('rm_pick')}`],
          ['shuffle', `🔀 ${translate('rm_shuffle')}`],
          ['teams', `👥 ${translate('rm_teams')}`],
        ),
      },
    ],
    () => {
      block.replaceChildren(...fieldBlock(f.mode).filter((c) => c !== null));
      results.replaceChildren();
      button.textContent = buttonLabel(f.mode);
    },
  );
  return [
    buildElement('p', { class: 'lead' }, translate('randLead')),
    modeForm,
    block,
    buildElement('div', { class: 'row' }, button),
    results,
  ];
}

/** @type {import('./index.js').Screen} */
export default {
  key: 'rand',
  icon: '🎲',
  aliases: ['random'],
  tallied: true,
  history: 6,
  rules: {
    mode: oneOf('number', ['number', 'dice', 'coin', 'pick', 'shuffle', 'teams']),
    min: int(1, -1_000_000_000, 1_000_000_000), max: int(100, -1_000_000_000, 1_000_000_000), count: int(1, 1, 1000),
    unique: bool(true), sorted: bool(false), dice: int(2, 1, 20), sides: oneOf(6, [4, 6, 8, 10, 12, 20, 100]),
    coins: int(1, 1, 100), list: text('', LONG_TEXT_MAX), pick: int(1, 1, 1000), teams: int(2, 2, 100),
  },
  view,
};
