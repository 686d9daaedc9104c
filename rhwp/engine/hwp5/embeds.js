// Form controls, equations and OLE objects of an HWP 5.0 section read into
// the model's EmbeddedObject (see model.js), the same description the HWPX
// reader gives. The control node stays the run's `src`; this only tells the
// display what to draw.

import { TAG, Reader } from './records.js';
import { parseObjectCommon } from './objects.js';

// Longest caption, value or script kept for drawing; the property text of
// a form control is read no further than this many characters.
const MAX_TEXT = 10000;
const MAX_PROPS = 64 * 1024;

const findRec = (items, tag) => items.find((it) => it.tag === tag) || null;

function wstring(r, body) {
  if (r.pos + 2 > body.length) return '';
  const n = r.u16();
  const end = Math.min(body.length, r.pos + n * 2);
  let s = '';
  for (; r.pos + 2 <= end && s.length < MAX_TEXT;) s += String.fromCharCode(r.u16());
  r.pos = end;
  return s;
}

/**
 * The property text of a form control ("Name:type:value" items separated by
 * spaces; a wstring says its length, `Caption:wstring:5:명령 단추`; a set
 * says the length of what it holds, which is read on as more items) to a
 * flat map of names to values.
 */
export function formProps(text) {
  const props = {};
  let i = 0;
  const s = text.length > MAX_PROPS ? text.slice(0, MAX_PROPS) : text;
  for (let guard = 0; i < s.length && guard < 10000; guard++) {
    while (i < s.length && s[i] === ' ') i++;
    const c1 = s.indexOf(':', i);
    if (c1 < 0) break;
    const c2 = s.indexOf(':', c1 + 1);
    if (c2 < 0) break;
    const name = s.slice(i, c1);
    const type = s.slice(c1 + 1, c2);
    if (type === 'wstring' || type === 'set') {
      const c3 = s.indexOf(':', c2 + 1);
      if (c3 < 0) break;
      const len = Math.max(0, parseInt(s.slice(c2 + 1, c3), 10) || 0);
      if (type === 'set') { i = c3 + 1; continue; }
      props[name] = s.slice(c3 + 1, c3 + 1 + len);
      i = c3 + 1 + len;
    } else {
      let e = s.indexOf(' ', c2 + 1);
      if (e < 0) e = s.length;
      const v = s.slice(c2 + 1, e);
      props[name] = type === 'int' ? parseInt(v, 10) || 0 : type === 'bool' ? v === '1' : v;
      i = e;
    }
  }
  return props;
}

// Type ids as stored (a little-endian 32-bit code read as bytes).
const FORM_TYPES = { 'tbp+': 'btn', 'tbc+': 'checkBtn', 'tbr+': 'radioBtn', 'boc+': 'comboBox', 'tde+': 'edit',
  'bsl+': 'listBox', 'rcs+': 'scrollBar' };

// A stored 0x00BBGGRR colour as '#rrggbb'.
function bgr(v) {
  if (typeof v !== 'number' || v < 0) return null;
  const hex = (n) => (n & 0xff).toString(16).padStart(2, '0');
  return `#${hex(v)}${hex(v >> 8)}${hex(v >> 16)}`;
}

function readForm(node) {
  const rec = findRec(node.items, TAG.FORM_OBJECT);
  if (!rec || rec.body.length < 14) return null;
  const b = rec.body;
  const code = String.fromCharCode(b[0], b[1], b[2], b[3]);
  const r = new Reader(b, 12);
  const p = formProps(wstring(r, b));
  const type = FORM_TYPES[code] || (p.ListBoxRows !== undefined && p.EditEnable === undefined ? 'listBox' : 'btn');
  const text = type === 'edit' || type === 'comboBox' || type === 'listBox' ? String(p.Text || '') : '';
  return {
    type,
    caption: String(p.Caption || '').slice(0, MAX_TEXT),
    checked: p.Value === 1,
    text: text.slice(0, MAX_TEXT),
    items: [],
    charShape: typeof p.CharShapeID === 'number' ? p.CharShapeID : -1,
    foreColor: bgr(p.ForeColor) || '#000000',
    backColor: p.BackStyle === 0 ? null : bgr(p.BackColor),
    frame: p.DrawFrame !== false,
    align: ['LEFT', 'CENTER', 'RIGHT'][p.AlignText | 0] || 'LEFT',
  };
}

function readEquation(node) {
  const rec = findRec(node.items, TAG.EQEDIT);
  if (!rec || rec.body.length < 6) return null;
  const b = rec.body;
  const r = new Reader(b, 4);
  const script = wstring(r, b);
  let size = 1000; let color = '#000000'; let baseline = 80;
  if (r.pos + 10 <= b.length) {
    size = r.u32();
    color = bgr(r.u32()) || '#000000';
    baseline = r.i16();
  }
  return { script, size: size > 0 && size < 100000 ? size : 1000, color, baseline, font: '' };
}

// Controls with visible content the display does not draw yet.
const UNDRAWN = { tdut: 'text with a note above it', tcps: 'characters drawn over each other' };

/**
 * The EmbeddedObject of a control node (form control, equation, chart or
 * other OLE object drawn as an empty frame), or null for every other
 * control. `warnings` hears what is not drawn as the document shows it;
 * `oleKindOf(binId)` tells a chart's storage ('chart') from others.
 */
export function readEmbedded(node, warnings, oleKindOf = () => 'ole') {
  const id = node.id.trim();
  if (UNDRAWN[id] && warnings.length < 1000) warnings.push(`a control (${UNDRAWN[id]}) is kept but not drawn`);
  let kind = null;
  if (id === 'form') kind = 'form';
  else if (id === 'eqed') kind = 'equation';
  else if (id === 'gso') {
    const comp = findRec(node.items, TAG.SHAPE_COMPONENT);
    const code = comp && comp.body.length >= 4 ? new Reader(comp.body).u32() : 0;
    if (code === 0x246f6c65) { // '$ole': the bin item of its storage follows the extent
      const ole = findRec(node.items, TAG.SHAPE_COMPONENT_OLE);
      kind = ole && ole.body.length >= 14 && oleKindOf(new Reader(ole.body, 12).u16()) === 'chart' ? 'chart' : 'ole';
    }
    else if (code === 0x24746174) kind = 'textart'; // '$tat'
  }
  if (!kind || node.rec.body.length < 36) return null;
  const common = parseObjectCommon(node.rec.body);
  const out = { kind, width: common.width, height: common.height, pos: common.pos, outMargin: common.outMargin };
  if (kind === 'form') {
    out.form = readForm(node);
    if (!out.form) return null;
  } else if (kind === 'equation') {
    out.equation = readEquation(node);
    if (!out.equation) return null;
  } else if (warnings.length < 1000) {
    warnings.push(kind === 'ole' ? 'an embedded OLE object is kept but shown as an empty frame'
      : kind === 'chart' ? 'a chart is kept but shown as an empty frame' : 'a drawing object (text art) is kept but shown as an empty frame');
  }
  return out;
}
