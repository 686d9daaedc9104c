// Saving: the bytes a file receives when it leaves the page, the Save /
// Save as dialog, and the hand-over to the shell's native Save dialog.
import { state } from '../doc/state.js';
import { hooks, has } from '../doc/hooks.js';
import { isDirty } from '../doc/changes.js';
import { bytesReady } from '../doc/working.js';
import { toast, failToast } from '../ui/toast.js';
import { openDialog } from '../ui/dialog.js';
import { el } from '../ui/dom.js';
import { updateUI } from '../ui/chrome.js';
import * as host from '../host.js';
import { pdfName, suggestName, pathName, pathDir } from '../files/names.js';
import { getPref, setPref } from '../prefs.js';
import { messageOf } from '../core/message.js';

export { pdfName, suggestName };

// Save options: comment flattening is remembered (read when the page
// starts), form flattening is asked for each save.
let flattenOnSave = false;

export function loadSavePrefs() {
  flattenOnSave = getPref('flatten');
}

function rememberFlatten(on) {
  flattenOnSave = !!on;
  setPref('flatten', flattenOnSave);
}

const annoLists = () => [...state.annos.values()].filter((l) => Array.isArray(l) && l.length);
const hasAnnos = () => annoLists().length > 0;

// Hooks may answer with an ArrayBuffer or a typed array.
async function step(result) {
  const bytes = host.toBytes(await result);
  if (!bytes || !bytes.length) throw new Error('no bytes to write');
  return bytes;
}

// The bytes a file leaving the page receives: typed form values written
// (flattened when asked), comments written as PDF annotations or drawn into
// the pages, decorations made permanent. The open document is unchanged.
export async function exportBytes(keepComments = true, flattenForm = false) {
  await bytesReady();
  if (!state.bytes) throw new Error('no document');
  let bytes = state.bytes;
  if (state.form.size || flattenForm) bytes = await step(hooks.applyForm(bytes, { flatten: !!flattenForm }));
  if (hasAnnos()) bytes = await step(hooks.bake(bytes, { keepComments: !!keepComments }));
  return step(hooks.finalizeDeco(bytes));
}

// The bytes again under the open document's password protection, if any.
export function protectOut(bytes) {
  return step(hooks.protectOut(bytes));
}

// Writes through the native Save dialog. → {path} (the path the shell
// wrote; empty when the writer does not say), or null when nothing was
// written (cancelled, declined, failed: failures are shown here).
async function writeOut(bytes, name, mime, opts = {}) {
  if (state.mip && has('mipDownload')) return (await hooks.mipDownload(bytes, name, mime, opts)) ? { path: '' } : null;
  if (!host.hasSave()) {
    toast('Saving is unavailable.', true);
    return null;
  }
  let r;
  try {
    r = await host.save(name, bytes, opts.dir || '');
  } catch (e) {
    failToast('Save', e, messageOf(e, ''));
    return null;
  }
  if (!r || r.canceled) return null;
  const path = typeof r.path === 'string' ? r.path : '';
  toast('Saved ' + (path || name));
  return { path };
}

// Any output file. mime: "application/pdf", "text/plain",
// "application/zip", "image/png" or "image/jpeg"; opts.dir: the folder the
// dialog starts in. → true when written.
export async function download(bytes, name, mime, opts = {}) {
  return !!(await writeOut(bytes, name, mime, opts));
}

// Writes the document under `name` (".pdf" added when missing), its form
// fields flattened when `flattenForm`. The state that was written counts as
// saved; the document takes the name and folder the user finally chose in
// the native dialog.
export async function writeDoc(name, flattenForm = false) {
  const target = pdfName(name);
  const written = state.edits;
  const doc = state.doc;
  try {
    const bytes = await protectOut(await exportBytes(!flattenOnSave, !!flattenForm));
    const r = await writeOut(bytes, target, 'application/pdf', { dir: state.dir || '' });
    if (!r) return false;
    if (state.doc !== doc) return true;
    state.savedEdits = written;
    const chosen = pathName(r.path);
    state.name = chosen || target;
    if (r.path) state.dir = pathDir(r.path);
    updateUI();
    return true;
  } catch (e) {
    return failToast('Save', e, messageOf(e, ''));
  }
}

async function hasFormFields() {
  try { return !!(state.doc && (await state.doc.getFieldObjects())); } catch { return false; }
}

