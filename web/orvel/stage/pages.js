// Page frames and their bitmaps: fetching and sizing pages, laying out
// frames at the current zoom, rendering, and giving bitmaps back when a page
// is far from view so a long document at high zoom stays within memory.
import { state } from '../doc/state.js';
import { callHook, has } from '../doc/hooks.js';
import { annotationModes } from '../doc/pdfjs.js';
import { $ } from '../ui/dom.js';

// Largest bitmap of one page, in device pixels (64 MB at 4 bytes a pixel).
// Beyond it the page renders at a lower pixel ratio and CSS stretches it.
export const MAX_CANVAS_PIXELS = 16777216;

// Pages rendered when they come within this distance of the visible area,
export const RENDER_MARGIN = '400px';
// and whose bitmaps are released when they are further than this.
export const KEEP_MARGIN = '300% 0px';

// Pages currently within the render margin (kept by the render observer).
export const near = new Set();

let renderObs = null;
let keepObs = null;

export const stageEl = () => $('stage');

export function getPage(i) {
  const p = state.pages[i];
  if (!p || !state.doc) return Promise.reject(new Error('no such page'));
  if (!p.pagePromise) {
    p.pagePromise = state.doc.getPage(i + 1).then((page) => { p.page = page; return page; });
    p.pagePromise.catch(() => { p.pagePromise = null; });
  }
  return p.pagePromise;
}

// Sizes page i once from its viewport at scale 1, which already applies the
// page's /Rotate and crop box. Failures leave the A4 placeholder.
export function sizePage(i) {
  const p = state.pages[i];
  if (!p) return Promise.resolve();
  if (p.sized) return Promise.resolve();
  if (!p.sizing) {
    p.sizing = getPage(i).then((page) => {
      if (state.pages[i] !== p) return;
      const vp = page.getViewport({ scale: 1 });
      p.w1 = vp.width;
      p.h1 = vp.height;
      p.sized = true;
      layoutFrame(i);
    }).catch(() => { p.sizing = null; });
  }
  return p.sizing;
}

function setFrameSize(p) {
  p.frame.style.width = p.w1 * state.scale + 'px';
  p.frame.style.height = p.h1 * state.scale + 'px';
  // A bitmap from another zoom only stretches until the page renders again.
  if (p.bitmapScale !== state.scale) p.rendered = false;
}

// Frame to the current zoom, then the page's layers redrawn at that zoom.
export function layoutFrame(i) {
  const p = state.pages[i];
  if (!p || !p.frame) return;
  setFrameSize(p);
  redrawLayers(i);
}

function redrawLayers(i) {
  callHook('renderOverlay', i);
  callHook('renderFind', i);
  callHook('renderLinks', i);
  if (has('renderForm')) callHook('renderForm', i);
}

// Every frame to the current zoom. live: during a gesture only the pages
// near the view get their layers redrawn; the rest follow on the full pass.
export function layoutAll(live) {
  state.pages.forEach((p, i) => {
    if (!p.frame) return;
    setFrameSize(p);
    if (!live || near.has(i)) redrawLayers(i);
  });
}

function cancelRender(p) {
  if (p.task) {
    const t = p.task;
    p.task = null;
    try { t.cancel(); } catch { /* already finished */ }
  }
}

// Renders page i at the current zoom into a fresh bitmap that replaces the
// shown one only when complete, so a zoom never flashes a blank page.
export async function renderPage(i) {
  const p = state.pages[i];
  const doc = state.doc;
  if (!p || !doc) return;
  let page;
  try { page = await getPage(i); } catch { return; }
  if (state.pages[i] !== p || state.doc !== doc) return;
  cancelRender(p);
  const scale = state.scale;
  const vp = page.getViewport({ scale });
  let k = Math.min(window.devicePixelRatio || 1, 2);
  const area = vp.width * vp.height;
  if (area * k * k > MAX_CANVAS_PIXELS) k = Math.sqrt(MAX_CANVAS_PIXELS / area);
  const canvas = document.createElement('canvas');
  canvas.className = 'page-canvas';
  canvas.width = Math.max(1, Math.floor(vp.width * k));
  canvas.height = Math.max(1, Math.floor(vp.height * k));
  const modes = annotationModes();
  const task = page.render({
    canvasContext: canvas.getContext('2d', { alpha: false }),
    viewport: vp,
    transform: k !== 1 ? [k, 0, 0, k, 0, 0] : undefined,
    // Live form controls replace widget appearances once forms are wired.
    annotationMode: has('renderForm') ? modes.ENABLE_FORMS : modes.ENABLE,
  });
  p.task = task;
  try {
    await task.promise;
  } catch {
    // Cancelled (a newer render or the page left the view) or broken: the
    // page keeps what it showed.
    if (p.task === task) p.task = null;
    canvas.width = 0;
    canvas.height = 0;
    return;
  }
  if (p.task !== task || state.pages[i] !== p || state.doc !== doc) {
    canvas.width = 0;
    canvas.height = 0;
    return;
  }
  p.task = null;
  const old = p.canvas;
  p.frame.replaceChild(canvas, old);
  old.width = 0;
  old.height = 0;
  p.canvas = canvas;
  p.rendered = scale === state.scale;
  p.bitmapScale = scale;
  callHook('renderOverlay', i);
  callHook('renderFind', i);
  callHook('loadLinks', i);
}

