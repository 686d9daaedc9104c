// Footnotes and endnotes of HWP 5.0 sections: the note shapes a section
// definition holds (FOOTNOTE_SHAPE, first the footnotes', then the
// endnotes'), the note controls ('fn  ', 'en  ') with their paragraph list,
// and the automatic numbers ('atno') that show a note's number.

import { TAG, Reader, Writer, colorOf, colorRef, ctrlId, encodeRecord } from './records.js';
import { LINE_TYPES, LINE_WIDTHS_MM } from './docinfo.js';
import { NUM_FORMATS } from './objects.js';

const FOOT_PLACES = ['EACH_COLUMN', 'MERGED_COLUMN', 'RIGHT_MOST_COLUMN'];
const END_PLACES = ['END_OF_DOCUMENT', 'END_OF_SECTION'];
const NUMBERINGS = ['CONTINUOUS', 'ON_SECTION', 'ON_PAGE'];
// Kinds of an automatic number, by the low four bits of its properties.
const AUTO_KINDS = ['PAGE', 'FOOTNOTE', 'ENDNOTE', 'PICTURE', 'TABLE', 'EQUATION', 'TOTAL_PAGE'];

const wchar = (v) => (v ? String.fromCharCode(v) : '');
const mmToHwp = (mm) => Math.round((mm * 7200) / 25.4);

/**
 * One FOOTNOTE_SHAPE body (28 bytes): number format, user symbol, prefix
 * and suffix, start number, separator length, spacing above the line,
 * below it and between notes, line type, width and colour.
 * @returns {import('../layout/notes.js').NoteShape|null}
 */
export function parseNoteShape(body, kind) {
  if (!body || body.length < 26) return null;
  const r = new Reader(body);
  const props = r.u32();
  const userChar = wchar(r.u16());
  const prefix = wchar(r.u16());
  const suffix = wchar(r.u16());
  const start = r.u16();
  const length = r.i32();
  const above = r.u16();
  const below = r.u16();
  const between = r.u16();
  const type = r.u8();
  const width = r.u8();
  const color = body.length >= 28 ? r.u32() : 0;
  const places = kind === 'endNote' ? END_PLACES : FOOT_PLACES;
  return {
    format: NUM_FORMATS[props & 0xff] || 'DIGIT', userChar, prefix, suffix, superscript: !!(props & 0x1000),
    start: start || 1, numbering: NUMBERINGS[(props >>> 10) & 3] || 'CONTINUOUS',
    placement: places[(props >>> 8) & 3] || places[0], beneathText: !!(props & 0x2000),
    line: { length, type: LINE_TYPES[type] || 'SOLID', width: mmToHwp(LINE_WIDTHS_MM[width] ?? 0.12), color: colorOf(color) || '#000000' },
    spacing: { above, below, between },
  };
}

/** The note shapes of a section definition node: {foot, end} (null where absent). */
export function readNoteShapes(node) {
  const recs = node.items.filter((it) => it.tag === TAG.FOOTNOTE_SHAPE);
  return { foot: parseNoteShape(recs[0] && recs[0].body, 'footNote'), end: parseNoteShape(recs[1] && recs[1].body, 'endNote') };
}

/**
 * A note control node as the model's note: its paragraph list owner (the
 * object the writer reads the paragraphs from) extended with the kind, the
 * stored number and its decoration.
 */
export function readNote(node) {
  const owner = node.lists[0];
  if (!owner) return null;
  const b = node.rec.body;
  const r = new Reader(b, 4);
  const number = b.length >= 8 ? r.u32() : 0;
  const prefix = b.length >= 10 ? wchar(r.u16()) : null;
  const suffix = b.length >= 12 ? wchar(r.u16()) : null;
  return Object.assign(owner, { kind: node.id === 'en  ' ? 'endNote' : 'footNote', number, prefix, suffix });
}

