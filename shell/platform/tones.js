// Tone playback through Web Audio: a sine oscillator switched on and off by a gain stage
// along a timetable. The page has one playback at a time; starting another stops the first.
// Screens learn about starts and ends through onSoundChange, since the button that started a
// sound may have been redrawn (or left) before the sound ends.

/** Seconds the gain takes to rise at an element's start and to fall before its end (no clicks). */
export const RAMP_S = 0.005;
/** Gain while a tone sounds. */
export const TONE_GAIN = 0.5;
/** How long a context may take to start before the playback gives up (ms). */
const START_TIMEOUT_MS = 3000;
/** How often a starting context's clock is looked at (ms). */
const START_POLL_MS = 10;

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
 * Resolves once the context's clock runs: resumed, and at least one block rendered. A new
 * context may report "running" before its output does, and its clock then stands still or
 * jumps; a timetable counted from such a clock loses its first tenths of a second. Rejects
 * when the context has not started within START_TIMEOUT_MS.
 * @param {AudioContext} context
 */
async function running(context) {
  const deadline = Date.now() + START_TIMEOUT_MS;
  if (context.state !== 'running') {
    // A context the browser holds suspended may never resume: give up at the deadline.
    await Promise.race([
      context.resume(),
      new Promise((_, reject) => setTimeout(() => reject(new Error('audio output did not start')), START_TIMEOUT_MS)),
    ]);
  }
  while (context.currentTime === 0) {
    if (context.state !== 'running' || Date.now() > deadline) throw new Error('audio output did not start');
    await new Promise((resolve) => setTimeout(resolve, START_POLL_MS));
  }
}

/**
 * Plays a timetable at a frequency, replacing any running playback. The timetable counts
 * from the moment the audio output runs, not from the call, so its first element sounds in
 * full. The context closes by itself when the timetable has run out.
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
  const playback = { context };
  current = playback;
  changed(true);
  running(context).then(
    () => {
      if (current === playback) schedule(playback, timetable, frequency);
    },
    () => {
      if (current === playback) stopSound();
    },
  );
}

/**
 * @param {{ context: AudioContext }} playback
 * @param {Timetable} timetable
 * @param {number} frequency
 */
function schedule(playback, timetable, frequency) {
  const { context } = playback;
  const oscillator = context.createOscillator();
  const gain = context.createGain();
  oscillator.type = 'sine';
  oscillator.frequency.value = frequency;
  const t0 = context.currentTime;
  // Silent from the first rendered block: an automation event at t0 may come a block late,
  // and the gain's own value (1) would sound as a click until then.
  gain.gain.value = 0;
  gain.gain.setValueAtTime(0, t0);
  oscillator.connect(gain);
  gain.connect(context.destination);
  for (const { start, end } of timetable.tones) {
    const ramp = Math.min(RAMP_S, (end - start) / 2);
    gain.gain.setValueAtTime(0, t0 + start);
    gain.gain.linearRampToValueAtTime(TONE_GAIN, t0 + start + ramp);
    gain.gain.setValueAtTime(TONE_GAIN, t0 + end - ramp);
    gain.gain.linearRampToValueAtTime(0, t0 + end);
  }
  oscillator.onended = () => {
    if (current !== playback) return;
    current = null;
    void context.close().catch(() => {});
    changed(false);
  };
  oscillator.start(t0);
  oscillator.stop(t0 + timetable.end);
}
