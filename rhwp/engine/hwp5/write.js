// Saving a document read from HWP back as HWP: changed paragraphs and
// shapes are re-serialised, every other record and stream is written as
// stored (a stream whose records come out identical keeps its stored,
// compressed bytes), and the compound file is written anew.

import { LANGS } from '../model.js';
import { writeCfb } from '../shared/cfb.js';
import { deflateRaw } from './deflate.js';
import { TAG, Writer, encodeRecord } from './records.js';
import { concatBytes } from '../shared/bytes.js';
import { IDMAP } from './docinfo.js';
import { unpack } from './read.js';
import { RecordSink, writeParaList } from './write-para.js';
import { charShapeBody, paraShapeBody, defaultCharShapeBody, defaultParaShapeBody } from './shapes-write.js';
import { rebuildTable } from './table-write.js';

const FACE_TYPES = ['REP', 'TTF', 'HFT'];

const same = (a, b) => {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
};

/** FACE_NAME body for a face added in the model. */
export function faceBody(face) {
  const w = new Writer(32);
  let props = Math.max(0, FACE_TYPES.indexOf(face.type || 'TTF'));
  if (face.substitute && face.substitute.name) props |= 0x80;
  w.u8(props).str(face.name || '');
  if (props & 0x80) w.u8(Math.max(0, FACE_TYPES.indexOf(face.substitute.type || 'TTF'))).str(face.substitute.name);
  return w.done();
}

/**
 * DocInfo records with the model's shapes and faces: stored bodies patched
 * where the model differs, new entries appended and counted in ID_MAPPINGS.
 * @returns {Uint8Array} decompressed stream
 */
export function writeDocInfo(doc, info, counts) {
  const charBodies = [];
  const paraBodies = [];
  const firstChar = info.recs.find((r) => r.tag === TAG.CHAR_SHAPE);
  const firstPara = info.recs.find((r) => r.tag === TAG.PARA_SHAPE);
  const charRecs = info.recs.filter((r) => r.tag === TAG.CHAR_SHAPE);
  const paraRecs = info.recs.filter((r) => r.tag === TAG.PARA_SHAPE);
  doc.charShapes.forEach((cs, i) => {
    const base = (cs.raw && cs.raw.body instanceof Uint8Array && cs.raw.body)
      || (i < counts.charShapes && charRecs[i] && charRecs[i].body)
      || (charRecs[cs.baseId] && charRecs[cs.baseId].body) || (firstChar && firstChar.body) || defaultCharShapeBody();
    charBodies.push(charShapeBody(base, cs));
  });
  doc.paraShapes.forEach((ps, i) => {
    const base = (ps.raw && ps.raw.body instanceof Uint8Array && ps.raw.body)
      || (i < counts.paraShapes && paraRecs[i] && paraRecs[i].body)
      || (paraRecs[ps.baseId] && paraRecs[ps.baseId].body) || (firstPara && firstPara.body) || defaultParaShapeBody();
    paraBodies.push(paraShapeBody(base, ps));
  });
  const out = [];
  let facesDone = false; let charsDone = false; let parasDone = false;
  const faceRecs = info.recs.filter((r) => r.tag === TAG.FACE_NAME);
  for (const rec of info.recs) {
    if (rec.tag === TAG.ID_MAPPINGS) {
      const body = rec.body.slice();
      const dv = new DataView(body.buffer);
      const set = (slot, n) => { if (slot * 4 + 4 <= body.length) dv.setInt32(slot * 4, n, true); };
      LANGS.forEach((l, i) => set(IDMAP.faces + i, doc.fonts[l].length));
      set(IDMAP.charShape, doc.charShapes.length);
      set(IDMAP.paraShape, doc.paraShapes.length);
      out.push(same(body, rec.body) ? rec.raw : encodeRecord(rec.tag, rec.level, body));
    } else if (rec.tag === TAG.FACE_NAME) {
      if (facesDone) continue;
      facesDone = true;
      let k = 0;
      for (const l of LANGS) {
        const list = doc.fonts[l];
        const had = counts.faces[l];
        for (let i = 0; i < list.length; i++) {
          if (i < had && faceRecs[k + i]) out.push(faceRecs[k + i].raw);
          else out.push(encodeRecord(TAG.FACE_NAME, rec.level, faceBody(list[i])));
        }
        k += had;
      }
    } else if (rec.tag === TAG.CHAR_SHAPE) {
      if (charsDone) continue;
      charsDone = true;
      charBodies.forEach((b, i) => out.push(charRecs[i] && same(b, charRecs[i].body) ? charRecs[i].raw : encodeRecord(TAG.CHAR_SHAPE, rec.level, b)));
    } else if (rec.tag === TAG.PARA_SHAPE) {
      if (parasDone) continue;
      parasDone = true;
      paraBodies.forEach((b, i) => out.push(paraRecs[i] && same(b, paraRecs[i].body) ? paraRecs[i].raw : encodeRecord(TAG.PARA_SHAPE, rec.level, b)));
    } else out.push(rec.raw);
  }
  return concatBytes(out);
}

/** Decompressed bytes of a section as the model now stands. */
export function writeSection(section, ctx) {
  const sink = new RecordSink();
  writeParaList(sink, section.paras, 0, ctx);
  // The last-page master page list follows the last paragraph (at its level + 1 as stored).
  for (const r of (section.src && section.src.lastPageList) || []) sink.raw(r.raw);
  for (const r of (section.src && section.src.trailing) || []) sink.raw(r.raw);
  return sink.bytes();
}

/**
 * @param {import('../model.js').Doc} doc read from HWP
 * @param {{warnings?: string[]}} [opts]
 * @returns {Uint8Array} the .hwp file
 */
export function saveHwp5(doc, opts = {}) {
  const src = doc.source;
  const warnings = opts.warnings || [];
  const { cfb, header } = src;
  const pack = (data) => (header.compressed ? deflateRaw(data) : data);
  const replaced = new Map();

  const info = writeDocInfo(doc, src.docInfo, src.counts);
  if (!same(info, src.docInfoData)) replaced.set('DocInfo', pack(info));

  const ctx = { warnings, rebuildTable };
  doc.sections.forEach((section, i) => {
    const path = (section.src && section.src.path) || 'BodyText/Section' + i;
    const data = writeSection(section, ctx);
    const stored = cfb.get(path);
    if (stored && same(data, unpack(stored, header.compressed, path))) return;
    replaced.set(path, pack(data));
  });

  const streams = cfb.streams().map((path) => ({ path, bytes: replaced.has(path) ? replaced.get(path) : cfb.get(path) }));
  for (const [path, bytes] of replaced) if (!cfb.has(path)) streams.push({ path, bytes });
  const clsids = new Map();
  for (const path of cfb.paths) {
    const e = cfb.entry(path);
    if (e.type === 1) clsids.set(path, e.clsid);
  }
  return writeCfb(streams, { rootClsid: cfb.root.clsid, clsids });
}
