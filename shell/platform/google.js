// Google's token client for the website build's sign-in: the script is added to the page
// only when a sign-in needs it.

/** @param {string} accountsUrl */
export function loadTokenClient(accountsUrl) {
  const w = /** @type {any} */ (globalThis);
  if (w.google?.accounts?.oauth2) return Promise.resolve(w.google.accounts.oauth2);
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = `${accountsUrl}/gsi/client`;
    script.async = true;
    script.onload = () =>
      w.google?.accounts?.oauth2 ? resolve(w.google.accounts.oauth2) : reject(new Error('Google script failed to load'));
    script.onerror = () => {
      script.remove();
      reject(new Error('Google script failed to load'));
    };
    document.head.appendChild(script);
  });
}
