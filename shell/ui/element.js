// The one element builder of the page. Text reaches the page only as text nodes or
// properties, never as markup.

/**
 * @typedef {Node | string | number | null | undefined | false | readonly any[]} Child
 * @typedef {Record<string, unknown>} Attrs
 */

/**
 * Creates an element. Attributes: "on…" adds a listener, "class" sets the class name,
 * element properties (except list) are set as properties, anything else as an attribute
 * (true gives an empty one). Null, undefined and false attributes and children are skipped;
 * strings and numbers become text nodes; arrays are flattened.
 * @template {keyof HTMLElementTagNameMap} K
 * @param {K} tag
 * @param {Attrs | null} [attrs]
 * @param {...Child} children
 * @returns {HTMLElementTagNameMap[K]}
 */
export function buildElement(tag, attrs, ...children) {
  const el = document.createElement(tag);
  for (const [name, value] of Object.entries(attrs ?? {})) {
    if (value === null || value === undefined || value === false) continue;
    if (name.startsWith('on') && typeof value === 'function') {
      el.addEventListener(name.slice(2).toLowerCase(), /** @type {EventListener} */ (value));
    } else if (name === 'class') {
      el.className = String(value);
    } else if (name in el && name !== 'list') {
      /** @type {any} */ (el)[name] = value;
    } else {
      el.setAttribute(name, value === true ? '' : String(value));
    }
  }
  appendChildren(el, children);
  return el;
}

/**
 * @param {Node} parent
 * @param {Child[]} children
 */
function appendChildren(parent, children) {
  for (const child of children) {
    if (child === null || child === undefined || child === false) continue;
    if (Array.isArray(child)) appendChildren(parent, /** @type {Child[]} */ (child));
    else if (typeof child === 'string' || typeof child === 'number') parent.appendChild(document.createTextNode(String(child)));
    else parent.appendChild(/** @type {Node} */ (child));
  }
}

/**
 * Makes an element that is not a button act as one for the keyboard: a tab stop with the
 * button role, Enter or Space running the action (a click already runs it where the caller
 * listens for clicks). For values that must stay text, or that sit beside other buttons.
 * @template {HTMLElement} E
 * @param {E} el
 * @param {() => void} action
 * @returns {E}
 */
export function keyButton(el, action) {
  el.setAttribute('role', 'button');
  el.tabIndex = 0;
  el.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter' && e.key !== ' ') return;
    e.preventDefault();
    action();
  });
  return el;
}
