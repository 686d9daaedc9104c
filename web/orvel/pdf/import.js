// Bringing standard comments back as editable records on open. Comments of
// the ten kinds this page writes leave the file and become records; every
// other annotation, reply threads, other programs' stamps and anything
// malformed stay in the file untouched. A digitally signed file is never
// rewritten: its comments stay in place, drawn by the viewer.
import { PDFDocument, PDFDict, PDFArray, PDFName, PDFNumber, PDFString, PDFHexString, PDFRef } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { pageMap, unmapperOf, displayBox, hexOfRgb } from './geometry.js';
import { mayHoldCommentsDeep } from './comment-scan.js';

const TAKEN = new Set(['Highlight', 'Underline', 'StrikeOut', 'Ink', 'FreeText', 'Text', 'Square', 'Circle', 'Line', 'Stamp']);
const MAX_FIELDS = 10000;

function reader(ctx) {
  const get = (d, k) => {
    try { return ctx.lookup(d.get(PDFName.of(k))); } catch { return undefined; }
  };
  const num = (d, k) => { const v = get(d, k); return v instanceof PDFNumber && Number.isFinite(v.asNumber()) ? v.asNumber() : undefined; };
  const nums = (v) => {
    if (!(v instanceof PDFArray)) return null;
    const out = [];
    for (let i = 0; i < v.size(); i++) {
      let x;
      try { x = ctx.lookup(v.get(i)); } catch { return null; }
      if (!(x instanceof PDFNumber) || !Number.isFinite(x.asNumber())) return null;
      out.push(x.asNumber());
    }
    return out;
  };
  const text = (d, k) => { const v = get(d, k); return v instanceof PDFString || v instanceof PDFHexString ? v.decodeText() : undefined; };
  const name = (v) => (v instanceof PDFName ? v.decodeText() : undefined);
  const at = (a, i) => { try { return ctx.lookup(a.get(i)); } catch { return undefined; } };
  return { get, num, nums: (d, k) => nums(get(d, k)), arr: nums, at, text, name };
}

// Signed: a signature field with a value, or document permissions (a
// certification) in the catalog.
export function isSigned(doc) {
  const ctx = doc.context;
  const R = reader(ctx);
  if (R.get(doc.catalog, 'Perms') instanceof PDFDict) return true;
  const form = R.get(doc.catalog, 'AcroForm');
  if (!(form instanceof PDFDict)) return false;
  const todo = [R.get(form, 'Fields')];
  const seen = new Set();
  let n = 0;
  while (todo.length && n++ < MAX_FIELDS) {
    const v = todo.pop();
    if (v instanceof PDFArray) {
      for (let i = 0; i < v.size(); i++) {
        let x;
        try { x = ctx.lookup(v.get(i)); } catch { continue; }
        if (x && !seen.has(x)) { seen.add(x); todo.push(x); }
      }
    } else if (v instanceof PDFDict) {
      if (R.name(R.get(v, 'FT')) === 'Sig' && R.get(v, 'V') instanceof PDFDict) return true;
      todo.push(R.get(v, 'Kids'));
    }
  }
  return false;
}

// The entries kept so that writing the record back loses nothing the
// other program set: author, name, subject, dates, flags, interior colour,
// rich text, border effect, alignment, icon name, first line ending.
function metaOf(R, d) {
  const meta = {};
  for (const k of ['T', 'NM', 'Subj', 'CreationDate', 'RC']) {
    const v = R.text(d, k);
    if (v !== undefined) meta[k] = v;
  }
  const F = R.num(d, 'F');
  if (F !== undefined && Number.isInteger(F)) meta.F = F;
  const Q = R.num(d, 'Q');
  if (Q !== undefined) meta.Q = Q;
  const IC = R.nums(d, 'IC');
  if (IC && (IC.length === 1 || IC.length === 3 || IC.length === 4)) {
    const hex = hexOfRgb(IC);
    meta.IC = [1, 3, 5].map((o) => parseInt(hex.slice(o, o + 2), 16) / 255);
  }
  const be = R.get(d, 'BE');
  if (be instanceof PDFDict) {
    meta.BE = {};
    const S = R.name(R.get(be, 'S'));
    if (S) meta.BE.S = S;
    const I = R.num(be, 'I');
    if (I !== undefined) meta.BE.I = I;
  }
  const name = R.name(R.get(d, 'Name'));
  if (name) meta.Name = name;
  const le = R.get(d, 'LE');
  if (le instanceof PDFArray && le.size() > 0) {
    const first = R.name(le.get(0));
    if (first) meta.LE0 = first;
  }
  return meta;
}

