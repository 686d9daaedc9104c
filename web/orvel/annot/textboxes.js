// The text runs of a page, read once from pdf.js and kept with the page.
import { state } from '../doc/state.js';
import { getPage } from '../stage/pages.js';
import { buildTextBoxes } from './textsel.js';

const cache = new WeakMap(); // pdf.js page → Promise of {runs, lines}

export function pageTextBoxes(i) {
  return getPage(i).then((page) => {
    if (!cache.has(page)) {
      const vt = page.getViewport({ scale: 1 }).transform;
      const p = page.getTextContent().then((tc) => buildTextBoxes(tc.items, vt));
      p.catch(() => cache.delete(page));
      cache.set(page, p);
    }
    return cache.get(page);
  });
}

// Starts reading the text of every rendered page (for the text-mark tools).
export function preloadTextBoxes() {
  state.pages.forEach((p, i) => { if (p.rendered) pageTextBoxes(i).catch(() => {}); });
}
