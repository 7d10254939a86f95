// Text to Morse code and back, with sound.

/** @type {import('./index.js').Screen} */
export default {
  key: 'morse',
  icon: '📡',
  history: 4,
  form: () => ({ text: '', mode: 'auto', alphabet: 'latin', wpm: 15, tone: 600 }),
  view: () => [],
};
