// The NATO screen's code generator without the page: which generator a form asks, with which
// request, and the history note of a batch.

/**
 * @typedef {{ op: 'gen_words' | 'gen_passwords', request: Record<string, unknown> }} CodeCall
 */

/**
 * The core call behind "Generate code" for a form record, or null when the form leaves no
 * character class to draw from. Pronounceable codes come from the word generator with a
 * custom letter set (letters without confusing pairs unless the script limits them anyway),
 * the rest from the random password generator.
 * @param {Record<string, any>} form the nato form record
 * @returns {CodeCall | null}
 */
export function codeCall(form) {
  // A number field keeps what was typed (12.5 included); the core would answer a request
  // with a fraction in it with its defaults.
  const length = Math.round(Number(form.length));
  const count = Math.round(Number(form.count));
  if (form.pronounceable) {
    let custom = form.script === 'any' ? 'abdefghiklmnoprstuvz' : 'abcdefghijklmnopqrstuvwxyz';
    if (form.digits) custom += form.exclude_ambiguous ? '23456789' : '0123456789';
    const letterCase = form.upper && form.lower ? 'capital' : form.lower ? 'lower' : 'upper';
    const tail = !form.digits ? 0 : length >= 6 ? 2 : length >= 3 ? 1 : 0;
    return {
      op: 'gen_words',
      request: {
        length,
        count,
        pronounceable: true,
        script: form.script,
        no_repeat: form.no_repeat,
        charset: 'custom',
        custom,
        case: letterCase,
        digit_tail: tail,
      },
    };
  }
  if (!form.upper && !form.lower && !form.digits && !form.symbols) return null;
  return {
    op: 'gen_passwords',
    request: {
      mode: 'random',
      length,
      count,
      lower: form.lower,
      upper: form.upper,
      digits: form.digits,
      script: form.script,
      no_repeat: form.no_repeat,
      symbols: form.symbols,
      symbol_set: form.symbol_set,
      exclude_ambiguous: form.exclude_ambiguous,
      extra: '',
    },
  };
}

/** The class labels of a batch note, in their fixed order. */
const CLASS_LABELS = /** @type {const} */ ([
  ['upper', 'A–Z'],
  ['lower', 'a–z'],
  ['digits', '0–9'],
  ['symbols', '!@#'],
]);

/**
 * The history note of a generated batch: one code is noted by its NATO words; several by the
 * length and the ticked classes (whether or not the pronounceable path used them).
 * @param {string[]} codes
 * @param {Record<string, any>} form
 * @param {(text: string) => string} spell the NATO words of a text, joined with spaces
 */
export function batchNote(codes, form, spell) {
  if (codes.length === 1) return spell(codes[0]);
  const labels = CLASS_LABELS.filter(([k]) => form[k]).map(([, label]) => label);
  return `${form.length} · ${labels.join(' ')}`;
}
