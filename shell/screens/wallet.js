// Recovery phrases (BIP39) and private keys. Nothing secret is kept beyond the screen: the
// passphrase lives only in a variable of the screen while it is shown, the last answer only
// in memory (lastResults, dropped by Clear), and no press ever writes history.

import { oneOf } from '../model/fields.js';
import { lastResults } from '../model/state.js';
import { explainMnemonic, genWallet } from '../platform/ops.js';
import { countText, formatNumber, translate } from '../texts.js';
import { copyText } from '../ui/copy.js';
import { buildElement } from '../ui/element.js';
import { buildForm, optionList, primaryButton } from '../ui/form.js';
import { secretBox } from '../ui/secret.js';
import { formOf, generate } from './generate.js';

/**
 * The standard BIP39 test phrase of all-zero entropy, shortened to its first two words, an
 * ellipsis and its last word.
 */
const PHRASE_EXAMPLE = 'abandon abandon … about';

/** @typedef {{ value: string, entropy: string, seed: string, bits: number }} WalletAnswer */

/**
 * A private key as two halves of 32 digits that each stay on one line: the key reads as one
 * line where it fits and as two equal lines where it does not, never with a few digits
 * alone on a line of their own.
 * @param {string} key
 */
export function keyHalves(key) {
  const half = Math.ceil(key.length / 2);
  return [key.slice(0, half), key.slice(half)].map((part) => buildElement('span', null, part));
}

/** The answer of a press, drawn blurred. @param {WalletAnswer} w @param {() => void} clear */
function walletResult(w, clear) {
  const phrase = w.seed !== '';
  return buildElement(
    'div',
    { class: 'wallet-result' },
    secretBox(
      phrase
        ? buildElement(
            'ol',
            { class: 'mnemonic' },
            w.value.split(' ').map((word) => buildElement('li', null, word)),
          )
        : buildElement('code', { class: 'value key' }, keyHalves(w.value)),
    ),
    buildElement(
      'div',
      { class: 'row' },
      buildElement('button', { type: 'button', class: 'ghost', onclick: () => void copyText(w.value) }, translate('copy')),
      buildElement('button', { type: 'button', class: 'ghost', onclick: clear }, translate('clear')),
    ),
    buildElement(
      'details',
      { class: 'technical' },
      buildElement('summary', null, translate('technical')),
      buildElement('p', null, buildElement('b', null, `${translate('entropy')} (${countText('bits', w.bits)}): `), buildElement('code', { class: 'break' }, w.entropy)),
      phrase ? buildElement('p', null, buildElement('b', null, `${translate('bip39Seed')}: `), buildElement('code', { class: 'break' }, w.seed)) : null,
    ),
  );
}

/**
 * What the check says of a phrase: valid, or the first thing wrong with it: the words that
 * are not in the list, else a word count that no phrase has, else the checksum.
 * @param {ReturnType<typeof explainMnemonic>} e
 */
export function phraseVerdict(e) {
  if (e.valid) return buildElement('span', { class: 'ok' }, translate('phraseValid'));
  let text = translate('phraseChecksum');
  if (e.unknown.length > 0) text = translate('phraseUnknown').replace('{words}', e.unknown.join(', '));
  else if (!e.count_ok) text = translate('phraseCount').replace('{n}', formatNumber(e.words));
  return buildElement('span', { class: 'bad' }, text);
}

/** The phrase check: trims, says nothing for an empty text. */
function phraseCheck() {
  const verdict = buildElement('p', { class: 'phrase-verdict', 'aria-live': 'polite' });
  const heading = buildElement('h3', { id: 'check-phrase' }, translate('checkPhrase'));
  const area = buildElement('textarea', {
    rows: 2,
    placeholder: PHRASE_EXAMPLE,
    autocomplete: 'off',
    'aria-labelledby': 'check-phrase',
    oninput: () => {
      const text = area.value.trim();
      if (text === '') verdict.replaceChildren();
      else verdict.replaceChildren(phraseVerdict(explainMnemonic(text)));
    },
  });
  area.spellcheck = false;
  return buildElement('div', { class: 'phrase-check' }, heading, area, verdict);
}

function view() {
  const form = formOf('wallet');
  // The BIP39 passphrase: only here, for as long as this screen is shown.
  let passphrase = '';

  const passphraseField = () => {
    const input = buildElement('input', {
      type: 'password',
      value: passphrase,
      placeholder: translate('optional'),
      autocomplete: 'off',
      oninput: () => {
        passphrase = input.value;
      },
    });
    input.spellcheck = false;
    return buildElement('label', { class: 'field' }, buildElement('span', { title: translate('passphrase') }, translate('passphrase')), input);
  };

  const part = () => {
    if (form.kind === 'private_key') return [];
    const words = buildForm(form, [
      {
        k: 'words',
        type: 'select',
        label: translate('wordsCount'),
        options: optionList([12, '12'], [15, '15'], [18, '18'], [21, '21'], [24, '24']),
      },
    ]);
    words.appendChild(passphraseField());
    return [words];
  };
  const below = buildElement('div', { class: 'wallet-part' }, part());
  const kind = buildForm(
    form,
    [
      {
        k: 'kind',
        type: 'select',
        label: translate('type'),
        options: optionList(['mnemonic', translate('wk_mnemonic')], ['private_key', translate('wk_private')]),
      },
    ],
    () => {
      below.replaceChildren(...part());
      // The answer belongs to the type that made it: a phrase is not shown under "Private key".
      if (lastResults.wallet) {
        delete lastResults.wallet;
        draw();
      }
    },
  );

  const result = buildElement('div', { class: 'wallet-answer' });
  const draw = () => {
    /** @type {WalletAnswer | undefined} */
    const w = lastResults.wallet;
    result.replaceChildren(
      w
        ? walletResult(w, () => {
            delete lastResults.wallet;
            draw();
          })
        : '',
    );
  };
  const press = () =>
    generate(
      'wallet',
      (f) => {
        /** @type {WalletAnswer} */
        const answer = genWallet({ kind: f.kind, words: f.words, passphrase });
        // Counted as one item; the values list stays empty so the secret never reaches the records.
        return { shown: answer, values: [], count: 1, keep: false };
      },
      { redraw: draw },
    );

  draw();
  return [
    buildElement(
      'div',
      { class: 'warn wallet-warn' },
      buildElement('b', null, translate('walletWarnTitle')),
      buildElement('p', null, translate('walletWarn')),
    ),
    buildElement('div', { class: 'wallet-kind' }, kind),
    below,
    buildElement('div', { class: 'row' }, primaryButton(translate('generate'), press)),
    result,
    phraseCheck(),
  ];
}

/** @type {import('./index.js').Screen} */
export default {
  key: 'wallet',
  icon: '🪙',
  counted: true,
  rules: { kind: oneOf('mnemonic', ['mnemonic', 'private_key']), words: oneOf(12, [12, 15, 18, 21, 24]) },
  view,
};
