// Paragraph numbering (NUMBERING records) and bullets (BULLET records) of
// the DocInfo stream, and the heading each paragraph shape asks for (head
// type in bits 23-24 of its first properties word, level in bits 25-27,
// numbering or bullet id in the word after the tab definition id), read into
// the model: doc.numberings, doc.bullets, ParaShape.heading. Ids count from
// 1 in record order, as the XML format numbers the same definitions. The
// records stay in DocInfo as read; nothing here is written.

import { Reader, TAG } from './records.js';
import { NUMBER_FORMATS } from '../layout/number-format.js';
import { MAX_DEFS, MAX_HEAD_TEXT, noHeading } from '../layout/numbering.js';

const ALIGN = ['LEFT', 'CENTER', 'RIGHT', 'LEFT'];
const HEAD_TYPES = ['NONE', 'OUTLINE', 'NUMBER', 'BULLET'];
// Levels 1-7 come first; files of later versions append levels 8-10.
const FIRST_LEVELS = 7;
const MORE_LEVELS = 3;

/** The 12-byte paragraph head information shared by both records. */
function readHeadInfo(r) {
  const props = r.u32();
  const widthAdjust = r.i16();
  const textOffset = r.i16();
  const cs = r.u32();
  return {
    start: 1,
    format: NUMBER_FORMATS[(props >>> 5) & 15] || 'DIGIT',
    text: '',
    charShape: cs === 0xffffffff || cs > 0x7fffffff ? -1 : cs,
    align: ALIGN[props & 3],
    useInstWidth: !!(props & 4),
    autoIndent: !!(props & 8),
    widthAdjust,
    textOffsetType: props & 16 ? 'HWPUNIT' : 'PERCENT',
    textOffset,
    checkable: false,
  };
}

function parseNumbering(body, id) {
  const r = new Reader(body);
  const levels = [];
  const readLevel = () => {
    const head = readHeadInfo(r);
    head.text = r.str().slice(0, MAX_HEAD_TEXT);
    return head;
  };
  for (let i = 0; i < FIRST_LEVELS && r.left >= 14; i++) levels.push(readLevel());
  // The numbering's start number, then (files from 5.0.2.5 on) one per
  // level. Without those the first level starts at the numbering's number
  // and the others at 1; the outline numbering stores 0 there and shows 1.
  const start = r.left >= 2 ? r.u16() : 1;
  if (r.left >= 4 * FIRST_LEVELS) for (let i = 0; i < FIRST_LEVELS; i++) { const s = r.u32(); if (levels[i]) levels[i].start = s; }
  else if (levels[0] && start >= 1) levels[0].start = start;
  for (let i = 0; i < MORE_LEVELS && r.left >= 14; i++) levels.push(readLevel());
  if (levels.length > FIRST_LEVELS && r.left >= 4 * MORE_LEVELS) {
    for (let i = FIRST_LEVELS; i < FIRST_LEVELS + MORE_LEVELS; i++) { const s = r.u32(); if (levels[i]) levels[i].start = s; }
  }
  return { id, start, levels };
}

function parseBullet(body, id) {
  const r = new Reader(body);
  const head = readHeadInfo(r);
  const char = r.left >= 2 ? r.wchars(1) : '';
  let image = false;
  let checkedChar = '';
  if (r.left >= 8) { image = r.i32() !== 0; r.skip(4); }
  if (r.left >= 2) checkedChar = r.wchars(1);
  return { id, char, checkedChar: checkedChar === '\0' ? '' : checkedChar, image, head };
}

/**
 * Reads the definitions from the DocInfo records and sets `heading` on the
 * paragraph shapes parsed from them (each keeps its record body in raw.body).
 * @param {import('./records.js').Rec[]} recs
 */
export function readHwp5Numbering(recs, doc, warnings) {
  doc.numberings = [];
  doc.bullets = [];
  let skipped = 0;
  for (const rec of recs || []) {
    if (rec.tag === TAG.NUMBERING) {
      if (doc.numberings.length > MAX_DEFS) { skipped++; continue; }
      const id = Math.max(1, doc.numberings.length);
      doc.numberings[id] = parseNumbering(rec.body, id);
    } else if (rec.tag === TAG.BULLET) {
      if (doc.bullets.length > MAX_DEFS) { skipped++; continue; }
      const id = Math.max(1, doc.bullets.length);
      doc.bullets[id] = parseBullet(rec.body, id);
    }
  }
  if (skipped) warnings.push(`${skipped} numbering and bullet definitions past the first ${MAX_DEFS} ignored`);
  for (const ps of doc.paraShapes) {
    const body = ps && ps.raw && ps.raw.body;
    if (!(body instanceof Uint8Array) || body.length < 32) { if (ps) ps.heading = noHeading(); continue; }
    const r = new Reader(body);
    const p1 = r.u32();
    const type = HEAD_TYPES[(p1 >>> 23) & 3];
    r.skip(26);
    const id = r.u16();
    ps.heading = type === 'NONE' ? noHeading() : { type, id, level: (p1 >>> 25) & 7, checked: false };
  }
}
