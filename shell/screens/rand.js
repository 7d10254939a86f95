// Fair random draws: numbers, dice, coins, winners, shuffles and teams.

/** @type {import('./index.js').Screen} */
export default {
  key: 'rand',
  icon: '🎲',
  aliases: ['random'],
  history: 6,
  form: () => ({
    mode: 'number', min: 1, max: 100, count: 1, unique: true, sorted: false, dice: 2, sides: 6,
    coins: 1, list: '', pick: 1, teams: 2,
  }),
  view: () => [],
};
