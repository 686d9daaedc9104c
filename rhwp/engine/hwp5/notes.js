// Footnotes and endnotes of HWP 5.0 sections: the note shapes a section
// definition holds (FOOTNOTE_SHAPE, first the footnotes', then the
// endnotes'), the note controls ('fn  ', 'en  ') with their paragraph list,
// and the automatic numbers ('atno') that show a note's number.

import { TAG, Reader, colorOf } from './records.js';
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
  const prefix = b.length >= 10 ? wchar(r.u16()) : '';
  const suffix = b.length >= 12 ? wchar(r.u16()) : '';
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
