// Tone playback through Web Audio: a sine oscillator switched on and off by a gain stage
// along a timetable. The page has one playback at a time; starting another stops the first.
// Screens learn about starts and ends through onSoundChange, since the button that started a
// sound may have been redrawn (or left) before the sound ends.

/** Seconds the gain takes to rise at an element's start and to fall before its end (no clicks). */
const RAMP_S = 0.005;
/** Gain while a tone sounds. */
const TONE_GAIN = 0.5;

/**
 * @typedef {object} Timetable
 * @property {{ start: number, end: number }[]} tones seconds from the moment play is called
 * @property {number} end when the timetable ends, seconds from the moment play is called
 */

/** @type {{ context: AudioContext } | null} */
let current = null;

/** @type {Set<(sounding: boolean) => void>} */
const listeners = new Set();

/**
 * Calls fn with true when a playback starts and false when the page falls silent.
 * @param {(sounding: boolean) => void} fn
 */
export function onSoundChange(fn) {
  listeners.add(fn);
}

/** @param {boolean} sounding */
function changed(sounding) {
  for (const fn of [...listeners]) fn(sounding);
}

/** Whether a playback is running. */
export function isSounding() {
  return current !== null;
}

/** Ends the running playback at once (its audio context is closed); nothing when silent. */
export function stopSound() {
  if (!current) return;
  const { context } = current;
  current = null;
  void context.close().catch(() => {});
  changed(false);
}

/**
 * Plays a timetable at a frequency, replacing any running playback. The context closes by
 * itself when the timetable has run out.
 * @param {Timetable} timetable
 * @param {number} frequency Hz
 */
export function playTones(timetable, frequency) {
  if (current) {
    const { context } = current;
    current = null;
    void context.close().catch(() => {});
  }
  const context = new AudioContext();
  // A context made outside a user gesture (or by a strict web view) may start suspended.
  if (context.state === 'suspended') void context.resume().catch(() => {});
  const oscillator = context.createOscillator();
  const gain = context.createGain();
  oscillator.type = 'sine';
  oscillator.frequency.value = frequency;
  gain.gain.setValueAtTime(0, context.currentTime);
  oscillator.connect(gain);
  gain.connect(context.destination);

  const t0 = context.currentTime;
  for (const { start, end } of timetable.tones) {
    const ramp = Math.min(RAMP_S, (end - start) / 2);
    gain.gain.setValueAtTime(0, t0 + start);
    gain.gain.linearRampToValueAtTime(TONE_GAIN, t0 + start + ramp);
    gain.gain.setValueAtTime(TONE_GAIN, t0 + end - ramp);
    gain.gain.linearRampToValueAtTime(0, t0 + end);
  }

  const playback = { context };
  current = playback;
  oscillator.onended = () => {
    if (current !== playback) return;
    current = null;
    void context.close().catch(() => {});
    changed(false);
  };
  oscillator.start(t0);
  oscillator.stop(t0 + timetable.end);
  changed(true);
}
