// Selecting, moving, resizing, recolouring and deleting records, and the
// signature lock. Every change is one undo step, taken on its first move.
import { state } from '../doc/state.js';
import { toast } from '../ui/toast.js';
import { pushHistory } from '../app/history.js';
import { evToPt } from '../stage/pages.js';
import { clampBox, clampShift, vectorBox, moveVector, isBoxed } from './records.js';
import { findAnno, dropRecord, pageSize } from './store.js';
import { renderOverlay, markSelection } from './render.js';

export const LOCK_MESSAGE = 'Signature locked — it can no longer be moved, resized or deleted';

const isSignature = (r) => r.type === 'image' && !r.pasted;

// Selects a record (or nothing). A signature picture that loses the
// selection locks; only the one previously selected record is checked.
export function selectAnno(id) {
  const prev = findAnno(state.selAnno);
  const next = id == null ? null : findAnno(id);
  if (next && next.r.locked) return;
  state.selAnno = next ? next.r.id : null;
  if (prev && prev.r.id !== state.selAnno && isSignature(prev.r) && !prev.r.locked) {
    prev.r.locked = true;
    renderOverlay(prev.i);
    toast(LOCK_MESSAGE);
  }
  markSelection();
}

export function removeAnno(i, id) {
  const hit = findAnno(id);
  if (!hit || hit.i !== i || hit.r.locked) return false;
  pushHistory('delete');
  dropRecord(i, id);
  if (state.selAnno === id) state.selAnno = null;
  renderOverlay(i);
  return true;
}

export function recolour(color) {
  const hit = findAnno(state.selAnno);
  if (!hit || hit.r.type === 'image' || hit.r.type === 'redact' || hit.r.color === color) return false;
  pushHistory('colour');
  hit.r.color = color;
  renderOverlay(hit.i);
  return true;
}

// A drag that takes its undo step on the first real move. onMove(pt, start)
// changes the record; the page is redrawn only when redraw says so (boxes
// are moved in place).
function drag(e, overlay, i, { threshold = 0, onMove, redraw = true, onEnd }) {
  const start = evToPt(e, overlay);
  let moved = false;
  const target = e.currentTarget && e.currentTarget.setPointerCapture ? e.currentTarget : overlay;
  try { target.setPointerCapture(e.pointerId); } catch { /* synthetic events */ }
  const move = (ev) => {
    const pt = evToPt(ev, overlay);
    if (!moved) {
      if (Math.hypot(pt.x - start.x, pt.y - start.y) < threshold || (pt.x === start.x && pt.y === start.y)) return;
      moved = true;
      pushHistory('move');
    }
    onMove(pt, start);
    if (redraw) renderOverlay(i);
  };
  const up = () => {
    target.removeEventListener('pointermove', move);
    target.removeEventListener('pointerup', up);
    target.removeEventListener('pointercancel', up);
    if (moved && onEnd) onEnd();
  };
  target.addEventListener('pointermove', move);
  target.addEventListener('pointerup', up);
  target.addEventListener('pointercancel', up);
}

// Select tool: a press on a record's element (box, handle or hit area).
export function pressRecord(e, i, overlay, target, isEditing) {
  const id = Number(target.closest('[data-id]').dataset.id);
  const hit = findAnno(id);
  if (!hit || hit.r.locked) return;
  const r = hit.r;
  e.stopPropagation();
  if (target.closest('.anno-del')) { e.preventDefault(); removeAnno(hit.i, id); return; }
  selectAnno(id);
  if (isEditing(id)) return;
  e.preventDefault();
  const { W, H } = pageSize(i);
  if (target.closest('.anno-resize')) {
    const w0 = r.w;
    const h0 = r.h;
    const size0 = r.size;
    drag(e, overlay, i, {
      onMove(pt, st) {
        const dx = pt.x - st.x;
        const dy = pt.y - st.y;
        if (r.type === 'text') r.size = Math.max(6, Math.min(240, Math.round(size0 + dy)));
        else if (r.type === 'image') { r.w = Math.max(24, w0 + dx); r.h = r.w * h0 / w0; }
        else { r.w = Math.max(24, w0 + dx); r.h = Math.max(16, h0 + dy); }
      },
    });
    return;
  }
  if (isBoxed(r)) {
    const box = target.closest('.anno-box');
    const x0 = r.x;
    const y0 = r.y;
    drag(e, overlay, i, {
      redraw: false,
      onMove(pt, st) {
        const s = state.scale;
        const p = clampBox(x0 + pt.x - st.x, y0 + pt.y - st.y, box.offsetWidth / s, box.offsetHeight / s, W, H);
        r.x = p.x;
        r.y = p.y;
        box.style.left = r.x * s + 'px';
        box.style.top = r.y * s + 'px';
      },
    });
    return;
  }
  if (r.type === 'highlight') return;
  const orig = JSON.parse(JSON.stringify(r));
  const b = vectorBox(orig);
  drag(e, overlay, i, {
    threshold: 2,
    onMove(pt, st) {
      const { dx, dy } = clampShift(b, pt.x - st.x, pt.y - st.y, W, H);
      if (r.type === 'stroke') r.pts = orig.pts;
      else Object.assign(r, { x1: orig.x1, y1: orig.y1, x2: orig.x2, y2: orig.y2 });
      moveVector(r, dx, dy);
    },
  });
}