/** An automatic number control: {kind, number, format, userChar, prefix, suffix, superscript}. */
export function readAutoNum(node) {
  const b = node.rec.body;
  if (b.length < 10) return null;
  const r = new Reader(b, 4);
  const props = r.u32();
  const number = r.u16();
  const userChar = b.length >= 12 ? wchar(r.u16()) : '';
  const prefix = b.length >= 14 ? wchar(r.u16()) : '';
  const suffix = b.length >= 16 ? wchar(r.u16()) : '';
  return { kind: AUTO_KINDS[props & 0xf] || 'PAGE', number, format: NUM_FORMATS[(props >>> 4) & 0xff] || 'DIGIT',
    userChar, prefix, suffix, superscript: !!(props & 0x1000) };
}

// ---- writing (a document read from the XML format saved as HWP) ----

const idx = (list, v, d = 0) => { const i = list.indexOf(v); return i < 0 ? d : i; };
const code = (s) => (s ? s.charCodeAt(0) : 0);

/** FOOTNOTE_SHAPE body of a note shape (the layout parseNoteShape reads). */
export function noteShapeBody(sh, kind) {
  const places = kind === 'endNote' ? END_PLACES : FOOT_PLACES;
  const props = (idx(NUM_FORMATS, sh.format) & 0xff) | (idx(places, sh.placement) << 8) | (idx(NUMBERINGS, sh.numbering) << 10)
    | (sh.superscript ? 0x1000 : 0) | (sh.beneathText ? 0x2000 : 0);
  const mm = ((sh.line.width | 0) * 25.4) / 7200;
  let width = 0;
  LINE_WIDTHS_MM.forEach((w, i) => { if (Math.abs(w - mm) < Math.abs(LINE_WIDTHS_MM[width] - mm)) width = i; });
  return new Writer(28).u32(props >>> 0).u16(code(sh.userChar)).u16(code(sh.prefix)).u16(code(sh.suffix)).u16(sh.start | 0)
    .i32(sh.line.length | 0).u16(sh.spacing.above | 0).u16(sh.spacing.below | 0).u16(sh.spacing.between | 0)
    .u8(idx(LINE_TYPES, sh.line.type, 1)).u8(width).u32(colorRef(sh.line.color)).done();
}

/** The control body of a note ('fn  ' / 'en  '): number, decoration, number shape. */
export function noteCtrlBody(note) {
  return new Writer(16).u32(ctrlId(note.kind === 'endNote' ? 'en  ' : 'fn  ')).u32(note.number >>> 0)
    .u16(code(note.prefix)).u16(code(note.suffix)).u32(0).done();
}

/** The control body of an automatic number ('atno'). */
export function autoNumBody(a) {
  const props = (idx(AUTO_KINDS, a.kind) & 0xf) | ((idx(NUM_FORMATS, a.format) & 0xff) << 4) | (a.superscript ? 0x1000 : 0);
  return new Writer(16).u32(ctrlId('atno')).u32(props >>> 0).u16(a.number | 0).u16(code(a.userChar)).u16(code(a.prefix))
    .u16(code(a.suffix)).done();
}

const mkRec = (tag, level, body) => ({ tag, level, body, raw: encodeRecord(tag, level, body) });

// The eight code units a control takes in the text: its code, its id, its code again.
function slotOf(code, name) {
  return new Writer(16).u16(code).u32(ctrlId(name)).zeros(8).u16(code).done();
}

/**
 * Records for a note or automatic number run that has none (made in another
 * format, or added while editing): {node, slot} as the paragraph writer
 * takes them, or null. A note's paragraphs are written from the model.
 */
export function noteControl(run) {
  if (run.note) {
    const note = run.note;
    const id = note.kind === 'endNote' ? 'en  ' : 'fn  ';
    const lh = new Writer(8).u16(note.paras.length).u32(0).u16(0).done();
    const owner = { paras: note.paras, level: 1 };
    const node = { id, rec: mkRec(TAG.CTRL_HEADER, 0, noteCtrlBody(note)), items: [mkRec(TAG.LIST_HEADER, 1, lh), { owner, key: 'paras' }], lists: [owner] };
    return { node, slot: slotOf(17, id) };
  }
  if (run.autoNum) return { node: { id: 'atno', rec: mkRec(TAG.CTRL_HEADER, 0, autoNumBody(run.autoNum)), items: [], lists: [] }, slot: slotOf(18, 'atno') };
  return null;
}
