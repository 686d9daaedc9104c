// The page blocks of the stage and their arrangement in rows for the view
// modes. Each block: the frame (canvas, find, link and form layers, the
// annotation overlay with its ink layer) and the label "Page n" under it.
import { state, pageRecord } from '../doc/state.js';
import { pageRows } from '../core/layout.js';
import { el } from '../ui/dom.js';
import { stageEl, observePages, observeRows, disconnectObservers, releasePage, setStageScale, sizeRow, NO_BITMAP } from './pages.js';

function pagesBox() {
  return document.getElementById('pages');
}

// A page block starts as the wrap, the empty frame and the label; the canvas
// and the layers join the frame when the page first comes near the view.
function makeBlock(i) {
  const p = pageRecord();
  p.wrap = el('div', 'page-wrap');
  p.wrap.dataset.i = String(i);
  p.frame = el('div', 'page-frame');
  p.canvas = NO_BITMAP;
  p.frame.style.setProperty('--w', p.w1);
  p.frame.style.setProperty('--h', p.h1);
  p.wrap.append(p.frame, el('div', 'page-label tr-ui', 'Page ' + (i + 1)));
  return p;
}

// Rows attached at once past the current page's row when a document is
// shown; the rest wait until its first page is on screen (finishStage).
const FIRST_ROWS = 4;

// Rows made but not yet in the stage, in order, and the observer calls
// they still need: the stage shows the current page before a long document
// lays out every frame.
let pendingRows = [];

// Removes every page block and makes new ones for the current document.
// partial: only the rows up to a few past the current page's go into the
// stage now; finishStage adds the others (every later arrangement, scroll
// to a page or new stage adds them first).
export function buildStage(partial = false) {
  state.region = null;
  disconnectObservers();
  pendingRows = [];
  state.pages.forEach((p, i) => releasePage(i));
  const box = pagesBox();
  box.textContent = '';
  delete box.dataset.rows;
  state.pages = [];
  for (let i = 0; i < state.numPages; i++) state.pages.push(makeBlock(i));
  setStageScale();
  arrange(partial);
}

// Adds the rows a partial stage left out, below the ones shown.
export function finishStage() {
  if (!pendingRows.length) return;
  const rows = pendingRows;
  pendingRows = [];
  const box = pagesBox();
  const frag = document.createDocumentFragment();
  for (const row of rows) frag.appendChild(row);
  box.appendChild(frag);
  observeRows(rows);
}

export const stageComplete = () => !pendingRows.length;

// Puts the page blocks into rows for the view mode. Rows are centred but
// never pushed off to the left: a page wider than the stage scrolls from its
// left edge.
export function applyViewMode() {
  finishStage();
  arrange(false);
}

function arrange(partial) {
  const stage = stageEl();
  const box = pagesBox();
  if (!stage || !box) return;
  for (const v of ['cont', 'single', 'spread', 'spreadc']) stage.classList.toggle('view-' + v, state.view === v);
  const paired = state.view === 'spread' || state.view === 'spreadc' ? state.view : 'one';
  const key = paired + ':' + state.pages.length;
  if (box.dataset.rows !== key) {
    const rows = [];
    let shown = Infinity;
    for (const idx of pageRows(state.pages.length, state.view)) {
      const row = el('div', 'page-row');
      for (const i of idx) row.appendChild(state.pages[i].wrap);
      sizeRow(row);
      if (partial && shown === Infinity && idx.includes(state.current)) shown = rows.length + 1 + FIRST_ROWS;
      rows.push(row);
    }
    const frag = document.createDocumentFragment();
    for (const row of rows.slice(0, shown)) frag.appendChild(row);
    box.textContent = '';
    box.appendChild(frag);
    box.dataset.rows = key;
    pendingRows = rows.slice(shown);
    observePages();
  }
  const single = state.view === 'single';
  state.pages.forEach((p, i) => {
    const hide = single && i !== state.current;
    if (p.wrap.hidden !== hide) p.wrap.hidden = hide;
  });
  for (const row of box.children) hideEmptyRow(row, single);
  for (const row of pendingRows) hideEmptyRow(row, single);
}

function hideEmptyRow(row, single) {
  const hide = single && ![...row.children].some((w) => !w.hidden);
  if (row.hidden !== hide) row.hidden = hide;
}
