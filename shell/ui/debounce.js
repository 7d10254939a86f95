// A call that waits for a pause: live previews and estimates while the user types.

/**
 * A redraw that waits for a pause: each call restarts the delay (live previews while typing).
 * @param {() => void} fn
 * @param {number} ms
 */
export function debounced(fn, ms) {
  /** @type {ReturnType<typeof setTimeout> | null} */
  let timer = null;
  const run = () => {
    timer = null;
    fn();
  };
  return Object.assign(
    () => {
      if (timer !== null) clearTimeout(timer);
      timer = setTimeout(run, ms);
    },
    {
      /** Drops a pending call. */
      cancel() {
        if (timer !== null) clearTimeout(timer);
        timer = null;
      },
    },
  );
}
