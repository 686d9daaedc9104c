// HWP 5.0 record streams (DocInfo, BodyText/SectionN): a 32-bit header of
// tag id (10 bits), level (10 bits) and size (12 bits; 0xFFF means a 32-bit
// size follows), then the body. Each parsed record keeps its exact bytes
// (header included) in `raw`, so unchanged records are written back as read.

export const TAG = Object.freeze({
  DOCUMENT_PROPERTIES: 16,
  ID_MAPPINGS: 17,
  BIN_DATA: 18,
  FACE_NAME: 19,
  BORDER_FILL: 20,
  CHAR_SHAPE: 21,
  TAB_DEF: 22,
  NUMBERING: 23,
  BULLET: 24,
  PARA_SHAPE: 25,
  STYLE: 26,
  DOC_DATA: 27,
  DISTRIBUTE_DOC_DATA: 28,
  COMPATIBLE_DOCUMENT: 30,
  LAYOUT_COMPATIBILITY: 31,
  TRACK_CHANGE: 32,
  PARA_HEADER: 66,
  PARA_TEXT: 67,
  PARA_CHAR_SHAPE: 68,
  PARA_LINE_SEG: 69,
  PARA_RANGE_TAG: 70,
  CTRL_HEADER: 71,
  LIST_HEADER: 72,
  PAGE_DEF: 73,
  FOOTNOTE_SHAPE: 74,
  PAGE_BORDER_FILL: 75,
  SHAPE_COMPONENT: 76,
  TABLE: 77,
  SHAPE_COMPONENT_LINE: 78,
  SHAPE_COMPONENT_RECTANGLE: 79,
  SHAPE_COMPONENT_ELLIPSE: 80,
  SHAPE_COMPONENT_ARC: 81,
  SHAPE_COMPONENT_POLYGON: 82,
  SHAPE_COMPONENT_CURVE: 83,
  SHAPE_COMPONENT_OLE: 84,
  SHAPE_COMPONENT_PICTURE: 85,
  SHAPE_COMPONENT_CONTAINER: 86,
  CTRL_DATA: 87,
  EQEDIT: 88,
  SHAPE_COMPONENT_TEXTART: 90,
  FORM_OBJECT: 91,
  MEMO_SHAPE: 92,
  MEMO_LIST: 93,
  CHART_DATA: 95,
  VIDEO_DATA: 98,
});

export class RecordError extends Error {
  constructor(message) { super(message); this.name = 'RecordError'; }
}

/**
 * @typedef {object} Rec
 * @property {number} tag
 * @property {number} level
 * @property {Uint8Array} body
 * @property {Uint8Array} raw   header + body exactly as stored
 */

// A 1,000-page document holds a few hundred thousand records; more than
// this is a hostile stream, refused before it exhausts memory.
export const MAX_RECORDS = 2000000;

/**
 * Splits a decompressed record stream. A record running past the end is a
 * damaged stream and throws; the count is bounded by the stream's length.
 * @param {Uint8Array} data
 * @param {string} what  stream name for messages
 * @returns {Rec[]}
 */
export function readRecords(data, what) {
  const out = [];
  const dv = new DataView(data.buffer, data.byteOffset, data.byteLength);
  let pos = 0;
  while (pos < data.length) {
    if (pos + 4 > data.length) throw new RecordError(what + ': a record header is cut off at byte ' + pos);
    const h = dv.getUint32(pos, true);
    let size = h >>> 20;
    let head = 4;
    if (size === 0xfff) {
      if (pos + 8 > data.length) throw new RecordError(what + ': a record header is cut off at byte ' + pos);
      size = dv.getUint32(pos + 4, true);
      head = 8;
    }
    if (pos + head + size > data.length) throw new RecordError(what + ': a record runs past the end of the stream at byte ' + pos);
    if (out.length >= MAX_RECORDS) throw new RecordError(what + ': more than ' + MAX_RECORDS + ' records');
    out.push({
      tag: h & 0x3ff,
      level: (h >>> 10) & 0x3ff,
      body: data.subarray(pos + head, pos + head + size),
      raw: data.subarray(pos, pos + head + size),
    });
    pos += head + size;
  }
  return out;
}

/** Encodes one record (header chosen by size). */
export function encodeRecord(tag, level, body) {
  const big = body.length >= 0xfff;
  const out = new Uint8Array((big ? 8 : 4) + body.length);
  const dv = new DataView(out.buffer);
  dv.setUint32(0, (tag & 0x3ff) | ((level & 0x3ff) << 10) | ((big ? 0xfff : body.length) << 20), true);
  if (big) dv.setUint32(4, body.length, true);
  out.set(body, big ? 8 : 4);
  return out;
}

