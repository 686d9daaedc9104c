// Page bitmaps: drawn into offscreen canvases and shown as images. Without
// GPU compositing the browser copies every 2D canvas in the document anew
// for each frame it commits (15-20 ms for a page here, for every page kept
// near the view, on every scroll and zoom step); an image is handed over
// once, when it is set. An offscreen canvas gives its drawing to the image
// without a copy and at once, so a page drawn in a task is on screen in
// the next frame.
//
// Drawing canvases are reused: one made and dropped per render leaves its
// native drawing state to the garbage collector (scrolling a long document
// piled it up). A few are kept at a size a render is expected to ask for
// next, already drawn into once: the first drawing into fresh memory costs
// 20-40 ms here, a good part of a zoom step.

// Emptied canvases kept for reuse,
const spare = [];
const SPARE_MAX = 8;
// and canvases kept at their size, white, for a render of that size.
const ready = [];
// Most device pixels kept ready in all (32 MB at 4 bytes a pixel).
const READY_PIXELS = 8 * 1024 * 1024;

// The canvas kept ready at w × h, taken out of the ready ones, or null.
function takeReady(w, h) {
  const k = ready.findIndex((c) => c.width === w && c.height === h);
  return k >= 0 ? ready.splice(k, 1)[0] : null;
}

function sized(w, h) {
  const c = spare.pop() || new OffscreenCanvas(w, h);
  c.width = w;
  c.height = h;
  return c;
}

// An offscreen canvas of w × h device pixels to draw a page into.
export function takeCanvas(w, h) {
  return takeReady(w, h) || sized(w, h);
}

export function giveBack(c) {
  c.width = 0;
  c.height = 0;
  if (spare.length < SPARE_MAX && !spare.includes(c)) spare.push(c);
}

// Keeps canvases ready for the sizes ([w, h] device pixels, most wanted
// first) within READY_PIXELS; those kept for other sizes are given back.
export function keepReady(sizes) {
  const keep = [];
  let pixels = 0;
  for (const [w, h] of sizes) {
    if (pixels + w * h > READY_PIXELS) break;
    pixels += w * h;
    const kept = takeReady(w, h);
    if (kept) {
      keep.push(kept);
      continue;
    }
    const c = sized(w, h);
    const ctx = c.getContext('2d', { alpha: false });
    ctx.fillStyle = '#fff';
    ctx.fillRect(0, 0, w, h);
    keep.push(c);
  }
  while (ready.length) giveBack(ready.pop());
  ready.push(...keep);
}

// Image canvases no longer shown, kept for the next image. Dropped ones
// were not freed here (scrolling a long document grew the renderer by the
// size of every page drawn), so every one made is kept: there are never
// more than the most pages holding a bitmap at one time.
const spareImages = [];

// The drawing of an offscreen canvas as an image to show (a canvas whose
// 'bitmaprenderer' context holds it); the offscreen canvas is given back.
export function imageOf(drawn) {
  const bitmap = drawn.transferToImageBitmap();
  giveBack(drawn);
  const c = spareImages.pop() || document.createElement('canvas');
  c.width = bitmap.width;
  c.height = bitmap.height;
  c.getContext('bitmaprenderer').transferFromImageBitmap(bitmap);
  return c;
}

// Frees an image made by imageOf.
export function dropImage(c) {
  c.getContext('bitmaprenderer').transferFromImageBitmap(null);
  c.width = 0;
  c.height = 0;
  c.remove();
  if (!spareImages.includes(c)) spareImages.push(c);
}
