// The NATO and Morse reference cards: the 36 NATO words with their pronunciation in the
// interface language, and the Morse table of a chosen alphabet. A card copies its word or code.

import { oneOf } from '../model/fields.js';
import { openTool } from '../model/navigation.js';
import { morseTable, natoTable } from '../platform/ops.js';
import { currentLanguage, translate } from '../texts.js';
import { copyText } from '../ui/copy.js';
import { buildElement } from '../ui/element.js';
import { buildForm, optionList } from '../ui/form.js';
import { formOf } from './generate.js';
import { pronunciationsFor } from './pronunciation.js';

/** The alphabet choices of the Morse screen and of this one. */
export function alphabetOptions() {
  return optionList(['latin', translate('ab_latin')], ['ru', translate('ab_ru')], ['uk', translate('ab_uk')]);
}

/** The line that ends the NATO and Morse screens: a link to this screen. */
export function referenceLink() {
  return buildElement(
    'p',
    { class: 'muted small see-ref' },
    '📖 ',
    buildElement('button', { type: 'button', class: 'link', onclick: () => openTool('ref') }, translate('seeReference')),
  );
}

/** @param {string} value @param {Node[]} content */
function card(value, content) {
  return buildElement(
    'button',
    { type: 'button', class: 'ref-card', title: translate('clickCopy'), onclick: () => void copyText(value) },
    content,
  );
}

function natoCards() {
  const spoken = pronunciationsFor(currentLanguage());
  return natoTable().map(([ch, word, code], i) =>
    card(word, [
      buildElement('b', { class: 'ref-ch' }, ch),
      buildElement('span', { class: 'ref-word' }, word),
      buildElement('span', { class: 'ref-say' }, spoken[i] ?? ''),
      buildElement('code', { class: 'ref-code' }, code),
    ]),
  );
}

/** @param {string} alphabet */
function morseCards(alphabet) {
  return morseTable(alphabet).map(([ch, code]) =>
    card(code, [buildElement('b', { class: 'ref-ch' }, ch), buildElement('code', { class: 'ref-code' }, code)]),
  );
}

function view() {
  const form = formOf('ref');
  const grid = buildElement('div', { class: 'ref-grid morse' }, morseCards(form.alphabet));
  return [
    buildElement('p', { class: 'lead' }, translate('refLead')),
    buildElement('h3', { class: 'ref-heading' }, `📻 ${translate('natoReference')}`),
    buildElement('div', { class: 'ref-grid' }, natoCards()),
    buildElement('h3', { class: 'ref-heading' }, `📡 ${translate('morseReference')}`),
    buildForm(form, [{ k: 'alphabet', type: 'select', label: translate('refAlphabet'), options: alphabetOptions() }], () =>
      grid.replaceChildren(...morseCards(form.alphabet)),
    ),
    grid,
    buildElement('p', { class: 'muted small' }, translate('refMorseNote')),
  ];
}

/** @type {import('./index.js').Screen} */
export default {
  key: 'ref',
  icon: '📖',
  aliases: ['reference'],
  rules: { alphabet: oneOf('latin', ['latin', 'ru', 'uk']) },
  view,
};
