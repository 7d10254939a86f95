// The ordered registry of tool screens: the menu, the routes and the state's form defaults
// all derive from it (start-up hands it to the model's tool table). Each screen module
// exports one descriptor; the first entry is the fallback screen.

import brand from './brand.js';
import check from './check.js';
import history from './history.js';
import morse from './morse.js';
import nato from './nato.js';
import nick from './nick.js';
import pass from './pass.js';
import qr from './qr.js';
import rand from './rand.js';
import ref from './ref.js';
import settings from './settings.js';
import wallet from './wallet.js';
import word from './word.js';

/**
 * @typedef {() => import('../ui/element.js').Child[]} ScreenView
 *   builds the elements below the title row; called on every render
 * @typedef {import('../model/tools.js').ToolFacts & {
 *   icon: string, aliases?: string[], view: ScreenView, connect?: () => void
 * }} Screen
 *   key, menu icon, route words besides the key, counted, history place, form rules, view;
 *   connect: listeners of the screen's own, which start-up (app.js) installs once
 */

/** @type {readonly Screen[]} */
export const SCREENS = [nick, brand, word, nato, morse, ref, qr, rand, pass, check, wallet, history, settings];

/**
 * The screen of a tool key, or the first screen.
 * @param {string} key
 */
export function screenOf(key) {
  return SCREENS.find((s) => s.key === key) ?? SCREENS[0];
}

/**
 * The tool key a path word names (its key or one of its aliases, in any case), or null.
 * @param {string} word
 */
export function toolFromWord(word) {
  const w = word.toLowerCase();
  return SCREENS.find((s) => s.key === w || (s.aliases ?? []).includes(w))?.key ?? null;
}
