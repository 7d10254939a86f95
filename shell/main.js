// The page's script: starts the page (app.js).
import { start } from './app.js';

await start();
