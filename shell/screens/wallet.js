// Recovery phrases (BIP39) and private keys.

/** @type {import('./index.js').Screen} */
export default {
  key: 'wallet',
  icon: '🪙',
  counted: true,
  form: () => ({ kind: 'mnemonic', words: 12 }),
  view: () => [],
};
