// Random and pronounceable words.

/** @type {import('./index.js').Screen} */
export default {
  key: 'word',
  icon: '🔤',
  aliases: ['words'],
  counted: true,
  history: 2,
  form: () => ({
    length: 6, count: 10, charset: 'letters', custom: '', pronounceable: true, case: 'capital',
    script: 'any', no_repeat: false, filter: true,
  }),
  view: () => [],
};
