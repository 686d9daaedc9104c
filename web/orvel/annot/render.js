// Drawing a page's records over the page at the current zoom: one SVG
// layer for vector records (highlights, marks, shapes, strokes) below the
// boxed ones (text, notes, stamps, pictures, edit patches, redaction marks).
import { state } from '../doc/state.js';
import { callHook } from '../doc/hooks.js';
import { el } from '../ui/dom.js';
import { shapeSegs, segsToSvg } from '../pdf/shapes.js';
import { markLine } from '../pdf/draw.js';
import { HL_ALPHA, isBoxed } from './records.js';
import { listOf, isHidden } from './store.js';

const SVG = 'http://www.w3.org/2000/svg';
const svg = (tag, attrs) => {
  const e = document.createElementNS(SVG, tag);
  for (const k in attrs) e.setAttribute(k, attrs[k]);
  return e;
};

const VECTOR = new Set(['highlight', 'shape', 'stroke']);

// The text box being typed into keeps its element through redraws.
export const editing = { id: null, el: null };

function inkRecord(r, s, sel) {
  const g = svg('g', { 'data-id': r.id, class: 'anno-vec' + (sel ? ' selected' : '') });
  if (r.type === 'highlight') {
    for (const q of r.rects) {
      if (r.mark) {
        const { t, yl } = markLine(q, r.mark);
        const line = svg('line', { x1: q.x * s, x2: (q.x + q.w) * s, y1: yl * s, y2: yl * s, stroke: r.color, 'stroke-width': Math.max(1, t * s) });
        if (sel) line.setAttribute('stroke-dasharray', '4 2');
        g.appendChild(line);
      } else {
        g.appendChild(svg('rect', { x: q.x * s, y: q.y * s, width: q.w * s, height: q.h * s, fill: r.color,
          'fill-opacity': r.alpha == null ? HL_ALPHA : r.alpha, class: 'multiply' }));
        if (sel) g.appendChild(svg('rect', { x: q.x * s, y: q.y * s, width: q.w * s, height: q.h * s, fill: 'none', class: 'hl-outline', 'stroke-dasharray': '4 3' }));
      }
      g.appendChild(svg('rect', { x: q.x * s, y: q.y * s, width: q.w * s, height: q.h * s, class: 'hit', fill: 'transparent' }));
    }
    return g;
  }
  const d = r.type === 'shape' ? segsToSvg(shapeSegs(r), s) : 'M ' + r.pts.map((p) => (p.x * s).toFixed(2) + ' ' + (p.y * s).toFixed(2)).join(' L ');
  const w = (r.width || (r.type === 'shape' ? 2 : 1)) * s;
  const ic = r.type === 'shape' && r.meta && Array.isArray(r.meta.IC) ? 'rgb(' + r.meta.IC.map((c) => Math.round(c * 255)).join(',') + ')' : 'none';
  const path = svg('path', { d, fill: ic, stroke: r.color, 'stroke-width': w, 'stroke-linecap': 'round', 'stroke-linejoin': 'round' });
  if (r.type === 'stroke' && r.alpha != null) {
    path.setAttribute('stroke-opacity', r.alpha);
    path.setAttribute('class', 'multiply');
  }
  if (sel && r.type === 'shape') path.setAttribute('stroke-dasharray', 4 * s + ' ' + 3 * s);
  if (sel && r.type === 'stroke') path.setAttribute('opacity', r.alpha != null ? 0.7 : 0.55);
  g.appendChild(path);
  g.appendChild(svg('path', { d, fill: 'none', stroke: 'transparent', 'stroke-width': Math.max(10, w + 8), class: 'hit',
    'stroke-linecap': 'round', 'stroke-linejoin': 'round' }));
  return g;
}

export function renderInk(i) {
  const p = state.pages[i];
  if (!p || !p.ink) return;
  const s = state.scale;
  const frag = document.createDocumentFragment();
  for (const r of listOf(i)) {
    if (!VECTOR.has(r.type) || isHidden(r)) continue;
    frag.appendChild(inkRecord(r, s, r.id === state.selAnno));
  }
  p.ink.textContent = '';
  p.ink.appendChild(frag);
}

