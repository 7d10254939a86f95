// The password strength check. The password typed here lives only in the screen's own
// closure and the input element: never in the state, history, statistics or the console.
// The core rates it 120 ms after the last keystroke.

import { CHECK_CHARS } from '../config.js';
import { takeCheckPrefill } from '../model/navigation.js';
import { appState } from '../model/state.js';
import { checkPassword, prepareCheck, transliterate } from '../platform/ops.js';
import { countText, formatDuration, formatNumber, headOf, translate } from '../texts.js';
import { debounced } from '../ui/debounce.js';
import { buildElement } from '../ui/element.js';
import { icon } from '../ui/icons.js';

/** The pause after the last keystroke before the core rates the password, in ms. */
const CHECK_DEBOUNCE_MS = 120;

/** Below one hour a scenario is a danger; below about a hundred years a worry. */
const HOUR_S = 3600;
const CENTURY_S = 3150000000;

/**
 * @typedef {{ key: string, rate: number, seconds: number | null }} Scenario
 * @typedef {{ token: string, kind: string, l33t: boolean, reversed: boolean }} Found
 * @typedef {{
 *   score: number, length: number, guesses_log10: number, bits: number, lower: boolean,
 *   upper: boolean, digits: boolean, symbols: boolean, scenarios: Scenario[],
 *   warning: string | null, suggestions: string[], found: Found[]
 * }} Verdict
 */

/**
 * The user's own words for the check: the nickname form's words, split at runs of
 * whitespace and commas, pieces under 2 characters skipped; each piece followed by its
 * Latin transliteration; every text once, in order of first appearance.
 * @param {string} text the nickname form's words
 * @param {(s: string) => string} latin the core's transliteration
 * @returns {string[]}
 */
export function personalWords(text, latin) {
  /** @type {string[]} */
  const words = [];
  const seen = new Set();
  /** @param {string} w */
  const add = (w) => {
    if (seen.has(w)) return;
    seen.add(w);
    words.push(w);
  };
  for (const piece of String(text ?? '').split(/[\s,]+/u)) {
    if ([...piece].length < 2) continue;
    add(piece);
    const t = latin(piece);
    if ([...t].length >= 2) add(t);
  }
  return words;
}

/**
 * The class of a scenario's time cell: bad under an hour, meh under about a century, ok
 * beyond; null (a time beyond the largest number) is ok.
 * @param {number | null} seconds
 */
export function scenarioClass(seconds) {
  if (seconds === null || seconds === undefined || !Number.isFinite(seconds)) return 'ok';
  if (seconds < HOUR_S) return 'bad';
  if (seconds < CENTURY_S) return 'meh';
  return 'ok';
}

/**
 * The chip text of a pattern kind, or null for a kind this page has no name for.
 * @param {string} kind
 */
export function kindText(kind) {
  const key = `k_${kind}`;
  const text = translate(key);
  return text === key ? null : text;
}

/** @param {Found} f */
function patternChip(f) {
  const kind = String(f.kind);
  const name = kindText(kind);
  // The kind is also a class (the style sheet outlines the dangerous ones); a name this page
  // does not know becomes a plain chip.
  const cls = name !== null && /^[a-z_]+$/.test(kind) ? kind : 'other';
  const small = [name, f.l33t ? 'l33t' : null, f.reversed ? '⇄' : null].filter(Boolean).join(' · ');
  return buildElement(
    'span',
    { class: `chip pattern ${cls}` },
    buildElement('code', null, f.token),
    small ? [' ', buildElement('small', null, small)] : null,
  );
}

