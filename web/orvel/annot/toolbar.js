// The colours and pen width of the annotation tools: one widget, kept in
// the page's hidden holder and shown by the ribbon's Comment tab. The
// tools themselves are menu items.
import { state, PALETTE } from '../doc/state.js';
import { $, el } from '../ui/dom.js';
import { HL_PALETTE } from './records.js';
import { onToolChange } from './tools.js';
import { recolour } from './select.js';

const hlFamily = () => state.tool === 'highlight' || state.tool === 'marker';

export function buildSwatches() {
  const box = $('annotSwatches');
  if (!box) return;
  box.textContent = '';
  const hl = hlFamily();
  const current = hl ? state.hlColor : state.color;
  for (const c of hl ? HL_PALETTE : PALETTE) {
    const b = el('button', 'swatch' + (c === current ? ' on' : ''));
    b.type = 'button';
    b.style.background = c;
    b.title = c;
    b.setAttribute('aria-label', 'Colour ' + c);
    b.dataset.color = c;
    b.addEventListener('click', () => {
      if (hlFamily()) state.hlColor = c; else state.color = c;
      recolour(c);
      buildSwatches();
    });
    box.appendChild(b);
  }
}

export function buildToolbar() {
  const holder = $('ribHolder');
  if (!holder || $('annotStyle')) return;
  const bar = el('div', 'annot-bar rib-widget tr-ui');
  bar.id = 'annotStyle';
  const sw = el('span', 'swatches');
  sw.id = 'annotSwatches';
  bar.appendChild(sw);
  const width = el('input', 'pen-width');
  width.type = 'range';
  width.min = '1';
  width.max = '10';
  width.step = '1';
  width.value = String(state.penW);
  width.title = 'Pen width';
  width.setAttribute('aria-label', 'Pen width');
  const val = el('span', 'pen-width-val', String(state.penW));
  width.addEventListener('input', () => { state.penW = Number(width.value); val.textContent = width.value; });
  bar.append(width, val);
  holder.appendChild(bar);
  buildSwatches();
  onToolChange((tool, familyChanged) => {
    if (familyChanged) buildSwatches();
  });
}
