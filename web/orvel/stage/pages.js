// Page frames and their bitmaps: fetching and sizing pages, laying out
// frames at the current zoom, rendering, and giving bitmaps back when a page
// is far from view so a long document at high zoom stays within memory.
import { state } from '../doc/state.js';
import { callHook, has } from '../doc/hooks.js';
import { annotationModes, MAX_CANVAS_PIXELS } from '../doc/pdfjs.js';
import { $, el, firstEndingBelow } from '../ui/dom.js';
import { clampScale, ZOOM_STEP } from '../core/zoom.js';
import { takeCanvas, giveBack, keepReady, imageOf, dropImage } from './bitmaps.js';
import { drawPage } from './draw.js';
import { pageFailed, pageDrawn, isRenderCancel } from './page-fail.js';
import { rowPages, allRowPages, attachRow, detachRow, sizeRow } from './rows.js';

export { sizeRow };

// Largest bitmap of one page (see doc/pdfjs.js). Beyond it the page
// renders at a lower pixel ratio and CSS stretches it.
export { MAX_CANVAS_PIXELS };

// Pages rendered when they come within this distance of the visible area,
export const RENDER_MARGIN = '400px';
// and whose bitmaps are released when they are further than this.
export const KEEP_MARGIN = '300% 0px';

// Pages currently within the render margin (kept by the render observer).
export const near = new Set();

// The bitmap of a page that has none: never in the document, always 0 × 0.
// Pages get a canvas of their own only when they render, so a long document
// costs a few elements per page until its pages are looked at.
export const NO_BITMAP = document.createElement('canvas');
NO_BITMAP.width = 0;
NO_BITMAP.height = 0;

const SVG = 'http://www.w3.org/2000/svg';

let renderObs = null;
let keepObs = null;

export const stageEl = () => $('stage');

export function getPage(i) {
  const p = state.pages[i];
  if (!p || !state.doc) return Promise.reject(new Error('no such page'));
  if (!p.pagePromise) {
    // A page let go (releasePage) while it was being fetched is not kept.
    const got = state.doc.getPage(i + 1).then((page) => {
      if (p.pagePromise === got) p.page = page;
      return page;
    });
    p.pagePromise = got;
    got.catch(() => { if (p.pagePromise === got) p.pagePromise = null; });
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
      const keep = keepViewBelow(p);
      p.w1 = vp.width;
      p.h1 = vp.height;
      p.sized = true;
      layoutFrame(i);
      keep();
    }).catch(() => { p.sizing = null; });
  }
  return p.sizing;
}

// A page sized in a row that starts above the view changes the row's
// height: the stage scrolls by the same amount so what is under the row
// stays put (a page sent to the top stays at the top while the pages above
// it are sized). Returns the correction to run once the page has its size.
function keepViewBelow(p) {
  const row = p.row;
  const stage = stageEl();
  if (!row || !row.isConnected || !stage || p.wrap.hidden) return () => {};
  const r = row.getBoundingClientRect();
  if (r.top >= stage.getBoundingClientRect().top) return () => {};
  return () => {
    const d = row.getBoundingClientRect().height - r.height;
    if (d) stage.scrollTop += d;
  };
}

// Frames take their size from the page's points (--w, --h, set once the page
// is sized) times the stage's zoom (--s on the page column), so a zoom is
// one style change instead of one per page.
function setFrameSize(p) {
  p.frame.style.setProperty('--w', p.w1);
  p.frame.style.setProperty('--h', p.h1);
  if (p.row) sizeRow(p.row);
}

export function setStageScale() {
  const box = document.getElementById('pages');
  if (box) box.style.setProperty('--s', state.scale);
}

// The layers of page i (find marks, links, form controls, the annotation
// overlay with its ink layer), made the first time the page comes near the
// view or is asked for. Until then the page's layer fields are null and the
// tools have nothing to draw into.
export function ensureLayers(i) {
  const p = state.pages[i];
  if (!p || !p.frame) return null;
  attachRow(p.row);
  if (p.overlay) return p;
  p.findLayer = el('div', 'layer find-layer');
  p.linkLayer = el('div', 'layer link-layer');
  p.formLayer = el('div', 'layer form-layer');
  p.overlay = el('div', 'layer overlay');
  p.ink = document.createElementNS(SVG, 'svg');
  p.ink.setAttribute('class', 'ink');
  p.overlay.appendChild(p.ink);
  p.frame.append(p.findLayer, p.linkLayer, p.formLayer, p.overlay);
  callHook('wireOverlay', i, p.overlay);
  redrawLayers(i);
  return p;
}

