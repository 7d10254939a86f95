// Which build the page runs in. Every desktop-or-website difference tests `isDesktop`.

import { isDesktopHost } from './host.js';

/** True inside the desktop host; every desktop-or-website difference tests this flag. */
export const isDesktop = isDesktopHost;

/** True on phones and tablets (it changes export, import and the cloud backup). */
export const isMobile = /android|iphone|ipad|ipod/i.test(globalThis.navigator?.userAgent ?? '');
