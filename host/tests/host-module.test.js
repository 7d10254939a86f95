// The page's host module on the website build (no bridge object): every call rejects
// with a clear error and nothing is sent anywhere.
import { describe, expect, it } from 'vitest';
import * as host from '../../shell/platform/host.js';

describe('host module without the desktop host', () => {
  it('reports the website build', () => {
    expect(host.isDesktopHost).toBe(false);
  });

  const calls = {
    invoke: () => host.invoke('app.version'),
    listen: () => host.listen('oauth-redirect', () => {}),
    'store.load': () => host.store.load('ravn.json'),
    'store.get': () => host.store.get(1, 'data'),
    'store.set': () => host.store.set(1, 'data', {}),
    'store.delete': () => host.store.delete(1, 'data'),
    'store.save': () => host.store.save(1),
    'dialog.save': () => host.dialog.save({ defaultPath: 'x.json' }),
    'dialog.open': () => host.dialog.open({}),
    'fs.writeTextFile': () => host.fs.writeTextFile('x.json', '{}', { baseDir: 'Document' }),
    'fs.readTextFile': () => host.fs.readTextFile('/x.json'),
    'opener.openUrl': () => host.opener.openUrl('https://example.org/'),
    'http.fetch': () => host.http.fetch('https://www.googleapis.com/drive/v3/files'),
    oauthListen: () => host.oauthListen(),
  };
  for (const [name, call] of Object.entries(calls)) {
    it(`${name} rejects`, async () => {
      await expect(call()).rejects.toThrow(/desktop host is not present/);
    });
  }
});
