// The page blocks of the stage and their arrangement in rows for the view
// modes. Each block: the frame (canvas, find, link and form layers, the
// annotation overlay with its ink layer) and the label "Page n" under it.
import { state, pageRecord } from '../doc/state.js';
import { pageRows } from '../core/layout.js';
import { el } from '../ui/dom.js';
import { stageEl, observePages, observeRows, disconnectObservers, releasePage, setStageScale, NO_BITMAP } from './pages.js';
import { setRowPages, attachRow, rowPages, sizeRow } from './rows.js';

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

// Rows attached at once on either side of the current page's row when a
// document is shown; the rest wait until its first page is on screen
// (finishStage).
const FIRST_ROWS = 4;

// Rows made but not yet in the stage: those above the first row shown
// (stood in for by one block of their height) and those below the last.
let rowsAbove = [];
let rowsBelow = [];
let standIn = null;

// Removes every page block and makes new ones for the current document.
// partial: only the current page's row and a few on either side go into
// the stage now; finishStage adds the others (every later arrangement,
// scroll to a page or new stage adds them first).
export function buildStage(partial = false) {
  state.region = null;
  disconnectObservers();
  rowsAbove = [];
  rowsBelow = [];
  standIn = null;
  state.pages.forEach((p, i) => releasePage(i));
  const box = pagesBox();
  box.textContent = '';
  delete box.dataset.rows;
  state.pages = [];
  for (let i = 0; i < state.numPages; i++) state.pages.push(makeBlock(i));
  setStageScale();
  arrange(partial);
}

// Adds the rows a partial stage left out. The rows shown stay where they
// are on screen: the stand-in above them has its rows' height only up to
// layout rounding, which the scroll makes up for.
export function finishStage() {
  if (!rowsAbove.length && !rowsBelow.length) return;
  const box = pagesBox();
  const stage = stageEl();
  const above = rowsAbove;
  const below = rowsBelow;
  rowsAbove = [];
  rowsBelow = [];
  if (below.length) {
    const frag = document.createDocumentFragment();
    for (const row of below) frag.appendChild(row);
    box.appendChild(frag);
  }
  if (above.length && standIn) {
    const mark = standIn.nextSibling;
    const was = mark ? mark.getBoundingClientRect().top : 0;
    const frag = document.createDocumentFragment();
    for (const row of above) frag.appendChild(row);
    standIn.replaceWith(frag);
    if (mark) stage.scrollTop += mark.getBoundingClientRect().top - was;
  }
  standIn = null;
  observeRows(above.concat(below));
}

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
    let at = -1;
    // Rows start empty; those whose pages were in the stage before, and
    // the current page's, take their page blocks at once (the others when
    // they come within reach of the view), so nothing shown blinks.
    const shown = [];
    for (const idx of pageRows(state.pages.length, state.view)) {
      const row = el('div', 'page-row');
      if (idx.some((i) => state.pages[i].wrap.isConnected)) shown.push(row);
      setRowPages(row, idx);
      sizeRow(row);
      if (idx.includes(state.current)) at = rows.length;
      rows.push(row);
    }
    // Rows above stand in as one block only in the views that show them,
    // while every page has its placeholder size.
    const first = partial && state.view !== 'single' ? Math.max(0, at - FIRST_ROWS) : 0;
    const end = partial ? at + 1 + FIRST_ROWS : rows.length;
    if (at >= 0) shown.push(rows[at]);
    for (const row of shown) attachRow(row);
    const frag = document.createDocumentFragment();
    if (first) {
      standIn = el('div', 'rows-stand-in');
      standIn.style.setProperty('--n', first);
      frag.appendChild(standIn);
    }
    for (const row of rows.slice(first, end)) frag.appendChild(row);
    box.textContent = '';
    box.appendChild(frag);
    box.dataset.rows = key;
    rowsAbove = rows.slice(0, first);
    rowsBelow = rows.slice(end);
    observePages();
  }
  const single = state.view === 'single';
  state.pages.forEach((p, i) => {
    const hide = single && i !== state.current;
    if (p.wrap.hidden !== hide) p.wrap.hidden = hide;
  });
  for (const row of box.children) if (row !== standIn) hideEmptyRow(row, single);
  for (const row of rowsAbove.concat(rowsBelow)) hideEmptyRow(row, single);
  const cur = state.pages[state.current];
  if (cur) attachRow(cur.row);
}

function hideEmptyRow(row, single) {
  const hide = single && !rowPages(row).length;
  if (row.hidden !== hide) row.hidden = hide;
}