// Gives the bitmap of page i back; it renders again when it comes near.
export function releasePage(i) {
  const p = state.pages[i];
  if (!p) return;
  cancelRender(p);
  if (p.canvas && p.canvas.width) {
    p.canvas.width = 0;
    p.canvas.height = 0;
  }
  p.rendered = false;
  p.bitmapScale = 0;
  if (p.page) {
    try { p.page.cleanup(); } catch { /* busy: freed with the document */ }
  }
}

// After a zoom, a view change or a resize: frames follow the zoom; pages
// within 600 px of the view render now, the others keep their stretched
// bitmap until they come near again.
export function rerenderVisible() {
  const stage = stageEl();
  if (!stage || !state.pages.length) return;
  layoutAll(false);
  const r = stage.getBoundingClientRect();
  const inView = [];
  const nearBy = [];
  state.pages.forEach((p, i) => {
    if (!p.wrap) return;
    if (state.view === 'single' && i !== state.current) { p.rendered = false; return; }
    const f = p.frame.getBoundingClientRect();
    if (!f.height) return;
    if (f.bottom >= r.top && f.top <= r.bottom) inView.push(i);
    else if (f.bottom >= r.top - 600 && f.top <= r.bottom + 600) nearBy.push(i);
    else p.rendered = false;
  });
  // Pages on screen first: the worker takes renders in the order asked.
  for (const i of inView.concat(nearBy)) renderPage(i);
}

export function disconnectObservers() {
  if (renderObs) renderObs.disconnect();
  if (keepObs) keepObs.disconnect();
  renderObs = keepObs = null;
  near.clear();
}

// Watches every page block: near the view → size and render; leaving it →
// stop an unfinished render; far away → release the bitmap.
export function observePages() {
  disconnectObservers();
  const root = stageEl();
  renderObs = new IntersectionObserver((entries) => {
    for (const e of entries) {
      const i = Number(e.target.dataset.i);
      const p = state.pages[i];
      if (!p) continue;
      if (e.isIntersecting) {
        near.add(i);
        sizePage(i).then(() => {
          if (state.pages[i] === p && near.has(i) && !p.rendered && !p.task) renderPage(i);
        });
      } else {
        near.delete(i);
        cancelRender(p);
      }
    }
  }, { root, rootMargin: RENDER_MARGIN });
  keepObs = new IntersectionObserver((entries) => {
    for (const e of entries) {
      if (!e.isIntersecting) releasePage(Number(e.target.dataset.i));
    }
  }, { root, rootMargin: KEEP_MARGIN });
  for (const p of state.pages) {
    renderObs.observe(p.wrap);
    keepObs.observe(p.wrap);
  }
}

// Client rectangles of the frames near the view (all frames if none known).
export function nearRects() {
  const ids = near.size ? [...near] : state.pages.map((_, i) => i);
  const out = [];
  for (const i of ids) {
    const p = state.pages[i];
    if (!p || !p.frame || (p.wrap && p.wrap.hidden)) continue;
    const r = p.frame.getBoundingClientRect();
    if (!r.height) continue;
    out.push({ i, top: r.top, bottom: r.bottom, left: r.left, right: r.right });
  }
  return out;
}

// A pointer position over a page's overlay in display space: points from
// the page's top-left corner as shown, y downwards.
export function evToPt(ev, overlay) {
  const r = overlay.getBoundingClientRect();
  return { x: (ev.clientX - r.left) / state.scale, y: (ev.clientY - r.top) / state.scale };
}
