// The active tool and the gestures that make records: pen and marker,
// highlight / underline / strike-out that follow the text, shapes, text
// boxes and notes.
import { state } from '../doc/state.js';
import { callHook } from '../doc/hooks.js';
import { toast } from '../ui/toast.js';
import { pushHistory, dropHistory } from '../app/history.js';
import { evToPt, stageEl } from '../stage/pages.js';
import { snapEnd, shapeSegs, segsToSvg } from '../pdf/shapes.js';
import { nextAnnoId, HL_ALPHA, MARKER_W, SHAPE_TOOLS, TEXT_MARK_TOOLS, INK_TOOLS } from './records.js';
import { addRecord } from './store.js';
import { renderOverlay, renderAll } from './render.js';
import { selectAnno } from './select.js';
import { pageTextBoxes, preloadTextBoxes } from './textboxes.js';
import { hlPos, hlRects } from './textsel.js';
import { addTextBox, startEditing, hintTyping, addNote } from './textedit.js';

export const BOX_HINT = 'Drag over text, or drag a box around a picture or table';
const HL_FAMILY = new Set(['highlight', 'marker']);
const SVG = 'http://www.w3.org/2000/svg';

const listeners = new Set();
// fn(tool) runs after every tool change (tool bar, swatches).
export function onToolChange(fn) { listeners.add(fn); }

export const allowed = (what) => callHook('allowed', what) !== false;

export function setTool(tool) {
  let next = tool || 'select';
  if (next !== 'select' && !allowed('annotate')) next = 'select';
  const prev = state.tool;
  state.tool = next;
  if (next !== 'select') {
    state.region = null;
    if (state.selAnno != null) selectAnno(null);
  }
  if (TEXT_MARK_TOOLS.includes(next)) preloadTextBoxes();
  const stage = stageEl();
  if (stage) {
    stage.classList.toggle('inking', INK_TOOLS.includes(next));
    stage.classList.toggle('texting', TEXT_MARK_TOOLS.includes(next) || next === 'edittext');
  }
  // Hit areas of vector records answer only with Select.
  if (next === 'select' && prev !== 'select') renderAll();
  for (const fn of listeners) fn(next, HL_FAMILY.has(prev) !== HL_FAMILY.has(next));
}

function capture(e, target) {
  try { target.setPointerCapture(e.pointerId); } catch { /* synthetic events */ }
}

function tempLayer(i) {
  const p = state.pages[i];
  const g = document.createElementNS(SVG, 'g');
  g.setAttribute('class', 'anno-temp');
  p.ink.appendChild(g);
  return g;
}

function follow(target, onMove, onUp) {
  const move = (ev) => {
    const list = typeof ev.getCoalescedEvents === 'function' ? ev.getCoalescedEvents() : null;
    for (const x of list && list.length ? list : [ev]) onMove(x);
  };
  const up = (ev) => {
    target.removeEventListener('pointermove', move);
    target.removeEventListener('pointerup', up);
    target.removeEventListener('pointercancel', up);
    onUp(ev);
  };
  target.addEventListener('pointermove', move);
  target.addEventListener('pointerup', up);
  target.addEventListener('pointercancel', up);
}

function penGesture(e, i, overlay) {
  const marker = state.tool === 'marker';
  capture(e, overlay);
  pushHistory(marker ? 'marker' : 'pen');
  const r = marker
    ? { id: nextAnnoId(), type: 'stroke', pts: [], color: state.hlColor, width: MARKER_W, alpha: HL_ALPHA }
    : { id: nextAnnoId(), type: 'stroke', pts: [], color: state.color, width: state.penW };
  const s = state.scale;
  const g = tempLayer(i);
  const line = document.createElementNS(SVG, 'polyline');
  line.setAttribute('fill', 'none');
  line.setAttribute('stroke', r.color);
  line.setAttribute('stroke-width', r.width * s);
  line.setAttribute('stroke-linecap', 'round');
  line.setAttribute('stroke-linejoin', 'round');
  if (marker) { line.setAttribute('stroke-opacity', HL_ALPHA); line.setAttribute('class', 'multiply'); }
  g.appendChild(line);
  const svgRoot = state.pages[i].ink;
  const add = (ev) => {
    const p = evToPt(ev, overlay);
    const last = r.pts[r.pts.length - 1];
    // A move that does not move (a plain click) adds no point.
    if (last && last.x === p.x && last.y === p.y) return;
    r.pts.push(p);
    const sp = svgRoot.createSVGPoint();
    sp.x = p.x * s;
    sp.y = p.y * s;
    line.points.appendItem(sp);
  };
  add(e);
  follow(overlay, add, () => {
    g.remove();
    if (r.pts.length >= 2) addRecord(i, r);
    else dropHistory();
    renderOverlay(i);
  });
}

