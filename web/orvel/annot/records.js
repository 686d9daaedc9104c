// The annotation record and its tables: ids, tool families, colours, and
// the rule that keeps every record at least partly on its page. No DOM.
export const HL_PALETTE = ['#ffe14d', '#8be38f', '#ff9bd2', '#80c8ff', '#ffb347'];
export const HL_ALPHA = 0.4;
export const MARKER_W = 14;
export const NOTE_SIZE = 20;
export const NOTE_COLOR = '#ffd84d';
export const SHAPE_TOOLS = ['rect', 'ellipse', 'line', 'arrow'];
export const TEXT_MARK_TOOLS = ['highlight', 'underline', 'strike'];
export const INK_TOOLS = ['pen', 'text', 'highlight', 'marker', 'underline', 'strike', 'note', 'redact', 'edittext', ...SHAPE_TOOLS];
export const BOXED = new Set(['text', 'note', 'stamp', 'image', 'edit', 'redact']);

// The menu items that choose a drawing tool, by item id, and their tools.
// Redaction ("tRedact") and text editing draw nothing yet: their items stay
// greyed.
export const TOOL_COMMANDS = {
  tSelect: 'select', tPen: 'pen', tText: 'text', tHighlight: 'highlight', tUnderline: 'underline', tStrike: 'strike',
  tMarker: 'marker', tNote: 'note', tRect: 'rect', tEllipse: 'ellipse', tLine: 'line', tArrow: 'arrow',
};

// How much of a record (in points, or all of it when smaller) must stay on
// its page when it is dragged.
export const KEEP_ON_PAGE = 16;

// Ids are unique for the page's life: one counter, never reset, also for
// records brought back from a PDF.
let lastId = 0;
export function nextAnnoId() {
  lastId += 1;
  return lastId;
}

export function isBoxed(r) {
  return BOXED.has(r.type);
}

// Box size of a boxed record (text and notes have no stored size).
export function boxSize(r, measured) {
  if (r.type === 'note') return { w: NOTE_SIZE, h: NOTE_SIZE };
  if (r.type === 'text') return measured || { w: 40, h: r.size * 1.15 };
  return { w: r.w, h: r.h };
}

// Top-left of a box of size w × h moved to (x, y), kept on a page of W × H:
// never above or left of the page, and at least KEEP_ON_PAGE of it (or all
// of a smaller box) inside the right and bottom edges.
export function clampBox(x, y, w, h, W, H) {
  const kx = Math.min(w, KEEP_ON_PAGE);
  const ky = Math.min(h, KEEP_ON_PAGE);
  return {
    x: Math.max(0, Math.min(x, Math.max(0, W - kx))),
    y: Math.max(0, Math.min(y, Math.max(0, H - ky))),
  };
}

// A shift (dx, dy) of a stroke or shape whose bounding box is b, cut so
// that at least KEEP_ON_PAGE of it (or all of a smaller one) stays on a page
// of W × H.
export function clampShift(b, dx, dy, W, H) {
  const cut = (d, pos, size, page) => {
    const k = Math.min(size, KEEP_ON_PAGE);
    const lo = k - pos - size;
    const hi = page - k - pos;
    return lo > hi ? d : Math.max(lo, Math.min(hi, d));
  };
  return { dx: cut(dx, b.x, b.w, W), dy: cut(dy, b.y, b.h, H) };
}

// Bounding box of a stroke's points or a shape's ends.
export function vectorBox(r) {
  const pts = r.type === 'stroke' ? r.pts : [{ x: r.x1, y: r.y1 }, { x: r.x2, y: r.y2 }];
  const xs = pts.map((p) => p.x);
  const ys = pts.map((p) => p.y);
  const x = Math.min(...xs);
  const y = Math.min(...ys);
  return { x, y, w: Math.max(...xs) - x, h: Math.max(...ys) - y };
}

export function moveVector(r, dx, dy) {
  if (r.type === 'stroke') r.pts = r.pts.map((p) => ({ x: p.x + dx, y: p.y + dy }));
  else { r.x1 += dx; r.y1 += dy; r.x2 += dx; r.y2 += dy; }
}

// Centred on a page of W × H, not left of or above its edges.
export function centreOn(w, h, W, H) {
  return { x: Math.max(0, (W - w) / 2), y: Math.max(0, (H - h) / 2) };
}