// Records made from one annotation (several for an Ink with several
// paths), or null when it stays in the file.
function recordsOf(R, d, unmap, nextId) {
  const subtype = R.name(R.get(d, 'Subtype'));
  if (!TAKEN.has(subtype)) return null;
  if (subtype === 'Stamp' && R.text(d, 'OrvelLabel') === undefined) return null;
  const rect = R.nums(d, 'Rect');
  if (!rect || rect.length !== 4) return null;
  const meta = metaOf(R, d);
  const C = hexOfRgb(R.nums(d, 'C'));
  const CA = R.num(d, 'CA');
  const bs = R.get(d, 'BS');
  const W = bs instanceof PDFDict ? R.num(bs, 'W') : undefined;
  const contents = R.text(d, 'Contents');
  const box = displayBox(unmap, rect);
  const pt = (x, y) => { const [a, b] = unmap(x, y); return { x: a, y: b }; };
  const base = (fields) => ({ id: nextId(), ...fields, meta: { ...meta } });
  switch (subtype) {
    case 'Highlight': case 'Underline': case 'StrikeOut': {
      let q = R.nums(d, 'QuadPoints');
      if (!q || q.length < 8) q = [rect[0], rect[3], rect[2], rect[3], rect[0], rect[1], rect[2], rect[1]];
      const rects = [];
      for (let k = 0; k + 8 <= q.length; k += 8) {
        const ps = [0, 2, 4, 6].map((o) => unmap(q[k + o], q[k + o + 1]));
        const x = Math.min(...ps.map((p) => p[0]));
        const y = Math.min(...ps.map((p) => p[1]));
        rects.push({ x, y, w: Math.max(...ps.map((p) => p[0])) - x, h: Math.max(...ps.map((p) => p[1])) - y });
      }
      const rec = { type: 'highlight', rects, color: C || '#ffe14d' };
      if (subtype === 'Highlight') rec.alpha = CA !== undefined && CA < 1 ? CA : 0.4;
      else rec.mark = subtype === 'Underline' ? 'underline' : 'strike';
      if (contents !== undefined) rec.contents = contents;
      return [base(rec)];
    }
    case 'Ink': {
      const ink = R.get(d, 'InkList');
      if (!(ink instanceof PDFArray)) return null;
      const out = [];
      for (let k = 0; k < ink.size(); k++) {
        const path = R.arr(R.at(ink, k));
        if (!path || path.length < 4) continue;
        const pts = [];
        for (let j = 0; j + 1 < path.length; j += 2) pts.push(pt(path[j], path[j + 1]));
        const rec = { type: 'stroke', pts, color: C || '#ffe14d', width: W || 1 };
        if (CA !== undefined && CA < 1) rec.alpha = CA;
        if (contents !== undefined) rec.contents = contents;
        const r = base(rec);
        // One unique name per record: later paths of the same annotation
        // get their own on the way back.
        if (out.length) delete r.meta.NM;
        out.push(r);
      }
      return out.length ? out : null;
    }
    case 'FreeText': {
      const da = R.text(d, 'DA') || '';
      const sm = /(-?[\d.]+)\s+Tf/.exec(da);
      const size = sm && Number(sm[1]) > 0 ? Number(sm[1]) : 12;
      const cm = /(-?[\d.]+)\s+(-?[\d.]+)\s+(-?[\d.]+)\s+rg/.exec(da);
      const color = (cm && hexOfRgb([Number(cm[1]), Number(cm[2]), Number(cm[3])])) || C || '#171a21';
      return [base({ type: 'text', x: box.x, y: box.y, size, color, text: contents || '' })];
    }
    case 'Text':
      return [base({ type: 'note', x: box.x, y: box.y, color: C || '#ffd84d', text: contents || '' })];
    case 'Square': case 'Circle': {
      const w = W || 1;
      const rd = R.nums(d, 'RD');
      const [l, t, r, b] = rd && rd.length === 4 ? rd : [w / 2, w / 2, w / 2, w / 2];
      const lo = [Math.min(rect[0], rect[2]), Math.min(rect[1], rect[3])];
      const hi = [Math.max(rect[0], rect[2]), Math.max(rect[1], rect[3])];
      const inner = displayBox(unmap, [lo[0] + l, lo[1] + b, hi[0] - r, hi[1] - t]);
      const rec = { type: 'shape', kind: subtype === 'Square' ? 'rect' : 'ellipse', x1: inner.x, y1: inner.y,
        x2: inner.x + inner.w, y2: inner.y + inner.h, color: C || '#c5362b', width: w };
      if (contents !== undefined) rec.contents = contents;
      return [base(rec)];
    }
    case 'Line': {
      const L = R.nums(d, 'L');
      if (!L || L.length !== 4) return null;
      const le = R.get(d, 'LE');
      const end = le instanceof PDFArray && le.size() > 1 ? R.name(le.get(1)) || '' : '';
      const a = pt(L[0], L[1]);
      const z = pt(L[2], L[3]);
      const rec = { type: 'shape', kind: /Arrow/.test(end) ? 'arrow' : 'line', x1: a.x, y1: a.y, x2: z.x, y2: z.y,
        color: C || '#c5362b', width: W || 1 };
      if (contents !== undefined) rec.contents = contents;
      return [base(rec)];
    }
    case 'Stamp': {
      const label = R.text(d, 'OrvelLabel');
      return [base({ type: 'stamp', x: box.x, y: box.y, w: box.w, h: box.h, label, color: C || '#c5362b' })];
    }
    default:
      return null;
  }
}