// Frame to the current zoom, then the page's layers redrawn at that zoom.
export function layoutFrame(i) {
  const p = state.pages[i];
  if (!p || !p.frame) return;
  setFrameSize(p);
  if (p.bitmapScale !== state.scale) p.rendered = false;
  if (p.overlay) redrawLayers(i);
}

function redrawLayers(i) {
  const p = state.pages[i];
  p.layerScale = state.scale;
  callHook('renderOverlay', i);
  callHook('renderFind', i);
  callHook('renderLinks', i);
  if (has('renderForm')) callHook('renderForm', i);
}

// Every frame to the current zoom. Layers are redrawn now for the pages near
// the view (all pages with layers unless live); the others catch up when
// they next come near.
export function layoutAll(live) {
  setStageScale();
  const s = state.scale;
  state.pages.forEach((p, i) => {
    if (p.bitmapScale !== s) p.rendered = false;
    if (p.overlay && p.layerScale !== s && near.has(i)) redrawLayers(i);
  });
  if (!live) {
    state.pages.forEach((p, i) => {
      if (p.overlay && p.layerScale !== s && !near.has(i)) laterLayers.add(i);
    });
    scheduleLaterLayers();
  }
}

// Layers of pages away from the view, redrawn a few at a time when the page
// is idle, so a zoom does not wait for every page that was ever looked at:
// not before the pages in view are on screen, and only in idle time, so
// they share neither the main thread nor a frame with those.
const laterLayers = new Set();
let laterPending = false;
function scheduleLaterLayers() {
  if (laterPending || !laterLayers.size) return;
  laterPending = true;
  Promise.resolve(inViewRendered).then(() => whenIdle((deadline) => {
    laterPending = false;
    for (const i of laterLayers) {
      laterLayers.delete(i);
      const p = state.pages[i];
      if (p && p.overlay && p.layerScale !== state.scale) redrawLayers(i);
      if (deadline.timeRemaining() < 2) break;
    }
    scheduleLaterLayers();
  }));
}

// fn(deadline) when the page is idle (at the latest after a second).
const whenIdle = (fn) => requestIdleCallback(fn, { timeout: 1000 });

function cancelRender(p) {
  if (p.task) {
    const t = p.task;
    p.task = null;
    try { t.cancel(); } catch { /* already finished */ }
  }
}

// Device pixels per CSS pixel of a page bitmap for a viewport: the
// screen's ratio up to 2, lower where the bitmap would pass its limit.
export function bitmapRatio(vp) {
  const k = Math.min(window.devicePixelRatio || 1, 2);
  const area = vp.width * vp.height;
  return area * k * k > MAX_CANVAS_PIXELS ? Math.sqrt(MAX_CANVAS_PIXELS / area) : k;
}

// Device pixels of a page bitmap for a viewport at ratio k.
export function bitmapSize(vp, k) {
  return [Math.max(1, Math.floor(vp.width * k)), Math.max(1, Math.floor(vp.height * k))];
}

// Page renders under way: work that can wait (thumbnails) lets them have
// pdf.js's worker first.
let drawing = 0;
export const stageDrawing = () => drawing > 0;

// Renders page i at the current zoom into a fresh bitmap that replaces the
// shown one only when complete, so a zoom never flashes a blank page.
// atOnce: the page is in view and waited for (see drawPage).
export async function renderPage(i, atOnce = false) {
  const p = state.pages[i];
  const doc = state.doc;
  if (!p || !doc) return;
  let page;
  try {
    page = await getPage(i);
  } catch (e) {
    if (state.pages[i] === p && state.doc === doc) pageFailed(i, e);
    return;
  }
  if (state.pages[i] !== p || state.doc !== doc) return;
  cancelRender(p);
  const scale = state.scale;
  const vp = page.getViewport({ scale });
  const k = bitmapRatio(vp);
  const canvas = takeCanvas(...bitmapSize(vp, k));
  const modes = annotationModes();
  const since = performance.now();
  const task = drawPage(doc, page, {
    canvasContext: canvas.getContext('2d', { alpha: false }),
    viewport: vp,
    transform: k !== 1 ? [k, 0, 0, k, 0, 0] : undefined,
    // Live form controls replace widget appearances once forms are wired.
    annotationMode: has('renderForm') ? modes.ENABLE_FORMS : modes.ENABLE,
  }, atOnce);
  p.task = task;
  drawing++;
  try {
    await task.promise;
  } catch (e) {
    // Cancelled (a newer render or the page left the view) or broken: the
    // page keeps what it showed; a broken one says so.
    if (p.task === task) p.task = null;
    giveBack(canvas);
    if (!isRenderCancel(e) && state.pages[i] === p && state.doc === doc) pageFailed(i, e);
    return;
  } finally {
    drawing--;
  }
  if (p.task !== task || state.pages[i] !== p || state.doc !== doc) {
    giveBack(canvas);
    return;
  }
  p.task = null;
  if (farAway.has(i) && !near.has(i)) {
    giveBack(canvas);
    return;
  }
  showBitmap(i, p, imageOf(canvas), scale);
  pageDrawn(i, page, since);
}