/** @param {Verdict} v */
function verdictCard(v) {
  const score = Math.min(4, Math.max(0, Math.trunc(Number(v.score) || 0)));
  const level = `s${score}`;
  /** @type {[boolean, string][]} */
  const kinds = [
    [v.lower, 'a–z'],
    [v.upper, 'A–Z'],
    [v.digits, '0–9'],
    [v.symbols, '!@#'],
  ];
  // A password rated Strong gets no advice to strengthen it, whatever the estimator suggests
  // (it reads only the start of a very long password).
  const hasAdvice = score < 4 && (Boolean(v.warning) || v.suggestions.length > 0);
  const patterns = v.found.some((f) => f.kind !== 'brute');
  return buildElement(
    'div',
    { class: 'card check-card' },
    buildElement(
      'div',
      { class: 'verdict' },
      buildElement('span', { class: `strength-text ${level}` }, translate(`lvl${score}`)),
      ' ',
      buildElement(
        'span',
        { class: 'muted' },
        `${countText('bits', Math.round(v.bits))} · ≈10^${Number(v.guesses_log10).toFixed(1)} ${translate('guesses')}`,
      ),
    ),
    buildElement('p', { class: 'muted small bits-why' }, translate('checkBitsWhy')),
    buildElement(
      'div',
      { class: 'meter', 'aria-hidden': 'true' },
      [0, 1, 2, 3, 4].map((i) => buildElement('span', { class: i <= score ? `seg on ${level}` : 'seg' })),
    ),
    buildElement(
      'div',
      { class: 'pills' },
      buildElement('span', { class: 'pill on' }, `${translate('length')}: ${v.length}`),
      kinds.map(([on, label]) => buildElement('span', { class: on ? 'pill on' : 'pill off' }, `${on ? '✓' : '✗'} ${label}`)),
    ),
    buildElement('h3', null, translate('crackTime')),
    buildElement(
      'table',
      { class: 'scenarios' },
      buildElement(
        'tbody',
        null,
        v.scenarios.map((s) =>
          buildElement(
            'tr',
            null,
            buildElement('td', null, translate(`sc_${s.key}`)),
            buildElement('td', { class: scenarioClass(s.seconds) }, formatDuration(s.seconds)),
          ),
        ),
      ),
    ),
    hasAdvice
      ? buildElement(
          'div',
          { class: 'warn advice' },
          v.warning ? buildElement('b', null, translate(`w_${v.warning}`)) : null,
          v.suggestions.length > 0
            ? buildElement(
                'ul',
                null,
                v.suggestions.map((s) => buildElement('li', null, translate(`s_${s}`))),
              )
            : null,
        )
      : null,
    patterns ? buildElement('h3', null, translate('foundPatterns')) : null,
    patterns ? buildElement('div', { class: 'chips patterns' }, v.found.map(patternChip)) : null,
    buildElement('p', { class: 'muted small method' }, translate('checkMethod')),
  );
}

/**
 * Draws the verdict of a password into the area; an empty password shows the help line
 * and never reaches the core.
 * @param {HTMLElement} area
 * @param {string} password
 */
function drawVerdict(area, password) {
  if (password === '') {
    area.replaceChildren(buildElement('p', { class: 'muted' }, translate('checkHelp')));
    return;
  }
  const words = personalWords(String(appState.settings.forms.nick?.words ?? ''), transliterate);
  // The rating follows every keystroke, so it reads a bounded start of what was typed.
  const { head, chars } = headOf(password, CHECK_CHARS);
  area.replaceChildren(
    verdictCard(checkPassword(head, words)),
    chars > CHECK_CHARS
      ? buildElement(
          'p',
          { class: 'muted small check-more' },
          translate('checkLimit').replace('{limit}', formatNumber(CHECK_CHARS)).replace('{total}', formatNumber(chars)),
        )
      : '',
  );
}

function view() {
  prepareCheck();
  let password = takeCheckPrefill() ?? '';
  const area = buildElement('div', { class: 'check-result', 'aria-live': 'polite' });
  // A timer that fires after the screen was left finds its area gone and does nothing.
  const redraw = debounced(() => {
    if (area.isConnected) drawVerdict(area, password);
  }, CHECK_DEBOUNCE_MS);

  const input = buildElement('input', {
    type: 'password',
    class: 'big',
    value: password,
    autocomplete: 'off',
    placeholder: translate('checkPlaceholder'),
    'aria-label': translate('checkPlaceholder'),
    oninput: () => {
      password = input.value;
      redraw();
    },
  });
  input.spellcheck = false;
  const eye = buildElement(
    'button',
    {
      type: 'button',
      class: 'ghost eye',
      title: translate('showHide'),
      'aria-label': translate('showHide'),
      'aria-pressed': 'false',
      onclick: () => {
        const shown = input.type === 'password';
        input.type = shown ? 'text' : 'password';
        eye.setAttribute('aria-pressed', shown ? 'true' : 'false');
        eye.replaceChildren(icon(shown ? 'eyeOff' : 'eye'));
      },
    },
    icon('eye'),
  );

  drawVerdict(area, password);
  return [
    buildElement('p', { class: 'lead' }, translate('checkLead')),
    buildElement('div', { class: 'pw-row' }, input, eye),
    buildElement('p', { class: 'muted small' }, `🔒 ${translate('checkPrivacy')}`),
    area,
  ];
}

/** @type {import('./index.js').Screen} */
export default {
  key: 'check',
  icon: '🛡️',
  view,
};