const refKey = (v) => (v instanceof PDFRef ? 'r' + v.toString() : null);

// bytes → {bytes (without the comments taken), annos: {page index: records}},
// or null when nothing was taken (unreadable, signed, or no such comments).
// nextId: gives each record its id.
export async function readAnnots(bytes, { nextId }) {
  // Without a non-empty /Annots array in the open or in an object stream
  // there is nothing to take: skip parsing the whole file.
  if (!(await mayHoldCommentsDeep(bytes))) return null;
  let doc;
  try {
    // No pauses while parsing: the default yields every 100 objects, which
    // costs about as much as the parsing itself on a large file.
    doc = await PDFDocument.load(bytes, { ignoreEncryption: true, updateMetadata: false, parseSpeed: Infinity });
  } catch {
    return null;
  }
  if (isSigned(doc)) return null;
  const ctx = doc.context;
  const R = reader(ctx);
  const pages = doc.getPages();
  const annotsOf = (page) => {
    const v = R.get(page.node, 'Annots');
    return v instanceof PDFArray ? v : null;
  };

  // Reply threads stay native: the replies and what they reply to.
  const threaded = new Set();
  for (const page of pages) {
    const arr = annotsOf(page);
    if (!arr) continue;
    for (let k = 0; k < arr.size(); k++) {
      let d;
      try { d = ctx.lookup(arr.get(k)); } catch { continue; }
      if (!(d instanceof PDFDict) || !d.has(PDFName.of('IRT'))) continue;
      threaded.add(d);
      const to = R.get(d, 'IRT');
      if (to instanceof PDFDict) threaded.add(to);
    }
  }

  const annos = {};
  let taken = 0;
  pages.forEach((page, i) => {
    const arr = annotsOf(page);
    if (!arr) return;
    const unmap = unmapperOf(pageMap(page).map);
    const kept = [];
    const popups = new Set();
    const recs = [];
    for (let k = 0; k < arr.size(); k++) {
      const raw = arr.get(k);
      let d;
      try { d = ctx.lookup(raw); } catch { d = null; }
      const got = d instanceof PDFDict && !threaded.has(d) ? recordsOf(R, d, unmap, nextId) : null;
      if (!got) { kept.push(raw); continue; }
      recs.push(...got);
      const pop = d.get(PDFName.of('Popup'));
      if (pop) popups.add(refKey(pop) || pop);
    }
    if (!recs.length) return;
    taken += recs.length;
    annos[i] = recs;
    const left = kept.filter((raw) => {
      if (popups.has(refKey(raw) || raw)) return false;
      let d;
      try { d = ctx.lookup(raw); } catch { return true; }
      return !popups.has(d);
    });
    if (left.length) page.node.set(PDFName.of('Annots'), ctx.obj(left));
    else page.node.delete(PDFName.of('Annots'));
  });
  if (!taken) return null;
  return { bytes: await doc.save(), annos };
}
