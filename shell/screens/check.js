// The password strength check.

/** @type {import('./index.js').Screen} */
export default {
  key: 'check',
  icon: '🛡️',
  view: () => [],
};
