// The page's script. It asks for the core first, so that the core's file streams in and
// compiles while the rest of the page's script (app.js, a chunk of its own) is fetched and
// read; app.js then awaits the same load (loadCore gives every caller one load) and reports
// its failure. On the desktop this brought the working screen about 20 ms sooner.
import { loadCore } from './platform/loader.js';

loadCore().catch(() => {}); // reported by app.js, which awaits the same load
const { start } = await import('./app.js');
await start();
