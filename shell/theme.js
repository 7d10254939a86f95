// The colour theme on the document root.

/**
 * Shows the theme on the document root: no data-theme for "auto" (follow the system),
 * otherwise the setting's value.
 * @param {string} theme
 */
export function applyTheme(theme) {
  const root = document.documentElement;
  if (!theme || theme === 'auto') root.removeAttribute('data-theme');
  else root.setAttribute('data-theme', theme);
}
