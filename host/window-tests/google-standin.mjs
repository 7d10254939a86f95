// The cloud service's stand-in as a server of its own, for the desktop window test:
//   node host/window-tests/google-standin.mjs
// listens on 127.0.0.1 at the port the window tests' page is built with, prints
// "listening ADDRESS" once it does (or the error, with status 1), and answers until ended.
// The test's page script reaches its control addresses (/_standin/...) through the
// program's HTTP client.
import { STANDIN_PORT, createStandin, newGoogle } from '../../shell/tests/google-standin.js';

const server = createStandin(newGoogle(), { control: true });
server.on('error', (e) => {
  console.log(`stand-in: ${e.message}`);
  process.exit(1);
});
server.listen(STANDIN_PORT, '127.0.0.1', () => console.log(`listening http://127.0.0.1:${STANDIN_PORT}`));
