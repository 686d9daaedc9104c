// A small tool bar for the annotation tools, colours and pen width, placed
// in the page's tool row. The ribbon replaces it later; everything here
// goes through setTool, openStamp and openSignature.
import { state, PALETTE } from '../doc/state.js';
import { $, el } from '../ui/dom.js';
import { HL_PALETTE } from './records.js';
import { setTool, onToolChange } from './tools.js';
import { recolour } from './select.js';
import { openStamp } from './stamp.js';
import { openSignature } from './signature.js';

export const TOOL_BUTTONS = [
  ['select', 'Select'], ['highlight', 'Highlight'], ['underline', 'Underline'], ['strike', 'Strike-out'],
  ['pen', 'Pen'], ['marker', 'Marker'], ['rect', 'Rectangle'], ['ellipse', 'Ellipse'], ['line', 'Line'],
  ['arrow', 'Arrow'], ['text', 'Text'], ['note', 'Note'],
];
const ICONS = { select: '↖', highlight: 'H', underline: 'U̲', strike: 'S̶', pen: '✎', marker: '▮', rect: '▭', ellipse: '◯', line: '╱', arrow: '↗', text: 'T', note: '🗈' };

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

function showTool(tool) {
  for (const b of document.querySelectorAll('#annotBar [data-tool]')) {
    const on = b.dataset.tool === tool;
    b.classList.toggle('on', on);
    b.setAttribute('aria-pressed', String(on));
  }
}

export function buildToolbar() {
  const row = $('toolRow');
  if (!row || $('annotBar')) return;
  const bar = el('div', 'annot-bar');
  bar.id = 'annotBar';
  bar.setAttribute('role', 'toolbar');
  bar.setAttribute('aria-label', 'Annotate');
  for (const [tool, label] of TOOL_BUTTONS) {
    const b = el('button', 'btn icon', ICONS[tool]);
    b.type = 'button';
    b.dataset.tool = tool;
    b.title = label;
    b.setAttribute('aria-label', label);
    b.addEventListener('click', () => setTool(tool));
    bar.appendChild(b);
  }
  for (const [label, fn] of [['Stamp…', openStamp], ['Signature…', openSignature]]) {
    const b = el('button', 'btn', label);
    b.type = 'button';
    b.addEventListener('click', () => fn());
    bar.appendChild(b);
  }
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
  const spacer = row.querySelector('.spacer');
  row.insertBefore(el('span', 'sep'), spacer);
  row.insertBefore(bar, spacer);
  buildSwatches();
  showTool(state.tool);
  onToolChange((tool, familyChanged) => {
    showTool(tool);
    if (familyChanged) buildSwatches();
  });
}
