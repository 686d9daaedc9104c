// The decoration dialogs: watermark, page numbers, header & footer / Bates.
// Each opens with the document's current decorations and applies through
// setDecoration.
import { state } from '../doc/state.js';
import { openDialog } from '../ui/dialog.js';
import { el } from '../ui/dom.js';
import { field, input as control, select as choice } from '../ui/controls.js';
import { toast } from '../ui/toast.js';
import { baseName } from '../report.js';
import { targetIndices } from '../stage/nav.js';
import { HF_SLOTS, HF_COLOR } from './draw.js';
import { decoState, setDecoration } from './apply.js';

export const WM_DEFAULTS = { text: 'CONFIDENTIAL', size: 60, opacity: 0.18, color: '#c5362b' };
export const NUM_DEFAULTS = { fmt: '{n}', pos: 'bottom-center', start: 1, size: 11 };
export const NUM_FORMATS = [['{n}', '1'], ['Page {n}', 'Page 1'], ['{n} / {N}', '1 / N'], ['- {n} -', '- 1 -']];
export const NUM_POSITIONS = [['bottom-center', 'Bottom center'], ['bottom-right', 'Bottom right'], ['bottom-left', 'Bottom left'],
  ['top-right', 'Top right'], ['top-center', 'Top center'], ['top-left', 'Top left']];

const pad2 = (n) => String(n).padStart(2, '0');
export const today = (d = new Date()) => d.getFullYear() + '-' + pad2(d.getMonth() + 1) + '-' + pad2(d.getDate());
const mm = (pt) => Math.round(pt * 25.4 / 72 * 10) / 10;
const pt = (v) => v * 72 / 25.4;


// Remove (when present), Cancel, Apply/Update → "remove", "apply" or null.
async function ask(title, body, present) {
  const buttons = [];
  if (present) buttons.push({ id: 'remove', label: 'Remove', danger: true });
  buttons.push({ id: 'cancel', label: 'Cancel', cancel: true }, { id: 'apply', label: present ? 'Update' : 'Apply', primary: true });
  const r = await openDialog({ title, body, buttons });
  return r ? r.button : null;
}

export async function openWatermark() {
  if (!state.bytes) return false;
  const d = await decoState();
  const k = d.pages.wm.length;
  const present = k > 0 || !!d.meta.wm;
  const s = { ...WM_DEFAULTS, ...(d.meta.wm || {}) };
  const text = control('text', s.text);
  const size = control('size', s.size, 'number');
  const opacity = control('opacity', Math.round(s.opacity * 100), 'range');
  opacity.min = '5';
  opacity.max = '60';
  const color = control('color', s.color, 'color');
  const targets = targetIndices();
  const opts = [];
  if (k > 0 && k < d.count) opts.push(['same', 'Same pages as now (' + k + ')']);
  opts.push(['all', 'All pages'], ['selected', 'Selected pages (' + targets.length + ')']);
  const def = k > 0 && k < d.count ? 'same' : state.selected.size > 1 ? 'selected' : 'all';
  const pages = choice('pages', opts, def);
  const body = el('div');
  body.append(el('p', 'modal-text', present
    ? 'This document has a watermark on ' + k + ' of ' + d.count + ' page(s). Change it or remove it.'
    : 'Draw diagonal text across pages. You can change or remove it later.'),
  field('Text', text), field('Size', size), field('Opacity', opacity), field('Color', color), field('Pages', pages));
  const b = await ask('Watermark', body, present);
  if (b === 'remove') return setDecoration('wm', null);
  if (b !== 'apply') return false;
  const which = pages.value === 'same' ? d.pages.wm : pages.value === 'selected' ? targets : null;
  return setDecoration('wm', {
    text: text.value || 'WATERMARK', size: Number(size.value) || 60,
    opacity: (Number(opacity.value) || 18) / 100, color: color.value,
  }, which);
}

