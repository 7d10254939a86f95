// Constants of the page in one place: storage names, limits, timings and the build-time
// settings (read from Vite's environment; all empty unless the build sets them).

/** Local-storage key of the website build's state record. */
export const STORAGE_KEY = 'ravn-generator';
/** The desktop host's settings-store file and its members. */
export const STORE_FILE = 'ravn.json';
export const STORE_DATA_KEY = 'data';
export const SECRET_PREFIX = 'secret:';

/** Milliseconds of quiet before the state record is written. */
export const SAVE_DEBOUNCE_MS = 300;
/** How long a toast stays, and how long it takes to fade out. */
export const TOAST_MS = 1600;
export const TOAST_FADE_MS = 300;
/** How long a confirm button stays armed after its first press. */
export const CONFIRM_MS = 3000;
/** How long a copied chip keeps its mark. */
export const CHIP_COPIED_MS = 900;

export const DEFAULT_HISTORY_LIMIT = 500;
/** addHistory never keeps fewer entries than this, whatever historyLimit says. */
export const MIN_HISTORY_KEEP = 10;
/** The history screen draws at most this many matching entries. */
export const HISTORY_SHOWN = 300;

/**
 * What one state record may hold, so that the whole record stays well inside the browser's
 * local storage (5,242,879 characters for an origin in chromium) in any ordinary use: a
 * form's free text and the random list, the history entries and their values, the watch list.
 */
export const TEXT_MAX = 1000;
/** The long texts: what NATO and Morse spell, a QR code's text, the random list. */
export const LONG_TEXT_MAX = 100_000;
export const HISTORY_LIMIT_MAX = 5000;
/** The values of one history entry (a shuffled list of many lines), and their characters. */
export const ENTRY_VALUES_MAX = 10_000;
export const ENTRY_CHARS_MAX = 200_000;
/** The characters of all history entries together; the oldest go beyond it. */
export const HISTORY_CHARS_MAX = 3_000_000;
export const NOTE_MAX = 500;
export const WATCH_MAX = 1000;
/** The JSON text of one watch entry. */
export const WATCH_ENTRY_CHARS_MAX = 10_000;
/**
 * Live tools redraw at every keystroke, so each works on a bounded part of its text: the NATO
 * screen spells the first NATO_LIVE_CHARS characters under the field, the check rates the
 * first CHECK_CHARS characters of a password (characters counted as code points). Longer
 * texts get a note saying so.
 */
export const NATO_LIVE_CHARS = 500;
export const CHECK_CHARS = 1000;
/**
 * A whole text is spelled (Copy NATO spelling, history notes) in pieces of this many UTF-16
 * units: the core's answer takes about 35 bytes per character, and the module's memory,
 * once grown, is never given back.
 */
export const SPELL_PIECE = 8192;

/** Strength levels: the lower bounds, in bits, of levels 1 to 4. */
export const STRENGTH_THRESHOLDS = [20, 40, 53, 66];

/** Interface languages, in the order the settings screen lists them, with their own names. */
export const LANGUAGES = /** @type {const} */ ([
  ['uk', 'Українська'],
  ['ru', 'Русский'],
  ['en', 'English'],
]);
export const LOCALES = /** @type {Record<string, string>} */ ({ uk: 'uk-UA', ru: 'ru-RU' });
export const FALLBACK_LOCALE = 'en-GB';

/** Product name used in analytics events. */
export const PRODUCT = 'ravngenerator';

/** @param {unknown} v */
const text = (v) => (typeof v === 'string' ? v.trim() : '');
const env = /** @type {Record<string, unknown>} */ (import.meta.env ?? {});

/**
 * Website analytics: both a measurement identifier and a statistics server address must be
 * set at build time (VITE_RAVN_MEASUREMENT_ID, VITE_RAVN_STATS_URL); otherwise no analytics
 * code is loaded and the page talks only to its own origin.
 */
export const ANALYTICS = {
  measurementId: text(env.VITE_RAVN_MEASUREMENT_ID),
  statsUrl: text(env.VITE_RAVN_STATS_URL),
  matomoSiteId: '2',
};

/**
 * The maker's website, on which the domain-lookup page lives (desktop build;
 * VITE_RAVN_SITE_URL). The website build uses the relative address instead.
 */
export const SITE_URL = text(env.VITE_RAVN_SITE_URL).replace(/\/+$/, '');
export const DOMAINS_PATH = '/generator/domains/';
export const GOOGLE_SEARCH = 'https://www.google.com/search';

/** Strips trailing slashes from a base address. @param {unknown} v @param {string} fallback */
const base = (v, fallback) => (text(v) || fallback).replace(/\/+$/, '');

/**
 * The cloud backup on Google Drive. It is offered only when the build sets the OAuth client
 * identifier of its kind (VITE_RAVN_GOOGLE_WEB_CLIENT_ID for the website build,
 * VITE_RAVN_GOOGLE_DESKTOP_CLIENT_ID for the desktop build); a default build sets neither
 * and never talks to Google. The endpoint bases are build settings only so that a test
 * build can point them at a local stand-in (VITE_RAVN_GOOGLE_ACCOUNTS_URL, _TOKEN_URL,
 * _API_URL); such a build is never shipped, and the shipped host refuses every address but
 * Google's.
 */
export const DRIVE = {
  webClientId: text(env.VITE_RAVN_GOOGLE_WEB_CLIENT_ID),
  desktopClientId: text(env.VITE_RAVN_GOOGLE_DESKTOP_CLIENT_ID),
  accountsUrl: base(env.VITE_RAVN_GOOGLE_ACCOUNTS_URL, 'https://accounts.google.com'),
  tokenUrl: base(env.VITE_RAVN_GOOGLE_TOKEN_URL, 'https://oauth2.googleapis.com'),
  apiUrl: base(env.VITE_RAVN_GOOGLE_API_URL, 'https://www.googleapis.com'),
  scope: 'https://www.googleapis.com/auth/drive.appdata',
  fileName: 'ravn-generator-backup.json',
  /** How long the sign-in waits for the browser's redirect. */
  redirectWaitMs: 300_000,
  /** Seconds taken off a token's reported lifetime, so it is never used at its very end. */
  expirySlackSeconds: 60,
};
