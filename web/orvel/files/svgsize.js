// How big an SVG picture is drawn. No DOM: takes the root element's width,
// height and viewBox attributes as text (null when absent).

export const SVG_LONG_SIDE = 2400;
const DEFAULT_SIDE = 1024;

// "120", "120.5", "120px" count; "50%", "10cm", "auto" do not.
function plainLength(v) {
  const m = /^\s*(\d*\.?\d+(?:e[+-]?\d+)?)\s*(px)?\s*$/i.exec(v == null ? '' : String(v));
  const n = m ? Number(m[1]) : NaN;
  return Number.isFinite(n) && n > 0 ? n : null;
}

function parseViewBox(v) {
  if (v == null) return null;
  const parts = String(v).trim().split(/[\s,]+/).map(Number);
  if (parts.length !== 4 || !parts.every(Number.isFinite) || parts[2] <= 0 || parts[3] <= 0) return null;
  return parts;
}

// → {w, h}: the picture's own size; viewBox: the viewBox to add (text) or
// null to keep the file's; drawW, drawH: the bitmap size, long side 2400 px.
export function svgDrawSize({ width = null, height = null, viewBox = null } = {}) {
  let w = plainLength(width);
  let h = plainLength(height);
  const vb = parseViewBox(viewBox);
  let addViewBox = null;
  if (vb) {
    if (w && !h) h = w * vb[3] / vb[2];
    else if (h && !w) w = h * vb[2] / vb[3];
    else if (!w && !h) { w = vb[2]; h = vb[3]; }
  } else {
    // Without a viewBox the drawing would not scale with the bitmap: one
    // is made from the size (a missing side taken as square).
    if (!w && !h) { w = DEFAULT_SIDE; h = DEFAULT_SIDE; }
    else if (!w) w = h;
    else if (!h) h = w;
    addViewBox = `0 0 ${w} ${h}`;
  }
  const scale = SVG_LONG_SIDE / Math.max(w, h);
  return {
    w, h, viewBox: addViewBox,
    drawW: Math.max(1, Math.round(w * scale)),
    drawH: Math.max(1, Math.round(h * scale)),
  };
}