// An image of the page made elsewhere (by imageOf, for a first-page
// preview, from the same bytes, at `scale`) taken as page i's bitmap when
// the page is sized and shown at that zoom; a render of the page under way
// is cancelled. → whether it was taken.
export function adoptBitmap(i, image, scale) {
  const p = state.pages[i];
  if (!p || !p.sized || Math.abs(scale - state.scale) > 1e-9) return false;
  cancelRender(p);
  showBitmap(i, p, image, state.scale);
  return true;
}

// image: made by imageOf.
function showBitmap(i, p, image, scale) {
  ensureLayers(i);
  image.className = 'page-canvas';
  const old = p.canvas;
  if (old && old.parentNode === p.frame) p.frame.replaceChild(image, old);
  else p.frame.insertBefore(image, p.frame.firstChild);
  if (old && old !== NO_BITMAP) dropImage(old);
  p.canvas = image;
  p.rendered = scale === state.scale;
  p.bitmapScale = scale;
  prepareZoomSoon();
  callHook('renderOverlay', i);
  callHook('renderFind', i);
  callHook('loadLinks', i);
  // The zoom changed while this page rendered and nothing else asked for it
  // again: a page near the view does not stay blurred.
  if (!p.rendered && !p.task && near.has(i)) renderPage(i);
}

// Once the stage has been still for a moment, canvases are made ready for
// the pages in view at the next zoom step in and out.
let prepareTimer = 0;
function prepareZoomSoon() {
  clearTimeout(prepareTimer);
  prepareTimer = setTimeout(() => whenIdle(prepareZoomSteps), 300);
}

function prepareZoomSteps() {
  const stage = stageEl();
  if (!stage || !state.pages.length) return;
  const r = stage.getBoundingClientRect();
  const sizes = [];
  for (const i of near) {
    const p = state.pages[i];
    const row = p && p.sized && p.wrap && !p.wrap.hidden && p.row;
    if (!row) continue;
    // The row is measured, as in rerenderVisible.
    const f = row.getBoundingClientRect();
    if (f.bottom <= r.top || f.top >= r.bottom) continue;
    for (const dir of [1, -1]) {
      const s = clampScale(state.scale + dir * ZOOM_STEP);
      if (s === state.scale) continue;
      const vp = { width: p.w1 * s, height: p.h1 * s };
      sizes.push(bitmapSize(vp, bitmapRatio(vp)));
    }
  }
  keepReady(sizes);
}

// Gives the bitmap of page i back, and pdf.js's page with what it holds
// for drawing (operator lists, pictures); it renders again when it comes
// near.
export function releasePage(i) {
  const p = state.pages[i];
  if (!p) return;
  cancelRender(p);
  if (p.canvas && p.canvas !== NO_BITMAP) {
    dropImage(p.canvas);
    p.canvas = NO_BITMAP;
  }
  p.rendered = false;
  p.bitmapScale = 0;
  if (p.page) {
    // A render just cancelled is still winding down: pdf.js then frees the
    // page once it has.
    try { p.page.cleanup(); } catch { /* freed with the document */ }
  }
  p.page = null;
  p.pagePromise = null;
}

// Takes page i's layers away (find marks, links, form controls, the
// annotation overlay): they are made again from the document's records
// when the page next comes near. What the tools keep for the page (its
// text runs) goes too.
function dropLayers(i) {
  const p = state.pages[i];
  if (!p || !p.overlay) return;
  for (const layer of [p.findLayer, p.linkLayer, p.formLayer, p.overlay]) layer.remove();
  p.findLayer = p.linkLayer = p.formLayer = p.overlay = p.ink = null;
  p.layerScale = 0;
  laterLayers.delete(i);
  callHook('pageReleased', i);
}

// A row has gone far from the view: its pages keep nothing but their size
// and the row stands empty. A page of it still in the render margin (the
// two observers' notices come in either order) or holding the keyboard
// focus keeps what it has until it leaves too.
function retireRow(row) {
  const pages = allRowPages(row);
  if (pages.some((i) => near.has(i))) return;
  if (row.contains(document.activeElement)) return;
  for (const i of pages) {
    releasePage(i);
    dropLayers(i);
  }
  detachRow(row);
}

