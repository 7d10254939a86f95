// The desktop host's settings store as the scripted hosts of the page's tests keep it: one
// file in memory that outlives page reloads and restarts, loaded as a copy that store.save
// writes back (values copied as JSON, as the real file holds them).

/**
 * @param {number} handle what store.load answers
 * @returns {{ file: Map<string, unknown>, run: (cmd: string, args: any) => { answer: unknown } | null }}
 *   run answers a store.* command, or gives null for any other command
 */
export function memoryStore(handle) {
  /** @type {Map<string, unknown>} */
  const file = new Map(); // what was last written by store.save
  /** @type {Map<string, unknown>} */
  let open = new Map();
  /** @type {(cmd: string, args: any) => { answer: unknown } | null} */
  const run = (cmd, args) => {
    switch (cmd) {
      case 'store.load':
        open = new Map(file);
        return { answer: handle };
      case 'store.get':
        return { answer: open.has(args.key) ? [true, open.get(args.key)] : [false, null] };
      case 'store.set':
        open.set(args.key, args.value);
        return { answer: null };
      case 'store.delete':
        return { answer: open.delete(args.key) };
      case 'store.save':
        file.clear();
        for (const [k, v] of open) file.set(k, JSON.parse(JSON.stringify(v)));
        return { answer: null };
      default:
        return null;
    }
  };
  return { file, run };
}
