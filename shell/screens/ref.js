// The NATO and Morse reference cards.

/** @type {import('./index.js').Screen} */
export default {
  key: 'ref',
  icon: '📖',
  aliases: ['reference'],
  form: () => ({ alphabet: 'latin' }),
  view: () => [],
};