function noteTitle(r) {
  const who = r.meta && r.meta.T ? r.meta.T : '';
  return who ? who + ': ' + (r.text || '') : r.text || '';
}

function boxElement(r, s) {
  const box = el('div', 'anno-box anno-' + r.type);
  box.dataset.id = String(r.id);
  switch (r.type) {
    case 'text':
      box.style.color = r.color;
      box.style.fontSize = r.size * s + 'px';
      box.textContent = r.text || '';
      break;
    case 'note': {
      box.style.width = box.style.height = 20 * s + 'px';
      const sq = el('div', 'note-icon');
      sq.style.background = r.color || '#ffd84d';
      for (let k = 0; k < 3; k++) sq.appendChild(el('i'));
      box.appendChild(sq);
      box.title = noteTitle(r);
      break;
    }
    case 'stamp': {
      box.style.width = r.w * s + 'px';
      box.style.height = r.h * s + 'px';
      box.style.borderColor = r.color;
      box.style.color = r.color;
      box.style.fontSize = Math.min(r.h * s * 0.5, 18) + 'px';
      box.appendChild(el('span', 'stamp-label', r.label));
      break;
    }
    case 'image': {
      box.style.width = r.w * s + 'px';
      box.style.height = r.h * s + 'px';
      const img = el('img');
      img.alt = '';
      img.draggable = false;
      if (/^data:image\/(png|jpe?g|gif|webp);/i.test(r.dataUrl || '')) img.src = r.dataUrl;
      box.appendChild(img);
      if (r.locked) box.classList.add('locked');
      break;
    }
    case 'edit':
      box.style.minWidth = r.w * s + 'px';
      box.style.height = r.h * s + 'px';
      box.style.background = r.bg || '#ffffff';
      box.style.color = r.color;
      box.style.fontSize = r.size * s + 'px';
      box.style.lineHeight = r.h * s + 'px';
      box.textContent = r.text || '';
      break;
    case 'redact':
      box.style.width = r.w * s + 'px';
      box.style.height = r.h * s + 'px';
      box.classList.add('tr-ui');
      box.title = 'Redaction mark — removed when you apply redactions';
      break;
    default:
  }
  if (!(r.type === 'image' && r.locked)) {
    const del = el('button', 'anno-del tr-ui', '×');
    del.type = 'button';
    del.title = 'Delete';
    box.appendChild(del);
    if (r.type !== 'note' && r.type !== 'edit') box.appendChild(el('span', 'anno-resize'));
  }
  return box;
}

export function renderBoxes(i) {
  const p = state.pages[i];
  if (!p || !p.overlay) return;
  const s = state.scale;
  for (const old of [...p.overlay.querySelectorAll(':scope > .anno-box')]) {
    if (old !== editing.el) old.remove();
  }
  for (const r of listOf(i)) {
    if (!isBoxed(r) || isHidden(r)) continue;
    let box;
    if (editing.el && editing.id === r.id && editing.el.parentNode === p.overlay) {
      box = editing.el;
      box.style.fontSize = r.size * s + 'px';
      p.overlay.appendChild(box);
    } else {
      box = boxElement(r, s);
      p.overlay.appendChild(box);
    }
    box.style.left = r.x * s + 'px';
    box.style.top = r.y * s + 'px';
    box.classList.toggle('selected', r.id === state.selAnno);
  }
}

let commentsTimer = 0;
export function renderOverlay(i) {
  renderInk(i);
  renderBoxes(i);
  clearTimeout(commentsTimer);
  commentsTimer = setTimeout(() => callHook('drawComments'), 60);
}

export function renderAll() {
  state.pages.forEach((_, i) => renderOverlay(i));
}

// Selection only marks the existing boxes (a box being dragged is never
// rebuilt under the pointer) and redraws the vector layers.
export function markSelection() {
  state.pages.forEach((p, i) => {
    if (!p.overlay) return;
    for (const b of p.overlay.querySelectorAll(':scope > .anno-box')) b.classList.toggle('selected', Number(b.dataset.id) === state.selAnno);
    if (listOf(i).length) renderInk(i);
  });
}