function shapeGesture(e, i, overlay) {
  capture(e, overlay);
  const a = evToPt(e, overlay);
  const r = { id: nextAnnoId(), type: 'shape', kind: state.tool, x1: a.x, y1: a.y, x2: a.x, y2: a.y, color: state.color, width: state.penW };
  const s = state.scale;
  const g = tempLayer(i);
  const path = document.createElementNS(SVG, 'path');
  for (const [k, v] of Object.entries({ fill: 'none', stroke: r.color, 'stroke-width': r.width * s, 'stroke-linecap': 'round', 'stroke-linejoin': 'round' })) path.setAttribute(k, v);
  g.appendChild(path);
  follow(overlay, (ev) => {
    const b = evToPt(ev, overlay);
    [r.x2, r.y2] = ev.shiftKey ? snapEnd(r.kind, r.x1, r.y1, b.x, b.y) : [b.x, b.y];
    path.setAttribute('d', segsToSvg(shapeSegs(r), s));
  }, () => {
    g.remove();
    if (Math.hypot(r.x2 - r.x1, r.y2 - r.y1) >= 4) {
      pushHistory('shape');
      addRecord(i, r);
    }
    renderOverlay(i);
  });
}

function markGesture(e, i, overlay) {
  capture(e, overlay);
  const tool = state.tool;
  const start = evToPt(e, overlay);
  let end = start;
  let tb = null;
  let startPos;
  const ready = pageTextBoxes(i).then((t) => { tb = t; startPos = hlPos(t, start, true); }, () => { tb = { runs: [], lines: [] }; startPos = null; });
  const s = state.scale;
  const g = tempLayer(i);
  const rectsNow = () => {
    if (!tb) return [];
    if (startPos) return hlRects(tb, startPos, hlPos(tb, end, false));
    return [{ x: Math.min(start.x, end.x), y: Math.min(start.y, end.y), w: Math.abs(end.x - start.x), h: Math.abs(end.y - start.y) }];
  };
  const draw = () => {
    g.textContent = '';
    for (const q of rectsNow()) {
      const rect = document.createElementNS(SVG, 'rect');
      for (const [k, v] of Object.entries({ x: q.x * s, y: q.y * s, width: q.w * s, height: q.h * s, fill: tool === 'highlight' ? state.hlColor : state.color, 'fill-opacity': 0.35, class: 'multiply' })) rect.setAttribute(k, v);
      g.appendChild(rect);
    }
  };
  follow(overlay, (ev) => { end = evToPt(ev, overlay); draw(); }, async () => {
    await ready;
    g.remove();
    const rects = rectsNow().filter((q) => q.w >= 2 && q.h >= 2);
    if (!rects.length) {
      if (!startPos) toast(BOX_HINT);
      renderOverlay(i);
      return;
    }
    const r = tool === 'highlight'
      ? { id: nextAnnoId(), type: 'highlight', rects, color: state.hlColor, alpha: HL_ALPHA }
      : { id: nextAnnoId(), type: 'highlight', rects, color: state.color, mark: tool === 'underline' ? 'underline' : 'strike' };
    pushHistory(tool);
    addRecord(i, r);
    renderOverlay(i);
  });
}

// Pointer-down on a page overlay with a drawing tool.
export function toolGesture(e, i, overlay) {
  const tool = state.tool;
  if (tool === 'pen' || tool === 'marker') return penGesture(e, i, overlay);
  if (SHAPE_TOOLS.includes(tool)) return shapeGesture(e, i, overlay);
  if (TEXT_MARK_TOOLS.includes(tool)) return markGesture(e, i, overlay);
  if (tool === 'text') {
    const r = addTextBox(i, evToPt(e, overlay));
    setTool('select');
    renderOverlay(i);
    selectAnno(r.id);
    requestAnimationFrame(() => { startEditing(r.id); hintTyping(); });
    return undefined;
  }
  if (tool === 'note') {
    const pt = evToPt(e, overlay);
    // The dialog opens once the click is over.
    overlay.addEventListener('pointerup', () => setTimeout(() => addNote(i, pt, (r) => {
      setTool('select');
      renderOverlay(i);
      selectAnno(r.id);
    })), { once: true });
  }
  return undefined;
}
