// Unsaved-changes bookkeeping. Every document state gets an id from a
// counter that only grows; saving remembers the id that was written. Undo
// returns to an earlier id, so "saved, undone, changed again" can never land
// back on the saved id by counting.
import { state } from './state.js';

let lastId = 0;

export function newChangeId() {
  lastId += 1;
  return lastId;
}

// A new document: clean, or (made from pictures and the like) unsaved.
export function resetChanges({ unsaved = false } = {}) {
  state.edits = newChangeId();
  state.savedEdits = unsaved ? 0 : state.edits;
}

export function markSaved() {
  state.savedEdits = state.edits;
}

export function isDirty() {
  return state.edits !== state.savedEdits;
}
