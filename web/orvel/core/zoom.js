// Zoom and fit arithmetic of the page stage. No DOM: callers measure the
// stage and pass plain numbers, so the rules can be checked on their own.

export const ZOOM_MIN = 0.3;
export const ZOOM_MAX = 3;
export const ZOOM_STEP = 0.15;

// Spread rows put 10 px between the two pages of a row.
export const SPREAD_GAP = 10;

export function clampScale(s) {
  if (!Number.isFinite(s)) return 1;
  return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, s));
}

export function zoomLabel(scale) {
  return Math.round(scale * 100) + '%';
}

// Wheel deltas arrive in pixels, lines or pages depending on the device.
export function wheelPixels(delta, deltaMode) {
  if (deltaMode === 1) return delta * 33;
  if (deltaMode === 2) return delta * 400;
  return delta;
}

// Zoom factor for one Ctrl+wheel event: exponential in the distance turned,
// so a fast spin and many small notches end at the same zoom; one event never
// changes the zoom by more than a quarter.
export function wheelFactor(delta, deltaMode) {
  const f = Math.exp(-0.002 * wheelPixels(delta, deltaMode));
  return Math.min(1.25, Math.max(0.8, f));
}

// Scale that makes a page of w1 × h1 points fit the stage in `mode`.
// box: width/height are the stage's client size, pad* its padding, barHeight
// the floating bar's height, view the view mode.
export function fitScale(mode, box, w1, h1) {
  if (mode === 'actual') return 1;
  let W = box.width - box.padLeft - box.padRight - 4;
  if (box.view === 'spread' || box.view === 'spreadc') W = (W - SPREAD_GAP) / 2;
  const byWidth = W / w1;
  if (mode === 'width') return byWidth;
  const below = box.view === 'single'
    ? box.padBottom + 18 + box.barHeight
    : 24 + box.barHeight;
  const H = box.height - box.padTop - below - 4;
  return Math.min(byWidth, H / h1);
}

// The page a zoom gesture at client y is anchored to: the one whose frame
// holds y vertically, else the one vertically nearest. rects: [{i, top, bottom}].
export function pickReferencePage(rects, y) {
  let best = null;
  let bestDist = Infinity;
  for (const r of rects) {
    if (y >= r.top && y <= r.bottom) return r;
    const d = y < r.top ? r.top - y : y - r.bottom;
    if (d < bestDist) { bestDist = d; best = r; }
  }
  return best;
}

// Index of the page whose frame centre is nearest to `mid` (client y).
export function nearestToMiddle(rects, mid) {
  let best = -1;
  let bestDist = Infinity;
  for (const r of rects) {
    const d = Math.abs((r.top + r.bottom) / 2 - mid);
    if (d < bestDist) { bestDist = d; best = r.i; }
  }
  return best;
}

// A client point over a frame at `rect` (left, top) in page units at `scale`.
export function pagePoint(x, y, rect, scale) {
  return { x: (x - rect.left) / scale, y: (y - rect.top) / scale };
}

// How far the stage must scroll so that page point `pt` is back under the
// client point (x, y) after the frame moved to `rect` at `scale`.
export function scrollCorrection(pt, rect, scale, x, y) {
  return { dx: rect.left + pt.x * scale - x, dy: rect.top + pt.y * scale - y };
}
