// Text boxes typed in place and notes edited in a dialog. Typing is never
// an undo step of its own: undoing the creation removes the box with its
// text, and a box left empty takes its creation step back with it.
import { state } from '../doc/state.js';
import { toast } from '../ui/toast.js';
import { el } from '../ui/dom.js';
import { openDialog } from '../ui/dialog.js';
import { pushHistory, dropHistory } from '../app/history.js';
import { findAnno, dropRecord, addRecord, pageSize } from './store.js';
import { renderOverlay, editing } from './render.js';
import { nextAnnoId, NOTE_SIZE, NOTE_COLOR } from './records.js';

export const TEXT_HINT = 'Type your text, then click elsewhere';

// id → the undo snapshot its creation took, while that is still the last.
const creation = new Map();

export function isEditing(id) {
  return editing.id === id;
}

export function addTextBox(i, pt) {
  pushHistory('text');
  const r = addRecord(i, { id: nextAnnoId(), type: 'text', x: pt.x, y: pt.y, size: 16, color: state.color, text: '' });
  creation.set(r.id, state.history[state.history.length - 1]);
  return r;
}

function finishEditing(box) {
  if (editing.el !== box) return;
  const id = editing.id;
  editing.id = null;
  editing.el = null;
  box.contentEditable = 'false';
  box.classList.remove('editing');
  const hit = findAnno(id);
  const snap = creation.get(id);
  creation.delete(id);
  if (!hit) return;
  const text = (box.innerText || '').replace(/\n$/, '');
  if (!text.trim()) {
    // The box goes; so does the step that made it, when nothing came after.
    if (snap && state.history[state.history.length - 1] === snap) dropHistory();
    else pushHistory('delete');
    dropRecord(hit.i, id);
    if (state.selAnno === id) state.selAnno = null;
  } else {
    hit.r.text = text;
  }
  renderOverlay(hit.i);
}

export function startEditing(id) {
  const hit = findAnno(id);
  const p = hit && state.pages[hit.i];
  if (!p || !p.overlay || hit.r.type !== 'text') return;
  const box = p.overlay.querySelector(`:scope > .anno-box[data-id="${id}"]`);
  if (!box) return;
  for (const h of box.querySelectorAll('.anno-del, .anno-resize')) h.remove();
  box.textContent = hit.r.text || '';
  editing.id = id;
  editing.el = box;
  box.classList.add('editing');
  try { box.contentEditable = 'plaintext-only'; } catch { box.contentEditable = 'true'; }
  box.addEventListener('blur', () => finishEditing(box), { once: true });
  box.focus();
  const sel = window.getSelection();
  const range = document.createRange();
  range.selectNodeContents(box);
  range.collapse(false);
  sel.removeAllRanges();
  sel.addRange(range);
}

// The note dialog. Resolves the trimmed-for-blankness text, or null when
// cancelled.
async function askNote(text, author) {
  const body = el('div');
  const pending = openDialog({
    title: 'Note',
    text: author ? 'by ' + author : undefined,
    body,
    fields: [{ name: 'text', label: 'Note', type: 'textarea', value: text || '', placeholder: 'Type a comment' }],
    buttons: [{ id: 'cancel', label: 'Cancel', cancel: true }, { id: 'ok', label: 'OK', primary: true }],
  });
  const area = document.querySelector('dialog.modal textarea');
  if (area) {
    area.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) {
        e.preventDefault();
        area.form.requestSubmit();
      }
    });
  }
  const res = await pending;
  return res && res.button === 'ok' ? res.values.text : null;
}

export async function addNote(i, pt, after) {
  const text = await askNote('', '');
  if (text == null || !text.trim()) return null;
  const { W, H } = pageSize(i);
  pushHistory('note');
  const x = Math.max(0, Math.min(pt.x - NOTE_SIZE / 2, W - NOTE_SIZE));
  const y = Math.max(0, Math.min(pt.y - NOTE_SIZE / 2, H - NOTE_SIZE));
  const r = addRecord(i, { id: nextAnnoId(), type: 'note', x, y, color: NOTE_COLOR, text });
  if (after) after(r);
  return r;
}

export async function editNote(id) {
  const hit = findAnno(id);
  if (!hit || hit.r.type !== 'note') return;
  const text = await askNote(hit.r.text, hit.r.meta && hit.r.meta.T);
  if (text == null || text === hit.r.text) return;
  const now = findAnno(id);
  if (!now) return;
  pushHistory('note');
  if (!text.trim()) {
    dropRecord(now.i, id);
    if (state.selAnno === id) state.selAnno = null;
  } else {
    now.r.text = text;
  }
  renderOverlay(now.i);
}

export function hintTyping() {
  toast(TEXT_HINT);
}
