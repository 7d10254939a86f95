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
