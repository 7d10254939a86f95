// The core's operations as typed functions: requests go in as records, answers come back
// parsed. Screens call these and never handle operation names or JSON text. Every function
// is synchronous and only valid after loadCore has finished (start-up awaits it).

import { coreOps, loadedCore, prepareCheckWhenIdle } from './loader.js';

/** @typedef {Record<string, unknown>} Request */

/**
 * @param {string} op
 * @param {...string} args
 */
function text(op, ...args) {
  return String(coreOps()[op](...args));
}

/**
 * @param {string} op
 * @param {...string} args
 * @returns {any}
 */
function json(op, ...args) {
  return JSON.parse(text(op, ...args));
}

/** @param {Request} request */
const req = (request) => JSON.stringify(request);

/** @param {Request} r @returns {{ value: string, group: string }[]} */
export const genNicknames = (r) => json('gen_nicknames', req(r));
/** @param {Request} r @returns {string[]} */
export const genRandomNicks = (r) => json('gen_random_nicks', req(r));
/** @param {Request} r @returns {string[]} */
export const genWords = (r) => json('gen_words', req(r));
/** @param {Request} r @returns {string[]} */
export const genBrands = (r) => json('gen_brands', req(r));
/**
 * @param {Request} r the same record as genBrands
 * @returns {{ count: number, exact: boolean, more: boolean, distinct: number }}
 */
export const estimateBrands = (r) => json('estimate_brands', req(r));
/** @param {Request} r @returns {{ value: string, entropy: number }[]} */
export const genPasswords = (r) => json('gen_passwords', req(r));
/** @param {Request} r @returns {{ value: string, entropy: number, words: string[] }[]} */
export const genPassphrases = (r) => json('gen_passphrases', req(r));
/**
 * @param {string} password
 * @param {string[]} userWords the user's own words (names, nicknames) to test against
 * @returns {any} the strength verdict
 */
export const checkPassword = (password, userWords = []) => json('check_password', password, JSON.stringify(userWords));
/** The check's tables are built when the page is next idle (the check screen, as it opens). */
export const prepareCheck = prepareCheckWhenIdle;
/** @param {Request} r @returns {any} the phrase or key with its entropy and seed */
export const genWallet = (r) => json('gen_wallet', req(r));
/** @param {string} phrase */
export const validateMnemonic = (phrase) => Boolean(coreOps().validate_mnemonic(phrase));
/**
 * @param {string} phrase
 * @returns {{ unknown: string[], words: number, count_ok: boolean, checksum_ok: boolean, valid: boolean }}
 */
export const explainMnemonic = (phrase) => json('explain_mnemonic', phrase);
/**
 * @typedef {{ ch: string, word: string, kind: 'upper' | 'lower' | 'digit' | 'symbol' | 'other' }} SpelledChar
 * @typedef {{ output: string, unknown: string[], alphabet: 'latin' | 'ru' | 'uk' }} MorseAnswer
 */
/** @param {string} s @returns {SpelledChar[]} */
export const natoSpell = (s) => json('nato_spell', s);
/** @returns {[string, string, string][]} character, NATO word, Morse code; A to Z, then 0 to 9 */
export const natoTable = () => json('nato_table');
/** @param {string} s @returns {MorseAnswer} */
export const morseEncode = (s) => json('morse_encode', s);
/** @param {string} code @param {string} alphabet @returns {MorseAnswer} */
export const morseDecode = (code, alphabet) => json('morse_decode', code, alphabet);
/** @param {string} alphabet @returns {[string, string][]} character and code */
export const morseTable = (alphabet) => json('morse_table', alphabet);
/** @param {string} s */
export const looksLikeMorse = (s) => Boolean(coreOps().looks_like_morse(s));
/**
 * A Morse decoder for sound at sampleRate Hz: feed it samples, read the code heard, free it.
 * @param {number} sampleRate
 * @returns {import('./core.js').MorseListener}
 */
export const morseListener = (sampleRate) => loadedCore().listen(sampleRate);
/** @param {string} s */
export const readAsCyrillic = (s) => text('read_as_cyrillic', s);
/** @param {string} s */
export const transliterate = (s) => text('transliterate', s);
/**
 * @param {string} payload
 * @param {string} level "L", "M", "Q" or "H"
 * @returns {{ size: number, rows: string[], error: string | null }} rows from the top, "1" dark;
 *   error "too_long" (size 0, no rows) when the text does not fit a version-40 code
 */
export const qrMatrix = (payload, level) => json('qr_matrix', payload, level);
/**
 * @param {string} ssid @param {string} password @param {string} security @param {boolean} hidden
 */
export const qrWifi = (ssid, password, security, hidden) => text('qr_wifi', ssid, password, security, hidden ? '1' : '0');
/**
 * @param {string} name @param {string} phone @param {string} email @param {string} org @param {string} url
 */
export const qrVcard = (name, phone, email, org, url) => text('qr_vcard', name, phone, email, org, url);
export const coreVersion = () => text('core_version');
