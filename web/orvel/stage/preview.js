// The first page of a long file, painted over the stage before pdf.js
// opens the whole file, from a copy that holds only that page's tree (see
// firstPageView; a large file's copy is read by range, as the file itself
// is). The copy goes to pdf.js's worker first and the whole
// file after it: a worker walking a long page tree answers nothing else,
// and a second worker drawing the page meanwhile only shared the machine
// with the first (the page came 2-3 times later, and the stage no sooner).
// It is a picture of the page only: drawn without annotations (comments
// are taken out of the file before it is shown, and forms come alive with
// the stage), at the size and place the stage gives the page, and taken
// away as soon as the stage has painted the page itself, or the file turns
// out not to open. The document shown until then is not touched.
import { state } from '../doc/state.js';
import { pdfjsOpenJoined, annotationModes, RANGE_FROM } from '../doc/pdfjs.js';
import { firstPageView, MIN_PAGES, MIN_PAGES_BY_RANGE } from '../pdf/first-page.js';
import { $, el } from '../ui/dom.js';
import { bitmapRatio, bitmapSize } from './pages.js';
import { takeCanvas, giveBack, imageOf, dropImage } from './bitmaps.js';
import { drawPage } from './draw.js';
import { scaleInBox } from './zoom.js';

let shown = null;

// The overlay laid out as the stage: same padding, a scroll bar's room
// (a long document always has one), the page frame centred.
function overlay() {
  const box = el('div', 'stage-preview');
  box.setAttribute('aria-hidden', 'true');
  const stage = $('stage');
  stage.after(box);
  return box;
}

// Takes away the picture of a load that a newer one has overtaken.
export function dropPreview() {
  if (shown) shown.close();
}

// bytes: a file about to be opened whole. → {close(), done}; the page
// shows when it is painted unless closed first; done resolves then (or
// once there is nothing to show). Files it does not help (short, or
// that the copy cannot be made for) and views other than the continuous
// one get a handle that does nothing.
export function previewFirstPage(bytes) {
  let settle;
  const handle = { closed: false, doc: null, task: null, box: null, done: new Promise((ok) => { settle = ok; }) };
  handle.close = () => {
    settle();
    if (handle.closed) return;
    handle.closed = true;
    if (shown === handle) shown = null;
    if (handle.task) handle.task.cancel();
    if (handle.box) {
      for (const c of handle.box.querySelectorAll('canvas')) dropImage(c);
      handle.box.remove();
    }
    if (handle.doc) handle.doc.destroy().catch(() => {});
  };
  if (state.view !== 'cont' || state.hwp || !$('stage')) {
    handle.close();
    return handle;
  }
  if (shown) shown.close();
  shown = handle;
  // The picture for the stage to keep as the page's bitmap, when the page
  // of the opened document (doc) draws nothing more than it: no
  // annotations left on it. → {image, scale} or null.
  handle.take = async (doc) => {
    const image = handle.box && handle.box.dataset.painted ? handle.box.querySelector('canvas') : null;
    if (!image || handle.closed) return null;
    const annots = await (await doc.getPage(1)).getAnnotations();
    return annots.length || handle.closed ? null : { image, scale: handle.scale };
  };
  paint(bytes, handle).then(settle, () => handle.close());
  return handle;
}

async function paint(bytes, h) {
  const large = bytes.length >= RANGE_FROM;
  const view = firstPageView(bytes, large ? MIN_PAGES_BY_RANGE : MIN_PAGES);
  if (!view || h.closed) { h.close(); return; }
  const doc = await pdfjsOpenJoined(bytes, view.tail);
  if (h.closed) { doc.destroy().catch(() => {}); return; }
  h.doc = doc;
  const page = await doc.getPage(1);
  if (h.closed) return;
  const vp1 = page.getViewport({ scale: 1 });
  const box = overlay();
  h.box = box;
  const scale = scaleInBox(box, vp1.width, vp1.height);
  h.scale = scale;
  box.style.setProperty('--s', scale);
  const frame = el('div', 'page-frame');
  frame.style.setProperty('--w', vp1.width);
  frame.style.setProperty('--h', vp1.height);
  box.appendChild(frame);
  const vp = page.getViewport({ scale });
  const k = bitmapRatio(vp);
  const canvas = takeCanvas(...bitmapSize(vp, k));
  h.task = drawPage(doc, page, {
    canvasContext: canvas.getContext('2d', { alpha: false }),
    viewport: vp,
    transform: k !== 1 ? [k, 0, 0, k, 0, 0] : undefined,
    annotationMode: annotationModes().DISABLE,
  }, true);
  try {
    await h.task.promise;
  } catch (e) {
    giveBack(canvas);
    throw e;
  }
  h.task = null;
  if (h.closed) { giveBack(canvas); return; }
  const image = imageOf(canvas);
  frame.appendChild(image);
  box.dataset.painted = '1';
  // Done once the picture is on screen: what waits for it (the comment
  // scan) would otherwise hold the frame that shows it.
  await new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0)));
}