export async function openNumbers() {
  if (!state.bytes) return false;
  const d = await decoState();
  const present = d.pages.num.length > 0 || !!d.meta.num;
  const s = { ...NUM_DEFAULTS, ...(d.meta.num || {}) };
  const fmt = choice('fmt', NUM_FORMATS, s.fmt);
  // The formats show the number as it is stamped ("Page 1" stays English).
  fmt.classList.add('notr');
  const pos = choice('pos', NUM_POSITIONS, s.pos);
  const start = control('start', s.start, 'number');
  const size = control('size', s.size, 'number');
  const body = el('div');
  body.append(el('p', 'modal-text', present
    ? 'This document has page numbers. Change them or remove them. They are renumbered automatically when pages are deleted, moved or added.'
    : 'Stamp a number on every page. You can change or remove them later.'),
  field('Format', fmt), field('Position', pos), field('Start at', start), field('Size', size));
  const b = await ask('Page numbers', body, present);
  if (b === 'remove') return setDecoration('num', null);
  if (b !== 'apply') return false;
  return setDecoration('num', { fmt: fmt.value, pos: pos.value, start: Number(start.value) || 1, size: Number(size.value) || 11 });
}

export async function openHeaderFooter() {
  if (!state.bytes) return false;
  const d = await decoState();
  const present = d.pages.hf.length > 0 || !!d.meta.hf;
  const s = { slots: {}, size: 9, color: HF_COLOR, margin: 28, start: 1, date: today(), file: baseName(),
    ...(d.meta.hf || {}) };
  const bates = { prefix: '', start: 1, digits: 6, suffix: '', ...(s.bates || {}) };
  const lead = el('p', 'modal-text');
  lead.append((present ? 'Change or remove the header and footer.' : 'Text at the top and bottom of every page.') + ' Use ',
    el('b', null, '{n}'), ' page, ', el('b', null, '{N}'), ' pages, ', el('b', null, '{date}'), ', ',
    el('b', null, '{file}'), ', ', el('b', null, '{bates}'), '. Korean works.');
  const slots = {};
  const grid = el('div', 'hf-grid');
  for (const [k, label] of HF_SLOTS) { slots[k] = control('slot-' + k, s.slots[k] || ''); grid.append(field(label, slots[k])); }
  const prefix = control('batesPrefix', bates.prefix);
  prefix.placeholder = 'ABC';
  const presets = el('div', 'hf-presets');
  const preset = (label, fn) => { const b = el('button', 'btn', label); b.type = 'button'; b.addEventListener('click', fn); presets.append(b); };
  preset('Page {n} of {N}', () => { slots.bc.value = 'Page {n} of {N}'; });
  preset('Bates bottom right', () => { slots.br.value = '{bates}'; if (!prefix.value) prefix.value = 'DOC-'; });
  preset('Date & file top', () => { slots.tl.value = '{file}'; slots.tr.value = '{date}'; });
  const size = control('size', s.size, 'number');
  const color = control('color', s.color, 'color');
  const margin = control('margin', mm(Number(s.margin) || 28), 'number');
  const start = control('start', s.start, 'number');
  const date = control('date', s.date);
  const file = control('file', s.file);
  const bStart = control('batesStart', bates.start, 'number');
  const digits = control('digits', bates.digits, 'number');
  digits.min = '1';
  digits.max = '12';
  const body = el('div');
  body.append(lead, grid, presets, field('Size', size), field('Color', color), field('Margin (mm)', margin),
    field('{n} starts at', start), field('{date}', date), field('{file}', file),
    field('Bates prefix', prefix), field('Bates start', bStart), field('Digits', digits));
  const b = await ask('Header & footer / Bates', body, present);
  if (b === 'remove') return setDecoration('hf', null);
  if (b !== 'apply') return false;
  const chosen = {};
  for (const [k] of HF_SLOTS) if (slots[k].value.trim()) chosen[k] = slots[k].value.trim();
  if (!Object.keys(chosen).length) { toast('Type text into at least one position.', true); return false; }
  const dg = Math.round(Number(digits.value));
  return setDecoration('hf', {
    slots: chosen, size: Number(size.value) || 9, color: color.value, margin: pt(Number(margin.value) || 10),
    start: Number(start.value) || 1, date: date.value, file: file.value,
    bates: { prefix: prefix.value, start: Number(bStart.value) || 1, digits: Number.isFinite(dg) && dg ? Math.min(12, Math.max(1, dg)) : 6, suffix: '' },
  });
}
