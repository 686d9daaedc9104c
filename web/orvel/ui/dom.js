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
