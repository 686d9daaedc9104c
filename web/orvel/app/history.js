// The undo stack: snapshots of what a change can touch (PDF bytes, overlay
// records, typed form values), oldest first. Taking a snapshot marks the
// start of a change and gives the document a new change id; withdrawing it
// (the change failed) or undoing returns to the earlier id, so
// saved/unsaved follows the document's actual state.
//
// The stack holds at most MAX_HISTORY snapshots, and the distinct byte
// arrays it keeps alive at most MAX_HISTORY_BYTES: thirty steps of a 100 MB
// file would otherwise hold 3 GB. Snapshots share the bytes of the state
// they were taken from (state.bytes is replaced, never changed in place), so
// annotation steps cost next to nothing.
import { state } from '../doc/state.js';
import { newChangeId } from '../doc/changes.js';
import { toast, failToast } from '../ui/toast.js';
import { updateUI } from '../ui/chrome.js';
import { callHook } from '../doc/hooks.js';
import { exclusive } from './busy.js';
import { loadBytes } from './load.js';

export const MAX_HISTORY = 30;
export const MAX_HISTORY_BYTES = 512 * 1024 * 1024;
export const DROPPED_MESSAGE = 'The oldest undo step was dropped to save memory.';
const DROPPED_NOTE = ' — the oldest undo step was dropped to save memory.';

let byteLimit = MAX_HISTORY_BYTES;
let droppedNote = false;
// Tests lower the byte limit to see the dropping without huge files.
export function setHistoryByteLimit(n) { byteLimit = n > 0 ? n : MAX_HISTORY_BYTES; }

const copy = (v) => (typeof structuredClone === 'function' ? structuredClone(v) : JSON.parse(JSON.stringify(v)));

// Bytes the stack keeps alive, each array counted once.
export function historyBytes(list = state.history) {
  const seen = new Set();
  let n = 0;
  for (const s of list) {
    if (s.bytes && !seen.has(s.bytes)) { seen.add(s.bytes); n += s.bytes.byteLength; }
  }
  return n;
}

export function pushHistory(label = '') {
  state.history.push({
    label,
    bytes: state.bytes,
    annos: copy(state.annos),
    form: new Map(state.form),
    edits: state.edits,
  });
  if (state.history.length > MAX_HISTORY) state.history.shift();
  let dropped = false;
  while (state.history.length > 1 && historyBytes() > byteLimit) {
    state.history.shift();
    dropped = true;
  }
  state.edits = newChangeId();
  droppedNote = dropped;
  if (dropped) toast(DROPPED_MESSAGE);
  updateUI();
}

// An operation's closing message, with the note that its step pushed the
// oldest one out (its own message would otherwise hide that).
export function withDropNote(message) {
  const m = droppedNote ? message + DROPPED_NOTE : message;
  droppedNote = false;
  return m;
}

export function dropHistory() {
  droppedNote = false;
  const snap = state.history.pop();
  if (snap) state.edits = snap.edits;
  updateUI();
}

async function restore(snap) {
  if (snap.bytes !== state.bytes) {
    try {
      await loadBytes(snap.bytes, undefined, { ownBytes: true });
    } catch (e) {
      state.history.push(snap);
      return failToast('Undo', e);
    }
  }
  state.annos = snap.annos;
  state.form = snap.form;
  state.edits = snap.edits;
  state.selAnno = null;
  state.pages.forEach((_, i) => callHook('renderOverlay', i));
  updateUI();
  toast('Undone');
  return true;
}

// Back to the last snapshot; nothing when there is none. Waits for no
// rewrite: while one runs, undo is refused like any other rewrite.
export async function undo() {
  if (!state.history.length) return false;
  return exclusive('undo', () => {
    const snap = state.history.pop();
    return snap ? restore(snap) : false;
  });
}
