// Page selection arithmetic. Page indices are 0-based; sets are never
// mutated in place so callers can compare before and after.

// A click on page i. mods: toggle (Ctrl/Cmd), range (Shift).
// Ctrl toggles the page and moves the anchor; Shift selects the run from the
// anchor to i (added to the selection when Ctrl is held too); a plain click
// selects only i.
export function clickSelect(selected, anchor, i, mods = {}) {
  if (mods.range) {
    const next = mods.toggle ? new Set(selected) : new Set();
    const a = Math.min(anchor, i);
    const b = Math.max(anchor, i);
    for (let k = a; k <= b; k++) next.add(k);
    return { selected: next, anchor };
  }
  if (mods.toggle) {
    const next = new Set(selected);
    if (next.has(i)) next.delete(i); else next.add(i);
    return { selected: next, anchor: i };
  }
  return { selected: new Set([i]), anchor: i };
}

export function selectAll(numPages) {
  const all = new Set();
  for (let i = 0; i < numPages; i++) all.add(i);
  return all;
}

// The pages an operation acts on: the selection in ascending order, or the
// current page when nothing is selected.
export function targetIndices(selected, current) {
  if (!selected || selected.size === 0) return [current];
  return [...selected].sort((a, b) => a - b);
}

// After the page count changed: current and anchor stay inside the
// document, selected pages that no longer exist are dropped.
export function clampToPages(view, numPages) {
  const last = Math.max(0, numPages - 1);
  const fit = (i) => Math.min(Math.max(0, i | 0), last);
  const selected = new Set([...view.selected].filter((i) => i >= 0 && i < numPages));
  return { current: fit(view.current), anchor: fit(view.anchor), selected };
}
