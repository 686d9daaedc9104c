// Small DOM helpers. Text always goes in as text: nothing from a document
// is ever parsed as HTML.
export const $ = (id) => document.getElementById(id);

export function el(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined && text !== null) e.textContent = String(text);
  return e;
}

// Focus sits in something that takes typing or activation of its own.
export function focusTakesKeys(target) {
  const t = target || document.activeElement;
  if (!t || t === document.body) return false;
  if (t.isContentEditable) return true;
  return /^(INPUT|TEXTAREA|SELECT|BUTTON|A)$/.test(t.tagName);
}

// The index of the first of `boxes` (elements standing one under the
// other) whose bottom is at or below client y, found by halving: a long
// document's rows or thumbnails are thousands. boxes.length when none.
export function firstEndingBelow(boxes, y) {
  let lo = 0;
  let hi = boxes.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (boxes[mid].getBoundingClientRect().bottom < y) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}