/** Little-endian cursor over a record body; reads past the end give 0 / ''. */
export class Reader {
  constructor(bytes, pos = 0) {
    this.b = bytes;
    this.dv = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    this.pos = pos;
  }

  get left() { return this.b.length - this.pos; }
  u8() { const v = this.pos + 1 <= this.b.length ? this.b[this.pos] : 0; this.pos += 1; return v; }
  i8() { const v = this.u8(); return v > 127 ? v - 256 : v; }
  u16() { const v = this.pos + 2 <= this.b.length ? this.dv.getUint16(this.pos, true) : 0; this.pos += 2; return v; }
  i16() { const v = this.pos + 2 <= this.b.length ? this.dv.getInt16(this.pos, true) : 0; this.pos += 2; return v; }
  u32() { const v = this.pos + 4 <= this.b.length ? this.dv.getUint32(this.pos, true) : 0; this.pos += 4; return v; }
  i32() { const v = this.pos + 4 <= this.b.length ? this.dv.getInt32(this.pos, true) : 0; this.pos += 4; return v; }
  skip(n) { this.pos += n; return this; }

  /** UTF-16LE string of n code units. */
  wchars(n) {
    const end = Math.min(this.b.length, this.pos + n * 2);
    let s = '';
    for (let p = this.pos; p + 1 < end; p += 2) s += String.fromCharCode(this.dv.getUint16(p, true));
    this.pos += n * 2;
    return s;
  }

  /** A WORD length then that many WCHARs. */
  str() { return this.wchars(this.u16()); }
}

/** Growable little-endian writer. */
export class Writer {
  constructor(size = 64) { this.b = new Uint8Array(size); this.dv = new DataView(this.b.buffer); this.pos = 0; }

  room(n) {
    if (this.pos + n <= this.b.length) return;
    const b = new Uint8Array(Math.max(this.b.length * 2, this.pos + n));
    b.set(this.b);
    this.b = b;
    this.dv = new DataView(b.buffer);
  }

  u8(v) { this.room(1); this.b[this.pos++] = v & 0xff; return this; }
  u16(v) { this.room(2); this.dv.setUint16(this.pos, v & 0xffff, true); this.pos += 2; return this; }
  i16(v) { this.room(2); this.dv.setInt16(this.pos, v, true); this.pos += 2; return this; }
  u32(v) { this.room(4); this.dv.setUint32(this.pos, v >>> 0, true); this.pos += 4; return this; }
  i32(v) { this.room(4); this.dv.setInt32(this.pos, v | 0, true); this.pos += 4; return this; }
  bytes(a) { this.room(a.length); this.b.set(a, this.pos); this.pos += a.length; return this; }
  zeros(n) { this.room(n); this.b.fill(0, this.pos, this.pos + n); this.pos += n; return this; }
  wchars(s) { for (let i = 0; i < s.length; i++) this.u16(s.charCodeAt(i)); return this; }
  str(s) { this.u16(s.length); return this.wchars(s); }
  done() { return this.b.slice(0, this.pos); }
}

/** 0x00BBGGRR colour to '#rrggbb'. */
export function colorOf(v) {
  const r = v & 0xff; const g = (v >>> 8) & 0xff; const b = (v >>> 16) & 0xff;
  return '#' + [r, g, b].map((x) => x.toString(16).padStart(2, '0')).join('');
}

/** '#rrggbb' to 0x00BBGGRR; bad input gives black. */
export function colorRef(hex) {
  const m = /^#?([0-9a-f]{6})$/i.exec(String(hex || ''));
  if (!m) return 0;
  const n = parseInt(m[1], 16);
  return (((n & 0xff) << 16) | (n & 0xff00) | ((n >>> 16) & 0xff)) >>> 0;
}

/** Control id as stored (a 32-bit number of four ASCII letters, first letter highest) to its text. */
export function ctrlName(id) {
  return String.fromCharCode((id >>> 24) & 0xff, (id >>> 16) & 0xff, (id >>> 8) & 0xff, id & 0xff);
}

export function ctrlId(name) {
  return ((name.charCodeAt(0) << 24) | (name.charCodeAt(1) << 16) | (name.charCodeAt(2) << 8) | name.charCodeAt(3)) >>> 0;
}
