// Nicknames: from the user's own words or at random in three styles.

/** @type {import('./index.js').Screen} */
export default {
  key: 'nick',
  icon: '🎮',
  aliases: ['nickname', 'nicknames', 'nicks'],
  counted: true,
  history: 0,
  form: () => ({ mode: 'words', words: '', count: 24, digits: false, leet: false, email: false, mix_words: true, filter: true }),
  view: () => [],
};
