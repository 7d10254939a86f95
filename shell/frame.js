// The frame every screen is drawn into: the side menu, the top bar and the title row, and
// `render`. The addresses of the website build are in routes.js.

import { currentTool, openTool } from './model/navigation.js';
import { sumOf } from './model/records.js';
import { appState } from './model/state.js';
import { countedTools } from './model/tools.js';
import { trackEvent } from './platform/analytics.js';
import { isDesktop } from './platform/build.js';
import { coreReady } from './platform/loader.js';
import { addressNotFound, siteBase, toolUrl, updateAddress } from './routes.js';
import { SCREENS, screenOf } from './screens/index.js';
import { countText, formatNumber, setLanguage, translate } from './texts.js';
import { applyTheme } from './theme.js';
import { buildElement } from './ui/element.js';
import { logoElement } from './ui/logo.js';

/** @typedef {import('./screens/index.js').Screen} Screen */

/** Closes the narrow layout's menu; true when it was open. */
function closeMenu() {
  const open = document.body.classList.contains('menu-open');
  document.body.classList.remove('menu-open');
  document.querySelector('.burger')?.setAttribute('aria-expanded', 'false');
  return open;
}

/** @param {Screen} tool @param {boolean} active */
function menuItem(tool, active) {
  /** @param {MouseEvent} e */
  const onclick = (e) => {
    if (e.metaKey || e.ctrlKey || e.shiftKey || e.altKey) return;
    e.preventDefault();
    openTool(tool.key);
    window.scrollTo(0, 0);
    trackEvent('tab_open', { tab: tool.key });
  };
  const attrs = { class: active ? 'tab active' : 'tab', onclick };
  const content = [
    buildElement('span', { class: 'icon' }, tool.icon),
    buildElement(
      'span',
      { class: 'label' },
      translate(`tab_${tool.key}`),
      buildElement('span', { class: 'sub' }, translate(`sub_${tool.key}`)),
    ),
  ];
  if (isDesktop) return buildElement('button', { ...attrs, type: 'button' }, content);
  return buildElement('a', { ...attrs, href: toolUrl(tool.key), 'aria-current': active ? 'page' : null }, content);
}

/** A path as the user typed it (percent escapes decoded where they can be). @param {string} path */
function readablePath(path) {
  try {
    return decodeURI(path);
  } catch {
    return path;
  }
}

/**
 * The page of an address that names nothing on the site: what was asked for, and the way
 * back to the site's start (the tool last used), in place.
 */
function notFoundView() {
  const back = buildElement(
    'a',
    {
      class: 'button primary',
      href: siteBase() ?? '',
      onclick: (/** @type {MouseEvent} */ e) => {
        if (e.metaKey || e.ctrlKey || e.shiftKey || e.altKey) return;
        e.preventDefault();
        openTool(currentTool());
      },
    },
    translate('notFoundBack'),
  );
  return buildElement(
    'section',
    { class: 'not-found' },
    buildElement('p', null, translate('notFoundText'), ' ', buildElement('code', null, readablePath(location.pathname))),
    buildElement('div', { class: 'row' }, back),
  );
}

/** Rebuilds the whole frame and the active screen. */
export function render() {
  // The language and theme follow the record on every drawing, so a settings change, an
  // import or a reset shows at once.
  setLanguage(appState.settings.lang);
  applyTheme(appState.settings.theme);
  const tool = screenOf(currentTool());
  document.documentElement.lang = String(appState.settings.lang);
  if (!isDesktop) updateAddress(tool.key);
  // Website build: an address that names nothing gets its own page, with no tool current.
  const lost = !isDesktop && addressNotFound();

  const nav = buildElement(
    'nav',
    { class: 'tabs' },
    SCREENS.map((t) => menuItem(t, !lost && t === tool)),
  );
  const burger = buildElement(
    'button',
    {
      type: 'button',
      class: 'burger',
      'aria-label': translate('menu'),
      'aria-expanded': 'false',
      'aria-controls': 'side',
      onclick: () => {
        const open = document.body.classList.toggle('menu-open');
        burger.setAttribute('aria-expanded', open ? 'true' : 'false');
        // The keyboard goes where the eyes go: into the menu, at the tool being shown.
        if (open) /** @type {HTMLElement | null} */ (document.querySelector('.side .tab.active'))?.focus();
      },
    },
    buildElement('span'),
    buildElement('span'),
    buildElement('span'),
  );
  document.body.classList.remove('menu-open');

  const brandContent = [
    logoElement(34),
    buildElement('span', { class: 'name' }, buildElement('b', null, 'Ravn'), ' Generator'),
  ];
  const brand = isDesktop
    ? buildElement('div', { class: 'brand' }, brandContent)
    : buildElement('a', { class: 'brand', href: '../' }, brandContent);

  const title = lost ? translate('notFound') : translate(`tab_${tool.key}`);
  const app = /** @type {HTMLElement} */ (document.getElementById('app'));
  app.replaceChildren(
    buildElement(
      'header',
      { class: 'topbar' },
      burger,
      buildElement('span', { class: 'topbar-title' }, buildElement('span', { class: 'icon' }, lost ? '🧭' : tool.icon), ' ', title),
    ),
    buildElement('div', { class: 'backdrop', onclick: closeMenu }),
    buildElement(
      'aside',
      { class: 'side', id: 'side' },
      brand,
      nav,
      buildElement('div', {
        class: 'side-stats',
        id: 'side-stats',
        title: translate('statsTitle'),
        role: 'button',
        tabindex: '0',
        onclick: () => openTool('history'),
        onkeydown: (/** @type {KeyboardEvent} */ e) => {
          if (e.key === 'Enter' || e.key === ' ') {
            e.preventDefault();
            openTool('history');
          }
        },
      }),
    ),
    buildElement(
      'main',
      { class: 'content', 'aria-busy': coreReady() ? null : 'true' },
      buildElement(
        'div',
        { class: 'title-row' },
        buildElement('h1', null, title),
        buildElement('span', { class: 'tab-count', id: 'tab-count' }),
      ),
      // Until the core has started the frame stands alone (start-up draws again then).
      lost ? notFoundView() : coreReady() ? tool.view() : buildElement('p', { class: 'muted loading' }, translate('loading')),
    ),
  );
  refreshSideStats();
}

/** Keyboard: Escape closes the menu; Ctrl/Cmd+Enter presses the screen's main button. */
/** @param {KeyboardEvent} e */
export function onKeyDown(e) {
  if (e.key === 'Escape') {
    // Escape closes what opened and gives the focus back to the button that opened it.
    if (closeMenu()) /** @type {HTMLElement | null} */ (document.querySelector('.burger'))?.focus();
  } else if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) {
    const button = /** @type {HTMLElement | null} */ (document.querySelector('main .primary'));
    if (button) {
      e.preventDefault();
      button.click();
    }
  }
}

/** Redraws the side counter and the title row's counter, where they exist. */
export function refreshSideStats() {
  const stats = appState.settings.stats;
  const side = document.getElementById('side-stats');
  if (side) {
    side.replaceChildren(
      buildElement('div', { class: 'num' }, formatNumber(sumOf(stats.items))),
      buildElement('div', null, countText('statItemsShort', sumOf(stats.items))),
      buildElement('div', { class: 'muted' }, countText('statGensShort', sumOf(stats.gens))),
    );
  }
  const count = document.getElementById('tab-count');
  if (count) {
    const tool = currentTool();
    count.textContent = countedTools().includes(tool)
      ? `${translate('inThisTab')}: ${formatNumber(Number(stats.items[tool]) || 0)}`
      : '';
  }
}
