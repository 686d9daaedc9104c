// The text runs of a page, read once from pdf.js and kept while the page
// is near the view (the stage lets them go with the page).
import { state } from '../doc/state.js';
import { getPage } from '../stage/pages.js';
import { buildTextBoxes } from './textsel.js';

// page record → Promise of {runs, lines}; a record is made per page and
// load, so a new document never sees another's runs.
const cache = new WeakMap();

export function pageTextBoxes(i) {
  const rec = state.pages[i];
  if (rec && cache.has(rec)) return cache.get(rec);
  const got = getPage(i).then((page) => {
    const vt = page.getViewport({ scale: 1 }).transform;
    return page.getTextContent().then((tc) => buildTextBoxes(tc.items, vt));
  });
  if (rec) {
    cache.set(rec, got);
    got.catch(() => { if (cache.get(rec) === got) cache.delete(rec); });
  }
  return got;
}

// The runs of page i are not kept any more (it went far from the view).
export function forgetTextBoxes(i) {
  const rec = state.pages[i];
  if (rec) cache.delete(rec);
}

// Starts reading the text of every rendered page (for the text-mark tools).
export function preloadTextBoxes() {
  state.pages.forEach((p, i) => { if (p.rendered) pageTextBoxes(i).catch(() => {}); });
}
