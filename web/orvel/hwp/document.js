// Opening, leaving and closing the HWP document of this page. One HWP
// document is open at a time; while it is, the PDF workbench holds none.
import { state } from '../doc/state.js';
import { startDocument } from '../doc/fresh.js';
import { toast } from '../ui/toast.js';
import { openDialog } from '../ui/dialog.js';
import { el, $ } from '../ui/dom.js';
import { readBytes } from '../files/read.js';
import { showSample, mayReplace } from '../app/open.js';
import { disconnectObservers } from '../stage/pages.js';
import { setTool } from '../annot/tools.js';
import { hwpEditor, editorNow } from './editor.js';
import { enterHwpLayout, leaveHwpLayout, showWait, hideWait, focusFrame } from './pane.js';
import { hwpMeta, hwpRefresh } from './refresh.js';
import { rebuildMenus } from './menus.js';
import { hwpFormat } from './names.js';
import { openedNote } from './notes.js';
import { messageOf } from '../core/message.js';

let openSeq = 0;

// Asks before unsaved changes are lost. lead: the question's paragraph
// (a node or text), button: the label of the going-ahead button. → true to
// go ahead.
export async function hwpConfirmDiscard(lead, button) {
  await hwpRefresh();
  const hwp = state.hwp;
  if (!hwp || !(hwp.dirty || hwp.keepDirty)) return true;
  let body = lead;
  if (!body) {
    body = el('p', 'modal-text');
    body.append(el('b', 'notr', hwp.name), ' has changes that are not saved. Close it anyway?');
  } else if (typeof body === 'string') {
    body = el('p', 'modal-text', body);
  }
  const r = await openDialog({
    title: 'Unsaved changes', body,
    buttons: [{ id: 'cancel', label: 'Cancel', cancel: true }, { id: 'discard', label: button || 'Discard changes', danger: true }],
  });
  return !!r && r.button === 'discard';
}

// Leaves HWP mode (asking first when there are unsaved changes). The
// editor frame stays loaded, hidden, for the next HWP document. → false
// when the user keeps the document.
export async function leaveHwp() {
  if (!state.hwp) return true;
  const hwp = state.hwp;
  if (!(await hwpConfirmDiscard())) return false;
  if (state.hwp !== hwp) return true;
  // The changes are given up: the editor's recovery draft goes with them.
  const ed = editorNow();
  if ((hwp.dirty || hwp.keepDirty) && ed) ed.notifySaved().catch(() => {});
  state.hwp = null;
  leaveHwpLayout();
  rebuildMenus();
  return true;
}

// Close HWP document: back to the workbench with the example document.
export async function closeHwp() {
  if (!(await leaveHwp())) return false;
  if (!state.bytes) {
    try { await showSample(); } catch (e) { console.error('sample failed:', e); }
  }
  try { setTool('select'); } catch { state.tool = 'select'; }
  return true;
}

// The workbench lets go of its PDF while the HWP document is shown; the
// HWP document starts as any new document does.
function dropWorkbenchDocument() {
  const old = state.doc;
  try { disconnectObservers(); } catch { /* stage not built */ }
  state.doc = null;
  state.bytes = null;
  state.numPages = 0;
  state.pages = [];
  state.sample = false;
  startDocument();
  for (const id of ['pages', 'thumbs']) { const n = $(id); if (n) n.textContent = ''; }
  if (old) old.destroy().catch(() => {});
}

// Opens an .hwp/.hwpx file in the editor. → true when shown.
export async function openHwp(file) {
  if (state.hwp && !(await leaveHwp())) return false;
  if (!(await mayReplace())) return false;
  const name = String(file.name || 'document.hwpx');
  const turn = ++openSeq;
  enterHwpLayout();
  showWait('Opening ' + name + '…');
  try {
    const bytes = await readBytes(file);
    const ed = await hwpEditor();
    const r = await ed.loadFile(bytes, name, { skipUnsavedGuard: true });
    if (turn !== openSeq) return false;
    let pages = r && Number.isFinite(r.pageCount) && r.pageCount > 0 ? r.pageCount : 0;
    if (!pages) pages = await ed.pageCount();
    // The formats the editor writes are part of the document's state from
    // the start: asked now, not left to the first refresh 1.5 s later.
    let told = null;
    try { told = await ed.getDocumentState(); } catch { told = null; }
    if (turn !== openSeq) return false;
    const formats = told && Array.isArray(told.formats) ? told.formats.slice() : null;
    dropWorkbenchDocument();
    state.hwp = { name, pages, dirty: false, keepDirty: false, format: hwpFormat(name), formats };
    state.dir = file._dir || '';
    hideWait();
    await rebuildMenus();
    hwpMeta();
    // What the reader worked round (not an error: the document is shown).
    const note = openedNote(name, r && r.notes);
    if (note) toast(note, false, 9000);
    focusFrame(ed);
    return true;
  } catch (e) {
    if (turn !== openSeq) return false;
    state.hwp = null;
    leaveHwpLayout();
    if (!state.bytes) {
      try { await showSample(); } catch { /* its own failure is ignored */ }
    }
    rebuildMenus();
    toast("Couldn't open " + name + ': ' + messageOf(e), true);
    return false;
  }
}