// After a zoom, a view change or a resize: frames follow the zoom; pages
// within 600 px of the view render now, the others keep their stretched
// bitmap until they come near again.
export function rerenderVisible() {
  const stage = stageEl();
  const box = document.getElementById('pages');
  if (!stage || !box || !state.pages.length) return;
  layoutAll(false);
  const r = stage.getBoundingClientRect();
  const inView = [];
  const nearBy = [];
  for (const [row, f] of rowsWithin(box, r.top - 600, r.bottom + 600)) {
    if (!f.height) continue;
    if (f.bottom >= r.top && f.top <= r.bottom) inView.push(...rowPages(row));
    else nearBy.push(...rowPages(row));
  }
  // Pages on screen first; the ones just off screen follow once those are
  // done and on screen, so they share neither the main thread nor the
  // frame that shows them.
  const onScreen = Promise.all(inView.map((i) => renderPage(i, true))).catch(() => {}).then(framePainted);
  inViewRendered = onScreen;
  onScreen.then(() => {
    if (inViewRendered === onScreen) inViewRendered = null;
    for (const i of nearBy) if (!state.pages[i].rendered) renderPage(i);
  });
}

// The rows of box shown between client y top and bottom, with their client
// rectangles. Rows, not frames, are measured: a row away from the view
// keeps its inside unlaid, and measuring a frame in it would lay it out.
// Shown rows stand one under the other, so the first is found by halving
// (a long document has thousands); only the single page view hides rows.
function rowsWithin(box, top, bottom) {
  const rows = box.children;
  const out = [];
  if (state.view === 'single') {
    for (const row of rows) {
      if (row.hidden) continue;
      const f = row.getBoundingClientRect();
      if (f.bottom >= top && f.top <= bottom) out.push([row, f]);
    }
    return out;
  }
  for (let k = firstEndingBelow(rows, top); k < rows.length; k++) {
    const f = rows[k].getBoundingClientRect();
    if (f.top > bottom) break;
    out.push([rows[k], f]);
  }
  return out;
}

// The renders rerenderVisible started for the pages on screen, until the
// frame that shows them: pages the render observer finds near wait for
// them (after a zoom step the pages above and below would otherwise share
// the worker, the main thread and that frame with the ones in view).
let inViewRendered = null;

// Resolves once the browser has painted the frame it was working on.
function framePainted() {
  return new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0)));
}

// Pages whose last notice from the keep observer called them far. The two
// observers' notices come in either order: a page still near then is
// released when the render observer lets it go. A render finishing for one
// of them (started before a jump away, or for a page near the view of a
// moment before) keeps nothing, as no notice would come to release it.
const farAway = new Set();

export function disconnectObservers() {
  if (renderObs) renderObs.disconnect();
  if (keepObs) keepObs.disconnect();
  renderObs = keepObs = null;
  near.clear();
  farAway.clear();
}

// Watches every row of page blocks: near the view → size and render;
// leaving it → stop an unfinished render; far away → release the bitmap.
// Called again whenever the rows are rebuilt.
export function observePages() {
  disconnectObservers();
  const root = stageEl();
  const box = document.getElementById('pages');
  renderObs = new IntersectionObserver((entries) => {
    for (const e of entries) {
      const left = [];
      for (const i of rowPages(e.target)) {
        const p = state.pages[i];
        if (!p) continue;
        if (e.isIntersecting) {
          near.add(i);
          ensureLayers(i);
          if (p.layerScale !== state.scale) redrawLayers(i);
          sizePage(i).then(() => inViewRendered).then(() => {
            if (state.pages[i] === p && near.has(i) && !p.rendered && !p.task) renderPage(i);
          });
        } else {
          near.delete(i);
          cancelRender(p);
          if (farAway.has(i)) left.push(i);
        }
      }
      // The far notice came first and was held back while the row was
      // still near: it goes now.
      if (left.length) retireRow(e.target);
    }
  }, { root, rootMargin: RENDER_MARGIN });
  keepObs = new IntersectionObserver((entries) => {
    for (const e of entries) {
      // A page inside the render margin keeps what it has even when a late
      // notice from before a jump says its row was far.
      const pages = allRowPages(e.target);
      if (e.isIntersecting) {
        for (const i of pages) farAway.delete(i);
        attachRow(e.target);
        continue;
      }
      for (const i of pages) farAway.add(i);
      retireRow(e.target);
    }
  }, { root, rootMargin: KEEP_MARGIN });
  if (box) observeRows(box.children);
}

// Rows added to the stage after observePages.
export function observeRows(rows) {
  if (!renderObs) return;
  for (const row of rows) {
    renderObs.observe(row);
    keepObs.observe(row);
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
