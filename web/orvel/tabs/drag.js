// Dragging a document tab: along the strip it reorders the tabs; dropped
// outside the strip it goes to the window under the pointer, or to a new
// window. The pointer is captured, so the drag goes on outside the window,
// and a preview card follows the pointer in a window of the shell's.
import { toast } from '../ui/toast.js';
import { uiLang } from '../lang.js';
import * as host from '../host.js';
import { tabGhostCard } from './card.js';

const START_PX = 6;
let drag = null;
let endedAt = -1e9;
let ghostChain = Promise.resolve();

// A click that ends a drag is not a click on the tab.
export const dragJustEnded = () => performance.now() - endedAt < 300;

// Preview calls run in the order they were made.
function ghost(on, card) {
  ghostChain = ghostChain
    .then(() => (on ? host.dragGhost(true, card.html, card.w, card.h) : host.dragGhost(false)))
    .catch(() => {});
}

// Outside the viewport, more than 40 px below the strip or 30 px above it.
export function pointerOut(x, y, strip, view) {
  return x < 0 || y < 0 || x > view.w || y > view.h || y > strip.bottom + 40 || y < strip.top - 30;
}

// The drop index: the first tab whose middle lies right of the pointer.
export function dropIndex(x, mids) {
  const i = mids.findIndex((m) => m > x);
  return i < 0 ? mids.length : i;
}

// The strip position for a tab moved from `from` to before `index`, counted
// in the list without the moved tab.
export const moveTarget = (from, index) => (from < index ? index - 1 : index);

function tabEls() {
  return drag ? Array.from(drag.strip.querySelectorAll('.dtab')) : [];
}

function clearMarks() {
  for (const n of tabEls()) n.classList.remove('drop-before', 'drop-after');
}

function onMove(e) {
  if (!drag || e.pointerId !== drag.pointerId) return;
  if (!drag.started) {
    if (Math.hypot(e.clientX - drag.x, e.clientY - drag.y) < START_PX) return;
    drag.started = true;
    drag.el.classList.add('dragging');
    document.body.classList.add('tabdrag');
    const ko = uiLang() === 'ko';
    ghost(true, tabGhostCard(drag.tab, ko ? '새 탭' : 'New tab'));
  }
  const r = drag.strip.getBoundingClientRect();
  drag.out = pointerOut(e.clientX, e.clientY, r, { w: window.innerWidth, h: window.innerHeight });
  document.body.classList.toggle('tabout', drag.out);
  clearMarks();
  if (drag.out) return;
  const els = tabEls();
  drag.index = dropIndex(e.clientX, els.map((n) => { const b = n.getBoundingClientRect(); return b.left + b.width / 2; }));
  if (drag.index < els.length) els[drag.index].classList.add('drop-before');
  else if (els.length) els[els.length - 1].classList.add('drop-after');
}

function finish(dropped) {
  const d = drag;
  if (!d) return;
  clearMarks();
  drag = null;
  d.el.removeEventListener('pointermove', onMove);
  d.el.removeEventListener('pointerup', onUp);
  d.el.removeEventListener('pointercancel', onCancel);
  d.el.removeEventListener('lostpointercapture', onCancel);
  window.removeEventListener('keydown', onKey, true);
  try { d.el.releasePointerCapture(d.pointerId); } catch { /* already released */ }
  if (!d.started) return;
  endedAt = performance.now();
  d.el.classList.remove('dragging');
  document.body.classList.remove('tabdrag', 'tabout');
  ghost(false);
  if (!dropped) return;
  if (d.out) {
    host.tabDetach(d.tab.id).then((r) => {
      if (r === 'only') {
        toast(uiLang() === 'ko'
          ? '탭이 하나뿐인 창입니다 — 다른 Orvel 창 위에 놓으면 그 창으로 옮겨집니다.'
          : "This is the window's only tab — drop it on another Orvel window to move it there.");
      }
    }, (err) => toast(String((err && err.message) || err), true));
    return;
  }
  const from = d.list.findIndex((t) => t.id === d.tab.id);
  const to = moveTarget(from, d.index);
  if (from >= 0 && to !== from) host.tabMove(d.tab.id, to).catch(() => {});
}

function onUp(e) { if (drag && e.pointerId === drag.pointerId) finish(true); }
function onCancel() { finish(false); }
function onKey(e) {
  if (e.key === 'Escape' && drag) { e.preventDefault(); e.stopPropagation(); finish(false); }
}

// e: the primary-button press on a tab; tab: its tab list record; list:
// the strip's tabs in order.
export function startTabDrag(e, el, tab, list) {
  if (drag) finish(false);
  drag = {
    el, tab, list, strip: el.parentNode, pointerId: e.pointerId,
    x: e.clientX, y: e.clientY, started: false, out: false, index: list.findIndex((t) => t.id === tab.id),
  };
  try { el.setPointerCapture(e.pointerId); } catch { /* the drag then ends at the window's edge */ }
  el.addEventListener('pointermove', onMove);
  el.addEventListener('pointerup', onUp);
  el.addEventListener('pointercancel', onCancel);
  el.addEventListener('lostpointercapture', onCancel);
  window.addEventListener('keydown', onKey, true);
}
