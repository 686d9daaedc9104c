// Page ranges typed by the user: "1-3, 7, 10-12". No DOM.

// One item ("7" or "3 - 1") → [first, last] as 1-based numbers, or null.
function itemBounds(item) {
  const m = /^(\d+)(?:\s*-\s*(\d+))?$/.exec(item);
  if (!m) return null;
  const a = Number(m[1]);
  const b = m[2] === undefined ? a : Number(m[2]);
  return [Math.min(a, b), Math.max(a, b)];
}

// The 0-based page indices of one item, ascending, clamped to 1 … count
// before counting, so "1-999999999" costs no more than "1-count".
function itemPages(item, count) {
  const r = itemBounds(item.trim());
  if (!r) return [];
  const lo = Math.max(1, r[0]);
  const hi = Math.min(count, r[1]);
  const out = [];
  for (let n = lo; n <= hi; n++) out.push(n - 1);
  return out;
}

// text, page count → Set of 0-based indices. Items are split at commas;
// empty or malformed items and pages outside the document are ignored.
export function parseRange(text, count) {
  const out = new Set();
  for (const item of String(text || '').split(',')) {
    for (const i of itemPages(item, count)) out.add(i);
  }
  return out;
}

// For splitting: items split at commas or semicolons, each item a list of
// ascending indices, in the order typed; items that name no page are left out.
export function rangeParts(text, count) {
  return String(text || '').split(/[,;]/).map((item) => itemPages(item, count)).filter((p) => p.length);
}
