// Records into a PDF: as standard comments with their own appearance
// streams (writeAnnot), or painted into the page content (flattenRecord).
import { PDFName, PDFString, PDFArray, pushGraphicsState, popGraphicsState, drawObject } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { affineOf, userRect, nfmt, rgbOf, pdfDate } from './geometry.js';
import { recordDrawing, annoBox } from './draw.js';
import { pdfText } from './fonts.js';

const SUBTYPE = { highlight: 'Highlight', underline: 'Underline', strike: 'StrikeOut', stroke: 'Ink', rect: 'Square', ellipse: 'Circle', line: 'Line', arrow: 'Line', text: 'FreeText', note: 'Text', stamp: 'Stamp' };

export function subtypeOf(r) {
  if (r.type === 'highlight') return SUBTYPE[r.mark || 'highlight'];
  if (r.type === 'shape') return SUBTYPE[r.kind];
  if (r.type === 'stroke' || r.type === 'text' || r.type === 'note' || r.type === 'stamp') return SUBTYPE[r.type];
  return null;
}

function dataUrlBytes(url) {
  const m = /^data:([^;,]*)(;base64)?,(.*)$/s.exec(String(url || ''));
  if (!m) throw new Error('picture data is not a data URL');
  const raw = m[2] ? atob(m[3]) : decodeURIComponent(m[3]);
  const out = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; i++) out[i] = raw.charCodeAt(i);
  return { type: m[1].toLowerCase(), bytes: out };
}

async function embedPicture(doc, r) {
  const { type, bytes } = dataUrlBytes(r.dataUrl);
  return type === 'image/jpeg' || type === 'image/jpg' ? doc.embedJpg(bytes) : doc.embedPng(bytes);
}

// A Form XObject holding the record's drawing under the display→user
// matrix. bbox: [llx, lly, urx, ury] in user space.
async function formOf(doc, m, r, fonts, bbox) {
  const d = recordDrawing(r, fonts);
  if (!d) return null;
  const ctx = doc.context;
  const res = {};
  if (d.fonts.Helv || d.fonts.HelvB) {
    res.Font = {};
    if (d.fonts.Helv) res.Font.Helv = d.fonts.Helv.ref;
    if (d.fonts.HelvB) res.Font.HelvB = d.fonts.HelvB.ref;
  }
  if (d.gs) {
    const gs = { Type: 'ExtGState', CA: d.gs.alpha, ca: d.gs.alpha };
    if (d.gs.multiply) gs.BM = 'Multiply';
    res.ExtGState = { GS0: ctx.obj(gs) };
  }
  if (r.type === 'image') res.XObject = { Im0: (await embedPicture(doc, r)).ref };
  const content = 'q ' + affineOf(m.map).map(nfmt).join(' ') + ' cm\n' + d.ops.join('\n') + '\nQ';
  // Most appearances are a few hundred bytes, where deflating costs more
  // time than it saves space.
  const stream = (content.length > 1024 ? ctx.flateStream : ctx.stream).call(ctx, content, {
    Type: 'XObject', Subtype: 'Form', FormType: 1,
    BBox: bbox.map((v) => Number(nfmt(v))), Resources: res,
  });
  return ctx.register(stream);
}

const num = (v) => Number(nfmt(v));

// Writes a comment record as a PDF annotation on the page; false for
// records that are not comments (pictures, edit patches, redaction marks).
// opts: author (used when the record brings none), now (a Date).
export async function writeAnnot(doc, page, m, r, fonts, opts = {}) {
  const subtype = subtypeOf(r);
  if (!subtype) return false;
  const ctx = doc.context;
  const now = opts.now || new Date();
  const rect = userRect(m.map, annoBox(r, fonts)).map(num);
  const ap = await formOf(doc, m, r, fonts, rect);
  const meta = r.meta || {};
  const dict = {
    Type: 'Annot', Subtype: subtype, Rect: rect,
    F: Number.isInteger(meta.F) ? meta.F : 4,
    C: rgbOf(r.color).map(num),
    M: PDFString.of(pdfDate(now)),
    NM: pdfText(meta.NM || 'orvel-' + now.getTime().toString(36) + '-' + r.id),
    CreationDate: PDFString.of(meta.CreationDate || pdfDate(now)),
    AP: { N: ap },
  };
  const author = meta.T != null ? meta.T : opts.author;
  if (author) dict.T = pdfText(author);
  if (meta.Subj != null) dict.Subj = pdfText(meta.Subj);
  if (typeof meta.RC === 'string') dict.RC = pdfText(meta.RC);
  if (Array.isArray(meta.IC)) dict.IC = meta.IC.map(num);
  if (typeof meta.Q === 'number') dict.Q = meta.Q;
  if (meta.BE && typeof meta.BE === 'object') {
    const be = {};
    if (meta.BE.S) be.S = PDFName.of(meta.BE.S);
    if (typeof meta.BE.I === 'number') be.I = meta.BE.I;
    dict.BE = be;
  }
  const quads = () => r.rects.flatMap((q) => [[q.x, q.y], [q.x + q.w, q.y], [q.x, q.y + q.h], [q.x + q.w, q.y + q.h]]
    .flatMap(([x, y]) => m.map(x, y))).map(num);
  switch (r.type) {
    case 'highlight':
      dict.QuadPoints = quads();
      if (!r.mark) dict.CA = r.alpha == null ? 0.4 : r.alpha;
      break;
    case 'stroke':
      dict.InkList = [r.pts.flatMap((p) => m.map(p.x, p.y)).map(num)];
      dict.BS = { W: r.width || 1 };
      if (r.alpha != null) dict.CA = r.alpha;
      break;
    case 'shape': {
      const w = r.width || 2;
      dict.BS = { W: w };
      if (r.kind === 'line' || r.kind === 'arrow') {
        dict.L = [...m.map(r.x1, r.y1), ...m.map(r.x2, r.y2)].map(num);
        dict.LE = [PDFName.of(meta.LE0 || 'None'), PDFName.of(r.kind === 'arrow' ? 'OpenArrow' : 'None')];
      } else {
        const d = w / 2 + 1;
        dict.RD = [d, d, d, d];
      }
      break;
    }
    case 'text':
      dict.DA = PDFString.of('/Helv ' + nfmt(r.size) + ' Tf ' + rgbOf(r.color).map(nfmt).join(' ') + ' rg');
      dict.Contents = pdfText(r.text);
      break;
    case 'note':
      dict.Name = PDFName.of(meta.Name || 'Comment');
      dict.Open = false;
      dict.Contents = pdfText(r.text);
      break;
    case 'stamp':
      dict.OrvelLabel = pdfText(r.label);
      dict.Contents = pdfText(r.label);
      dict.Name = PDFName.of(meta.Name || 'Draft');
      break;
    default:
  }
  if (r.contents != null && r.contents !== '' && (r.type === 'highlight' || r.type === 'stroke' || r.type === 'shape')) {
    dict.Contents = pdfText(r.contents);
  }
  const ref = ctx.register(ctx.obj(dict));
  const annots = page.node.Annots();
  if (annots instanceof PDFArray) annots.push(ref);
  else page.node.set(PDFName.of('Annots'), ctx.obj([ref]));
  return true;
}

// Paints a record into the page's content (after everything already there).
export async function flattenRecord(doc, page, m, r, fonts) {
  const box = [m.x0, m.y0, m.x0 + m.W, m.y0 + m.H];
  const ref = await formOf(doc, m, r, fonts, box);
  if (!ref) return false;
  const name = page.node.newXObject('OrvelFm', ref);
  page.pushOperators(pushGraphicsState(), drawObject(name), popGraphicsState());
  return true;
}

