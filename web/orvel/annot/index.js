// The annotation overlay installs itself: drawing and wiring of page
// overlays, comments in and out of PDF bytes, the tool bar and keys.
import { state } from '../doc/state.js';
import { provide } from '../doc/hooks.js';
import { toast } from '../ui/toast.js';
import { dialogOpen } from '../ui/dialog.js';
import { focusTakesKeys } from '../ui/dom.js';
import { stageEl } from '../stage/pages.js';
import { readAnnots } from '../pdf/import.js';
import { bakeRecords } from '../pdf/bake.js';
import { setFontNotice } from '../pdf/fonts.js';
import { nextAnnoId, INK_TOOLS, TOOL_COMMANDS } from './records.js';
import { findAnno } from './store.js';
import { renderOverlay } from './render.js';
import { forgetTextBoxes } from './textboxes.js';
import { selectAnno, removeAnno, pressRecord } from './select.js';
import { setTool, toolGesture } from './tools.js';
import { isEditing, startEditing, editNote } from './textedit.js';
import { buildToolbar } from './toolbar.js';
import { placeOnCurrent } from './place.js';
import { openStamp } from './stamp.js';
import { openSignature } from './signature.js';
import { askAuthor } from './author.js';
import { getPref } from '../prefs.js';
import { defineCommand } from '../app/commands.js';

function wireOverlay(i, overlay) {
  overlay.addEventListener('pointerdown', (e) => {
    if (e.button !== 0) return;
    if (state.tool === 'select') {
      const t = e.target.closest && e.target.closest('[data-id]');
      if (t && overlay.contains(t)) pressRecord(e, i, overlay, e.target, isEditing);
      return;
    }
    if (!INK_TOOLS.includes(state.tool)) return;
    e.preventDefault();
    e.stopPropagation();
    toolGesture(e, i, overlay);
  });
  overlay.addEventListener('dblclick', (e) => {
    if (state.tool !== 'select') return;
    const t = e.target.closest && e.target.closest('[data-id]');
    const hit = t && findAnno(Number(t.dataset.id));
    if (!hit || hit.r.locked) return;
    if (hit.r.type === 'text') startEditing(hit.r.id);
    else if (hit.r.type === 'note') editNote(hit.r.id);
  });
}

function wireKeys() {
  window.addEventListener('keydown', (e) => {
    if (dialogOpen() || focusTakesKeys(e.target) || !state.doc) return;
    if ((e.key === 'Delete' || e.key === 'Backspace') && state.selAnno != null) {
      const hit = findAnno(state.selAnno);
      if (hit) { e.preventDefault(); removeAnno(hit.i, hit.r.id); }
    } else if (e.key === 'Escape') {
      state.region = null;
      selectAnno(null);
      setTool('select');
    }
  });
  // A press on the stage outside every record clears the selection.
  const stage = stageEl();
  if (stage) {
    stage.addEventListener('pointerdown', (e) => {
      if (state.tool !== 'select' || state.selAnno == null) return;
      if (e.target.closest && e.target.closest('.anno-box, .anno-vec, #floatBar, .copy-bar')) return;
      selectAnno(null);
    });
  }
}

provide('renderOverlay', renderOverlay);
provide('wireOverlay', wireOverlay);
provide('pageReleased', forgetTextBoxes);
// The file as opened, for each rewrite made by taking its comments out:
// while the records are still exactly the ones taken, keeping comments
// gives back the original bytes instead of a rewritten file.
const opened = new WeakMap(); // bytes after import → {bytes, records}
const recordsKey = (annos) => JSON.stringify([...(annos instanceof Map ? annos.entries() : Object.entries(annos))]
  .map(([k, l]) => [Number(k), l]).filter(([, l]) => l && l.length).sort((a, b) => a[0] - b[0]));

provide('importAnnots', async (bytes) => {
  const r = await readAnnots(bytes, { nextId: nextAnnoId });
  if (r) opened.set(r.bytes, { bytes, records: recordsKey(r.annos) });
  return r;
});
// opts: {flatten} (default true), or {keepComments}, its opposite.
function flattenOf(opts) {
  if (opts && typeof opts.flatten === 'boolean') return opts.flatten;
  if (opts && typeof opts.keepComments === 'boolean') return !opts.keepComments;
  return true;
}

provide('bake', (bytes, opts = {}) => {
  const flatten = flattenOf(opts);
  const first = opened.get(bytes);
  if (!flatten && first && first.records === recordsKey(state.annos)) return Promise.resolve(first.bytes);
  return bakeRecords(bytes, state.annos, { flatten, author: getPref('author') });
});
setFontNotice((m) => toast(m));
buildToolbar();
wireKeys();

for (const [id, tool] of Object.entries(TOOL_COMMANDS)) defineCommand(id, () => setTool(tool));
defineCommand('stamp', () => openStamp());
defineCommand('sign', () => openSignature());
defineCommand('author', () => askAuthor());

if (window.__orvelWantTest) {
  window.__orvelAnnot = { setTool, selectAnno, removeAnno, placeOnCurrent, openStamp, openSignature, startEditing, findAnno };
}
