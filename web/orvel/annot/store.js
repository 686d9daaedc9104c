// The page's records in state.annos: lookup, adding and removing.
import { state } from '../doc/state.js';

export function listOf(i) {
  return state.annos.get(i) || [];
}

export function addRecord(i, r) {
  state.annos.set(i, listOf(i).concat([r]));
  return r;
}

export function findAnno(id) {
  if (id == null) return null;
  for (const [i, list] of state.annos) {
    const r = list.find((x) => x.id === id);
    if (r) return { i, r };
  }
  return null;
}

export function dropRecord(i, id) {
  const list = listOf(i);
  const next = list.filter((x) => x.id !== id);
  if (next.length === list.length) return false;
  if (next.length) state.annos.set(i, next);
  else state.annos.delete(i);
  return true;
}

// Hidden by the program that made it (annotation flag 2): kept and written
// back, not drawn.
export function isHidden(r) {
  return !!(r.meta && Number.isInteger(r.meta.F) && (r.meta.F & 2));
}

export function pageSize(i) {
  const p = state.pages[i];
  return p ? { W: p.w1, H: p.h1 } : { W: 595, H: 842 };
}
