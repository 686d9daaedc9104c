// The page blocks of the stage and their arrangement in rows for the view
// modes. Each block: the frame (canvas, find, link and form layers, the
// annotation overlay with its ink layer) and the label "Page n" under it.
import { state, pageRecord } from '../doc/state.js';
import { callHook } from '../doc/hooks.js';
import { pageRows } from '../core/layout.js';
import { el } from '../ui/dom.js';
import { stageEl, observePages, disconnectObservers, releasePage } from './pages.js';

const SVG = 'http://www.w3.org/2000/svg';

function pagesBox() {
  return document.getElementById('pages');
}

function makeBlock(i) {
  const p = pageRecord();
  p.wrap = el('div', 'page-wrap');
  p.wrap.dataset.i = String(i);
  p.frame = el('div', 'page-frame');
  p.canvas = el('canvas', 'page-canvas');
  p.canvas.width = 0;
  p.canvas.height = 0;
  p.findLayer = el('div', 'layer find-layer');
  p.linkLayer = el('div', 'layer link-layer');
  p.formLayer = el('div', 'layer form-layer');
  p.overlay = el('div', 'layer overlay');
  p.ink = document.createElementNS(SVG, 'svg');
  p.ink.setAttribute('class', 'ink');
  p.overlay.appendChild(p.ink);
  p.frame.append(p.canvas, p.findLayer, p.linkLayer, p.formLayer, p.overlay);
  p.wrap.append(p.frame, el('div', 'page-label', 'Page ' + (i + 1)));
  p.frame.style.width = p.w1 * state.scale + 'px';
  p.frame.style.height = p.h1 * state.scale + 'px';
  return p;
}

// Removes every page block and makes new ones for the current document.
export function buildStage() {
  state.region = null;
  disconnectObservers();
  state.pages.forEach((p, i) => releasePage(i));
  const box = pagesBox();
  box.textContent = '';
  delete box.dataset.rows;
  state.pages = [];
  for (let i = 0; i < state.numPages; i++) {
    const p = makeBlock(i);
    state.pages.push(p);
    callHook('wireOverlay', i, p.overlay);
  }
  applyViewMode();
  observePages();
}

// Puts the page blocks into rows for the view mode. Rows are centred but
// never pushed off to the left: a page wider than the stage scrolls from its
// left edge.
export function applyViewMode() {
  const stage = stageEl();
  const box = pagesBox();
  if (!stage || !box) return;
  for (const v of ['cont', 'single', 'spread', 'spreadc']) stage.classList.toggle('view-' + v, state.view === v);
  const paired = state.view === 'spread' || state.view === 'spreadc' ? state.view : 'one';
  const key = paired + ':' + state.pages.length;
  if (box.dataset.rows !== key) {
    const frag = document.createDocumentFragment();
    for (const idx of pageRows(state.pages.length, state.view)) {
      const row = el('div', 'page-row');
      for (const i of idx) row.appendChild(state.pages[i].wrap);
      frag.appendChild(row);
    }
    box.textContent = '';
    box.appendChild(frag);
    box.dataset.rows = key;
  }
  const single = state.view === 'single';
  state.pages.forEach((p, i) => { p.wrap.hidden = single && i !== state.current; });
  for (const row of box.children) row.hidden = single && ![...row.children].some((w) => !w.hidden);
}
