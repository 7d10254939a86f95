// NATO spelling of a text, and spelled codes.

/** @type {import('./index.js').Screen} */
export default {
  key: 'nato',
  icon: '📻',
  counted: true,
  history: 3,
  form: () => ({
    text: '', length: 8, count: 10, countV: 2, pronounceable: false, upper: true, lower: false,
    digits: true, symbols: false, symbol_set: '', exclude_ambiguous: true, script: 'any', no_repeat: false,
  }),
  view: () => [],
};
