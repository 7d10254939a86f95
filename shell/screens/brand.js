// Company and project names, with the estimate of how many the form can give.

/** @type {import('./index.js').Screen} */
export default {
  key: 'brand',
  icon: '🏢',
  aliases: ['names', 'name'],
  counted: true,
  history: 1,
  form: () => ({
    keywords: '', style: 'mixed', count: 12, max_length: 0, script: 'any', no_repeat: false,
    words: 1, lang: 'en', joined: false, filter: true,
  }),
  view: () => [],
};
