// Zoom and fit on the stage: the zoom label and list, zooming at a point,
// fit modes, Ctrl+wheel and pinch.
import { state } from '../doc/state.js';
import { clampScale, zoomLabel, fitScale as fitFor, wheelFactor, pickReferencePage,
  pagePoint, scrollCorrection, ZOOM_STEP } from '../core/zoom.js';
import { $ } from '../ui/dom.js';
import { dialogOpen } from '../ui/dialog.js';
import { stageEl, sizePage, layoutAll, rerenderVisible, nearRects } from './pages.js';
import { scrollToPage } from './nav.js';

let settleTimer = 0;

export function updateZoomLabels() {
  const pct = zoomLabel(state.scale);
  const label = $('zoomLabel');
  if (label) label.textContent = pct;
  const sel = $('zoomSel');
  if (sel) {
    const custom = sel.querySelector('option[value="custom"]');
    if (custom) custom.textContent = pct;
    sel.value = state.fit === 'custom' ? 'custom' : state.fit;
  }
}

// keepFit: part of applying a fit mode. live: during a gesture only the
// layout changes and the old bitmaps stretch.
export function setZoom(scale, keepFit = false, live = false) {
  if (!keepFit) state.fit = 'custom';
  state.scale = clampScale(scale);
  updateZoomLabels();
  if (live) layoutAll(true);
  else rerenderVisible();
}

// Zooms so that the document point under client (x, y) stays under it; no
// point means the centre of the stage.
export function zoomAt(scale, x, y, live = false) {
  if (!state.doc || !state.pages.length || !stageEl()) return;
  const next = clampScale(scale);
  if (Math.abs(next - state.scale) < 0.0005) return;
  keepPointWhile(x, y, () => setZoom(next, false, true));
  clearTimeout(settleTimer);
  if (live) settleTimer = setTimeout(rerenderVisible, 160);
  else rerenderVisible();
}

// Runs a zoom change so that the document point under client (x, y) (the
// stage's centre when not given) stays where it was.
function keepPointWhile(x, y, change) {
  const stage = stageEl();
  if (x === undefined || y === undefined) {
    const r = stage.getBoundingClientRect();
    x = r.left + r.width / 2;
    y = r.top + r.height / 2;
  }
  const ref = pickReferencePage(nearRects(), y);
  const pt = ref ? pagePoint(x, y, ref, state.scale) : null;
  change();
  if (!ref) return;
  const r = state.pages[ref.i].frame.getBoundingClientRect();
  const d = scrollCorrection(pt, r, state.scale, x, y);
  stage.scrollLeft += d.dx;
  stage.scrollTop += d.dy;
}

export function zoomStep(dir) {
  zoomAt(state.scale + dir * ZOOM_STEP);
}

function stageBox(stage = stageEl()) {
  const cs = getComputedStyle(stage);
  const bar = $('floatBar');
  return {
    width: stage.clientWidth,
    height: stage.clientHeight,
    padLeft: parseFloat(cs.paddingLeft) || 0,
    padRight: parseFloat(cs.paddingRight) || 0,
    padTop: parseFloat(cs.paddingTop) || 0,
    padBottom: parseFloat(cs.paddingBottom) || 0,
    barHeight: bar ? bar.offsetHeight : 0,
    view: state.view,
  };
}

// Scale for a fit mode, for the current page.
export function fitScale(mode) {
  const p = state.pages[state.current];
  if (!p) return state.scale;
  return fitFor(mode, stageBox(), p.w1, p.h1);
}

// The scale a page of w1 × h1 points would be shown at in the current fit
// mode, in a box laid out as the stage (el).
export function scaleInBox(el, w1, h1) {
  return clampScale(state.fit === 'custom' ? state.scale : fitFor(state.fit, stageBox(el), w1, h1));
}

export async function applyFit() {
  if (state.fit === 'custom' || !state.pages.length) return;
  await sizePage(state.current);
  const target = fitScale(state.fit);
  if (state.view === 'single') {
    setZoom(target, true, false);
    stageEl().scrollTop = 0;
  } else {
    // The part of the document in view stays in view.
    keepPointWhile(undefined, undefined, () => setZoom(target, true, true));
    rerenderVisible();
  }
}

// mode: "page", "width", "actual", or a percentage as a numeric string.
export function setFit(mode) {
  if (/^\d+(\.\d+)?$/.test(String(mode))) {
    zoomAt(Number(mode) / 100);
    return;
  }
  if (mode === 'custom') return;
  state.fit = mode;
  applyFit();
  if (mode === 'page' && state.view !== 'single') setTimeout(() => scrollToPage(state.current, false), 50);
}

export function fitWidth() {
  setFit('width');
}

// Ctrl (or Cmd) + wheel zooms the document at the pointer and never the
// page as a whole; a pinch delivered as gesture events does the same.
export function wireZoomGestures() {
  const stage = stageEl();
  window.addEventListener('wheel', (e) => {
    if (!(e.ctrlKey || e.metaKey)) return;
    e.preventDefault();
    if (dialogOpen() || state.hwp || !stage.contains(e.target)) return;
    zoomAt(state.scale * wheelFactor(e.deltaY, e.deltaMode), e.clientX, e.clientY, true);
  }, { passive: false });
  let startScale = 1;
  stage.addEventListener('gesturestart', (e) => { e.preventDefault(); startScale = state.scale; });
  stage.addEventListener('gesturechange', (e) => {
    e.preventDefault();
    if (dialogOpen() || state.hwp) return;
    zoomAt(startScale * e.scale, e.clientX, e.clientY, true);
  });
  stage.addEventListener('gestureend', (e) => e.preventDefault());
}
