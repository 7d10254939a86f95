// Language, theme, history, the file and the cloud backup.

/** @type {import('./index.js').Screen} */
export default {
  key: 'settings',
  icon: '⚙️',
  aliases: ['setting'],
  view: () => [],
};