// The notes the Save dialog shows, in order: [text or {bold}].
function saveNotes(dirty) {
  const notes = [];
  if (hooks.hasDeco()) {
    notes.push("Watermarks, page numbers and headers/footers become a permanent part of the pages and can't be edited after the file is reopened.");
  }
  if (state.mip) {
    const canEdit = !(state.perms && state.perms.modify === false) && !state.mip.restricted;
    notes.push(canEdit
      ? "The saved file keeps your organization's protection (Microsoft Purview" + (state.mip.label ? ' · ' + state.mip.label : '') + ').'
      : { bold: "Your organization's protection on this document doesn't allow saving changes." });
  }
  if (state.crypt) notes.push('The saved file is password-protected (AES-256 when set here).');
  if (dirty && Array.isArray(state.sigs) && state.sigs.length) {
    notes.push({ bold: 'This PDF is digitally signed — saving changes invalidates its signatures.' });
  }
  const lists = annoLists();
  if (lists.some((l) => l.some((a) => a && a.type === 'edit'))) {
    notes.push('Edited text covers the original line; the original text stays in the file underneath (Find and copy can still see it) — redact it if it must be gone.');
  }
  const redacted = lists.filter((l) => l.some((a) => a && a.type === 'redact')).length;
  if (redacted) {
    notes.push({ bold: 'Redaction marks on ' + redacted + ' page(s) are not applied yet'
      + ' — use Comment ▸ Redact… ▸ Apply first, or the marked content stays in the file.' });
  }
  return notes;
}

function para(pieces) {
  const p = el('p', 'modal-text');
  pieces.forEach((piece, i) => {
    if (i) p.append(' ');
    p.append(typeof piece === 'string' ? piece : el('b', piece.name ? 'notr' : null, piece.bold));
  });
  return p;
}

function checkBox(id, label, checked) {
  const row = el('label', 'modal-check');
  const box = el('input');
  box.type = 'checkbox';
  box.id = id;
  box.checked = !!checked;
  row.append(box, el('span', null, label));
  return { row, box };
}

// One round of the Save dialog. → {button, name, flatten, flattenForm} or null.
async function askSave(dirty, name, boxes) {
  const body = el('div', 'save-dialog');
  const shown = state.name;
  if (dirty) {
    const lead = para(['This PDF has unsaved changes. Save a copy under a new name to keep the original, or replace', { bold: shown, name: true }]);
    lead.append('.');
    body.append(lead);
  } else {
    body.append(para(['Save a copy of', { bold: shown, name: true }, 'under a new name.']));
  }
  const notes = saveNotes(dirty);
  if (notes.length) body.append(para(notes));
  const field = el('label', 'modal-field');
  const input = el('input');
  input.name = 'name';
  input.id = 'saveName';
  input.value = name;
  input.spellcheck = false;
  field.append(el('span', 'modal-label', 'File name'), input);
  body.append(field);
  let form = null;
  let annos = null;
  if (boxes.form) {
    form = checkBox('saveFlattenForm', 'Flatten form fields (the filled-in values become plain page content)', false);
    body.append(form.row);
  }
  if (boxes.annos) {
    annos = checkBox('saveFlatten', 'Flatten comments into the pages (they can’t be edited afterwards). Otherwise they are saved as standard PDF comments that Acrobat and Orvel can edit.', flattenOnSave);
    body.append(annos.row);
  }
  const answer = openDialog({
    title: dirty ? 'Save changes' : 'Save as',
    body,
    buttons: [
      { id: 'cancel', label: 'Cancel', cancel: true },
      ...(has('openProtect') ? [{ id: 'protect', label: 'Protect (password)…' }] : []),
      { id: 'replace', label: 'Replace original' },
      { id: 'new', label: 'Save as new', primary: true },
    ],
  });
  // The name is typed over, its extension kept.
  input.focus();
  const dot = input.value.toLowerCase().lastIndexOf('.pdf');
  input.setSelectionRange(0, dot > 0 ? dot : input.value.length);
  const r = await answer;
  if (!r) return null;
  return {
    button: r.button,
    name: input.value,
    flatten: annos ? annos.box.checked : flattenOnSave,
    flattenForm: form ? form.box.checked : false,
  };
}

// Save (asNew false) or Save as (asNew true).
export async function saveDoc(asNew = false) {
  if (state.hwp) {
    if (has('saveHwp')) return hooks.saveHwp(asNew);
    toast("HWP documents can't be saved yet.", true);
    return false;
  }
  if (!state.bytes) return false;
  const dirty = isDirty();
  if (!dirty && !asNew) return writeDoc(pdfName(state.name));
  const boxes = { form: await hasFormFields(), annos: hasAnnos() };
  let name = suggestName(state.name);
  for (;;) {
    const r = await askSave(dirty, name, boxes);
    if (!r || r.button === 'cancel') return false;
    // Protect opens this dialog again once the protection is chosen.
    if (r.button === 'protect') return !!(await hooks.openProtect());
    if (r.button === 'new' && !r.name.trim()) {
      toast('Enter a file name.', true);
      name = '';
      continue;
    }
    if (boxes.annos) rememberFlatten(r.flatten);
    return writeDoc(r.button === 'replace' ? pdfName(state.name) : r.name.trim(), r.flattenForm);
  }
}
