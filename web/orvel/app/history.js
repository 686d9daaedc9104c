// The undo stack: at most 30 snapshots of what a change can touch. Taking a
// snapshot marks the start of a change and gives the document a new change
// id; withdrawing it (the change failed) or undoing returns to the earlier
// id, so saved/unsaved follows the document's actual state.
import { state } from '../doc/state.js';
import { newChangeId } from '../doc/changes.js';
import { toast } from '../ui/toast.js';
import { updateUI } from '../ui/chrome.js';
import { callHook } from '../doc/hooks.js';
import { loadBytes } from './load.js';

export const MAX_HISTORY = 30;

const copy = (v) => (typeof structuredClone === 'function' ? structuredClone(v) : JSON.parse(JSON.stringify(v)));

export function pushHistory(label = '') {
  state.history.push({
    label,
    bytes: state.bytes,
    annos: copy(state.annos),
    form: new Map(state.form),
    edits: state.edits,
  });
  if (state.history.length > MAX_HISTORY) state.history.shift();
  state.edits = newChangeId();
  updateUI();
}

export function dropHistory() {
  const snap = state.history.pop();
  if (snap) state.edits = snap.edits;
  updateUI();
}

export async function undo() {
  const snap = state.history.pop();
  if (!snap) return false;
  if (snap.bytes !== state.bytes) {
    try {
      await loadBytes(snap.bytes);
    } catch (e) {
      state.history.push(snap);
      toast('Undo failed: ' + (e && e.message ? e.message : e), true);
      return false;
    }
  }
  state.annos = snap.annos;
  state.form = snap.form;
  state.edits = snap.edits;
  state.pages.forEach((_, i) => callHook('renderOverlay', i));
  updateUI();
  return true;
}
