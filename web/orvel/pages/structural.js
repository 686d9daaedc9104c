// Whole-file page operations share one routine. Typed form values and
// comments are written into the file first (they come back from it on
// reload, following their pages); the file is rewritten with pdf-lib
// keeping only what its pages reach, page numbers and headers/footers are
// redrawn for the new order, and the result is loaded. Overlay records that
// are not comments stay in the overlay, moved with their pages. Rotate,
// move and delete on a document with nothing in its overlay rewrite the
// bytes directly instead (quick.js), to the same effect, about ten times
// faster on long documents.
import { state } from '../doc/state.js';
import { hooks, has, callHook } from '../doc/hooks.js';
import { toBytes } from '../host.js';
import { toast, failToast } from '../ui/toast.js';
import { updateUI } from '../ui/chrome.js';
import { pushHistory, dropHistory, withDropNote } from '../app/history.js';
import { loadBytes } from '../app/load.js';
import { bakeRecords } from '../pdf/bake.js';
import { loadPdf } from '../pdf/load.js';
import { exclusive } from '../app/busy.js';
import { splitRecords, pageFrames, remapRecords } from './remap.js';
import { saveKept } from '../pdf/prune.js';
import { needsRefresh, refreshNumbers } from '../deco/refresh.js';
import { getPref } from '../prefs.js';

// The comments and typed form values written into the bytes, not flattened.
async function withOverlay(bytes, comments) {
  let out = bytes;
  if (state.form.size && has('applyForm')) out = toBytes(await hooks.applyForm(out, { flatten: false })) || out;
  if (comments.size) out = toBytes(await bakeRecords(out, comments, { flatten: false, author: getPref('author') })) || out;
  return out;
}

// transform(doc, ctx): edits the pdf-lib document in place or returns
// another one to save; it may set ctx.view = {current, selected, anchor}
// for the document shown afterwards, and throws to fail the operation.
// message: shown when done (a function gets ctx). perm: the permission it
// needs ("assemble" unless told). quick(bytes, ctx), when given, makes the
// same change on the bytes without pdf-lib (see quick.js); it is used when
// nothing of the overlay or the form has to be written first, and resolves
// null to leave the change to transform. Resolves true when the new
// document is shown; on failure the document, overlay and form values are
// as they were, the undo step is withdrawn and "Operation failed: …" is
// shown.
export async function structural(transform, message, perm = 'assemble', quick = null) {
  if (!state.bytes || state.hwp) return false;
  if (!hooks.allowed(perm)) return false;
  return exclusive('structural', async () => {
    const saved = { annos: state.annos, form: state.form, selAnno: state.selAnno,
      current: state.current, selected: state.selected, anchor: state.anchor };
    pushHistory('pages');
    try {
      const { comments, kept } = splitRecords(state.annos);
      const ctx = { view: null };
      const plain = !comments.size && !kept.size && !(state.form.size && has('applyForm'));
      let bytes = plain && quick ? await quick(state.bytes, ctx) : null;
      // Bytes made from the working bytes alone hold no comments to take
      // out on reload.
      const own = !!bytes;
      if (bytes) {
        state.annos = new Map();
      } else {
        ctx.view = null;
        const doc = await loadPdf(await withOverlay(state.bytes, comments));
        const before = pageFrames(doc);
        const out = (await transform(doc, ctx)) || doc;
        const after = pageFrames(out);
        bytes = await finishRewrite(out);
        state.annos = remapRecords(kept, before, after);
      }
      // Typed values went into the fields only when the forms tool is there.
      if (has('applyForm')) state.form = new Map();
      state.selAnno = null;
      if (ctx.view) Object.assign(state, ctx.view);
      await loadBytes(bytes, undefined, own ? { ownBytes: true } : {});
      updateUI();
      toast(withDropNote(typeof message === 'function' ? message(ctx) : message));
      return true;
    } catch (e) {
      Object.assign(state, saved);
      dropHistory();
      state.pages.forEach((_, i) => callHook('renderOverlay', i));
      failToast('Operation', e);
      return false;
    }
  });
}

// Saves a rewritten document; page numbers and headers/footers recorded on
// it are drawn again for the new order, count and rotation (on a fresh
// load: pdf-lib's page list is stale once pages were removed).
export async function finishRewrite(doc) {
  const bytes = await saveKept(doc);
  if (!needsRefresh(doc)) return bytes;
  const again = await loadPdf(bytes);
  await refreshNumbers(again);
  return saveKept(again);
}
