// Moving through the document: the current page, scrolling to a page,
// following the scroll, thumbnail clicks and the selection marks.
import { state } from '../doc/state.js';
import { clickSelect, selectAll, targetIndices as pagesToActOn } from '../core/selection.js';
import { nearestToMiddle } from '../core/zoom.js';
import { $ } from '../ui/dom.js';
import { stageEl, sizePage, renderPage, nearRects } from './pages.js';
import { applyViewMode, finishStage } from './frames.js';
import { applyFit } from './zoom.js';
import { markThumbs, thumbOf } from './thumbs.js';
import { updateUI, onUpdateUI } from '../ui/chrome.js';

// The pages an operation acts on: the selection in ascending order, or the
// current page.
export function targetIndices() {
  return pagesToActOn(state.selected, state.current);
}

export function updatePageIndicator() {
  const input = $('pageNum');
  if (input && document.activeElement !== input) input.value = state.numPages ? String(state.current + 1) : '';
  const count = $('pageCount');
  if (count) count.textContent = ' / ' + state.numPages;
}

export function refreshSelection() {
  markThumbs();
  updatePageIndicator();
}
onUpdateUI(refreshSelection);

// While the stage scrolls to a page it was sent to, the scroll does not
// pick the current page: the page asked for stays current even when another
// one ends up nearer the middle. The hold ends when the scroll has been
// quiet for 150 ms, and after a second at most.
let holdUntil = 0;
let holdQuiet = 0;

function holdTracking() {
  holdUntil = performance.now() + 1000;
  clearTimeout(holdQuiet);
  holdQuiet = setTimeout(() => { holdUntil = 0; }, 150);
}

function trackingHeld() {
  if (!holdUntil) return false;
  if (performance.now() > holdUntil) { holdUntil = 0; return false; }
  clearTimeout(holdQuiet);
  holdQuiet = setTimeout(() => { holdUntil = 0; }, 150);
  return true;
}

// Brings page i to the top of the stage.
export function scrollToPage(i, smooth = false) {
  const p = state.pages[i];
  const stage = stageEl();
  if (!p || !stage) return;
  if (state.view === 'single') applyViewMode();
  else if (!p.row || !p.row.isConnected) finishStage();
  if (!p.row) return;
  const pad = parseFloat(getComputedStyle(stage).paddingTop) || 0;
  // The row is measured, not the block: a row away from the view holds no
  // page blocks, and its inside is not laid out until it comes near.
  const top = Math.max(0, p.row.offsetTop - pad);
  holdTracking();
  stage.scrollTo({ top, behavior: smooth ? 'smooth' : 'auto' });
}

function revealThumb(i) {
  const t = thumbOf(i);
  if (t) t.scrollIntoView({ block: 'nearest', inline: 'nearest' });
}

export async function goto(i) {
  if (!state.numPages) return;
  i = Math.min(Math.max(0, i | 0), state.numPages - 1);
  state.current = i;
  state.selected = new Set([i]);
  state.anchor = i;
  if (state.view === 'single') applyViewMode();
  updateUI();
  await sizePage(i);
  if (state.current !== i) return;
  if (state.view === 'single' && state.fit !== 'custom') await applyFit();
  else renderPage(i);
  scrollToPage(i, state.view !== 'single');
  revealThumb(i);
}

export function onThumbClick(i, ev = {}) {
  const r = clickSelect(state.selected, state.anchor, i, {
    toggle: !!(ev.ctrlKey || ev.metaKey), range: !!ev.shiftKey,
  });
  state.selected = r.selected;
  state.anchor = r.anchor;
  state.current = i;
  if (state.view === 'single') {
    applyViewMode();
    if (state.fit !== 'custom') applyFit(); else sizePage(i).then(() => renderPage(i));
  }
  scrollToPage(i, state.view !== 'single');
  updateUI();
}

export function selectAllPages() {
  state.selected = selectAll(state.numPages);
  updateUI();
}

// The page nearest the middle of the stage becomes current as the stage
// scrolls (sampled every 90 ms); the selection stays as it is.
export function wireScrollTracking() {
  const stage = stageEl();
  let timer = 0;
  stage.addEventListener('scroll', () => {
    if (trackingHeld() || timer || state.view === 'single') return;
    timer = setTimeout(() => {
      timer = 0;
      if (holdUntil || state.view === 'single' || !state.numPages) return;
      const r = stage.getBoundingClientRect();
      const i = nearestToMiddle(nearRects(), r.top + r.height / 2);
      if (i >= 0 && i !== state.current) {
        state.current = i;
        refreshSelection();
      }
    }, 90);
  }, { passive: true });
}
