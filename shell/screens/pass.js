// Readable and random passwords with their strength.

/** @type {import('./index.js').Screen} */
export default {
  key: 'pass',
  icon: '🔑',
  aliases: ['password', 'passwords'],
  counted: true,
  history: 5,
  form: () => ({
    mode: 'readable', count: 8, length: 16, lower: true, upper: true, digits: true, symbols: true,
    symbol_set: '', extra: '', exclude_ambiguous: true, words: 2, add_symbol: true, digit_count: 2,
    script: 'any', no_repeat: false,
  }),
  view: () => [],
};
