// Loading PDF bytes into the page. The new document replaces the shown one
// only once pdf.js has accepted it: damaged bytes leave the previous
// document, its overlays, history and protection exactly as they were. Loads
// are numbered; a load overtaken by a newer one is dropped when it finishes.
import { state } from '../doc/state.js';
import { callHook } from '../doc/hooks.js';
import { pdfjsOpenKept, openNotes } from '../doc/pdfjs.js';
import { startDocument } from '../doc/fresh.js';
import { clampToPages } from '../core/selection.js';
import { cancelled } from '../core/cancel.js';
import { toBytes } from '../host.js';
import { toast } from '../ui/toast.js';
import { updateUI } from '../ui/chrome.js';
import { buildStage, finishStage } from '../stage/frames.js';
import { buildThumbs, clearThumbs, holdThumbs } from '../stage/thumbs.js';
import { sizePage, renderPage, layoutAll, adoptBitmap } from '../stage/pages.js';
import { applyFit, updateZoomLabels } from '../stage/zoom.js';
import { scrollToPage } from '../stage/nav.js';
import { previewFirstPage, dropPreview } from '../stage/preview.js';

export const READ_ERROR = "Couldn't read this PDF — it may be encrypted or damaged.";
export const NO_PAGES = 'This PDF has no pages.';
// Streams and pictures pdf.js is not given (see pdf/pdfjs-input.js).
export const LEFT_OUT = 'Parts of this PDF that unpack to too much data are left out.';

let loadSeq = 0;

// Resolves once the browser has painted the frame it was working on.
function nextFrame() {
  return new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0)));
}

// Standard comments leave the bytes to become editable overlays; the split
// is only worked out here and committed with the document.
async function splitComments(bytes) {
  try {
    const r = await callHook('importAnnots', bytes);
    if (r && r.bytes) return { bytes: toBytes(r.bytes), annos: r.annos || null };
  } catch (e) {
    console.error('importAnnots failed:', e);
  }
  return { bytes, annos: null };
}

// Comments taken out of a file join the overlay records of their pages.
export function mergeAnnos(annos) {
  if (!annos) return;
  const entries = annos instanceof Map ? annos.entries() : Object.entries(annos);
  for (const [k, list] of entries) {
    const i = Number(k);
    if (!Array.isArray(list) || !list.length) continue;
    state.annos.set(i, (state.annos.get(i) || []).concat(list));
  }
}

// bytes: the PDF; name: becomes the document's name when the load succeeds.
// opts: sample (the built-in example), fresh (a newly opened document, see
// startDocument), unsaved, crypt/perms/mip (protection of the new document),
// open (extra pdf.js options such as a password), confirm (async, → false
// keeps the shown document: the load then rejects with cancelled()).
// Resolves true when shown, false when overtaken by a newer load; rejects
// when pdf.js cannot open the bytes (the message is shown here).
export function loadBytes(bytes, name, opts = {}) {
  const load = loadNow(bytes, name, opts);
  holdThumbs(load);
  return load;
}

async function loadNow(bytes, name, opts) {
  if (state.hwp) return false;
  const data = toBytes(bytes);
  const gen = ++loadSeq;
  if (!data) {
    toast(READ_ERROR, true);
    throw new Error('no bytes');
  }
  // A long file newly opened shows its first page first (not while the
  // user is still to confirm replacing the shown document); an older
  // load's picture goes.
  dropPreview();
  const preview = opts.fresh && !opts.open && !opts.confirm ? previewFirstPage(data) : null;
  // pdf.js opens the bytes while the comments are looked for: most files
  // have none to move, and those that do are opened again without them.
  const early = afterPreview(preview).then(() => pdfjsOpenKept(data, opts.open || {}));
  early.catch(() => {});
  try {
    return await showLoaded(data, gen, early, name, opts, preview);
  } finally {
    if (preview) preview.close();
  }
}

// The whole file goes to pdf.js once its first page is drawn, or after
// PREVIEW_HOLD if that takes long: the worker does one thing at a time.
const PREVIEW_HOLD = 400;
function afterPreview(preview) {
  if (!preview) return Promise.resolve();
  return Promise.race([preview.done, new Promise((ok) => setTimeout(ok, PREVIEW_HOLD))]);
}

// How long the comment scan waits for a first-page preview: both need the
// page's thread, and the whole file's open takes longer than either.
const PREVIEW_FIRST = 250;

async function showLoaded(data, gen, early, name, opts, preview) {
  if (preview) await Promise.race([preview.done, new Promise((ok) => setTimeout(ok, PREVIEW_FIRST))]);
  // Working bytes of our own (an undo snapshot) hold no comments to take.
  const split = opts.ownBytes ? { bytes: data, annos: null } : await splitComments(data);
  let doc;
  try {
    if (split.bytes === data) {
      doc = await early;
    } else {
      early.then((d) => d.destroy(), () => {});
      doc = await pdfjsOpenKept(split.bytes, opts.open || {});
    }
  } catch (e) {
    if (gen === loadSeq) toast(READ_ERROR, true);
    throw e;
  }
  // Nothing to show (an empty page tree, or one of nulls): the shown
  // document stays.
  if (!doc.numPages) {
    doc.destroy();
    if (gen === loadSeq) toast(NO_PAGES, true);
    throw new Error(NO_PAGES);
  }
  // The caller's last word (unsaved changes of the shown document) once
  // the new one is known to open.
  if (opts.confirm && gen === loadSeq && !(await opts.confirm())) {
    doc.destroy();
    throw cancelled();
  }
  if (gen !== loadSeq || state.hwp) {
    doc.destroy();
    return false;
  }

  const old = state.doc;
  state.doc = doc;
  state.bytes = split.bytes;
  state.numPages = doc.numPages;
  if (name) state.name = String(name);
  state.sample = !!opts.sample;
  if (opts.fresh) startDocument(opts);
  mergeAnnos(split.annos);
  Object.assign(state, clampToPages(state, state.numPages));

  // The current page is painted before a long document lays out every
  // frame and fills the rail: the rows past it and the thumbnails follow
  // once the page is on screen, before the load resolves.
  buildStage(true);
  if (old) old.destroy().catch(() => {});
  clearThumbs();
  updateUI();
  updateZoomLabels();
  const notes = openNotes(doc);
  if (opts.fresh && notes && notes.leftOut) toast(LEFT_OUT);
  callHook('buildOutline');
  callHook('clearDiff');
  if (callHook('findActive')) callHook('runFind');

  const picture = preview && state.current === 0 ? preview.take(doc).catch(() => null) : null;
  try {
    scrollToPage(state.current, false);
    await sizePage(state.current);
    if (gen === loadSeq) {
      if (state.fit !== 'custom') await applyFit();
      else layoutAll(false);
      scrollToPage(state.current, false);
      // The preview's picture of the first page is the stage's own when it
      // was drawn at this zoom and the page has nothing more to draw.
      const pic = picture ? await picture : null;
      if (!(pic && gen === loadSeq && adoptBitmap(0, pic.image, pic.scale))) await renderPage(state.current, true);
      if (preview) preview.close();
      await nextFrame();
    }
  } finally {
    // Unless a newer document replaced this one meanwhile (it builds its
    // own); a newer load still under way may yet fail and leave this one.
    if (state.doc === doc) {
      finishStage();
      buildThumbs();
    }
  }
  return true;
}
