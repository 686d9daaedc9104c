// Decorations in a PDF: each one a content stream of its own, appended to
// the page's /Contents and wrapped in a marked-content section named by its
// tag, plus one catalog entry, /OrvelDeco (the record: pdf/deco-record.js,
// re-exported here for the decoration code). Works on pdf-lib documents;
// no DOM.
import { PDFName, PDFRef, PDFArray, PDFRawStream, PDFStream, decodePDFRawStream } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { DECO_TAGS, DECO_KEY } from '../pdf/deco-record.js';

export { DECO_TAGS, DECO_KEY, getDecoMeta, setDecoMeta } from '../pdf/deco-record.js';
const CONTENTS = PDFName.of('Contents');
const HEAD = /^\s*\/(Orvel\w+) BMC/;

const latin1 = (bytes) => { let s = ''; for (let i = 0; i < bytes.length; i++) s += String.fromCharCode(bytes[i]); return s; };

// The decoded bytes of a stream (its filters undone), or of its first n bytes.
function streamBytes(stream, n) {
  if (stream instanceof PDFRawStream) {
    const d = decodePDFRawStream(stream);
    return n ? d.getBytes(n) : d.decode();
  }
  if (stream instanceof PDFStream && typeof stream.getContents === 'function') {
    const b = stream.getContents();
    return n ? b.subarray(0, n) : b;
  }
  return new Uint8Array(0);
}

// The tag a stream's first 32 bytes open ("OrvelWM" …), or null.
export function decoTagOf(stream) {
  try {
    const m = HEAD.exec(latin1(streamBytes(stream, 32)));
    return m ? m[1] : null;
  } catch {
    return null;
  }
}

// The page's /Contents as an array (a single stream becomes an array
// holding it); null when the page has none.
export function contentsArray(page) {
  const node = page.node;
  const ctx = node.context;
  const v = node.get(CONTENTS);
  if (!v) return null;
  const arr = ctx.lookup(v);
  if (arr instanceof PDFArray) return arr;
  const wrapped = ctx.obj([v]);
  node.set(CONTENTS, wrapped);
  return wrapped;
}

// [ref, stream, tag] of each decoration stream of a page.
export function decoStreams(page) {
  const v = page.node.get(CONTENTS);
  if (!v) return [];
  const ctx = page.node.context;
  const arr = ctx.lookup(v);
  if (!(arr instanceof PDFArray)) return [];
  const out = [];
  for (const item of arr.asArray()) {
    if (!(item instanceof PDFRef)) continue;
    const s = ctx.lookup(item);
    const tag = s instanceof PDFStream ? decoTagOf(s) : null;
    if (tag) out.push([item, s, tag]);
  }
  return out;
}

// Indices of the pages carrying a decoration of the kind.
export function findDeco(doc, kind) {
  const tag = DECO_TAGS[kind];
  const out = [];
  doc.getPages().forEach((p, i) => { if (decoStreams(p).some(([, , t]) => t === tag)) out.push(i); });
  return out;
}

// Removes every stream of the kind from every page (the stream objects go
// too); → indices of the pages that had one.
export function stripDeco(doc, kind) {
  const tag = DECO_TAGS[kind];
  const ctx = doc.context;
  const had = [];
  doc.getPages().forEach((p, i) => {
    const mine = decoStreams(p).filter(([, , t]) => t === tag);
    if (!mine.length) return;
    const arr = contentsArray(p);
    for (const [ref] of mine) {
      const at = arr.asArray().indexOf(ref);
      if (at >= 0) arr.remove(at);
      ctx.delete(ref);
    }
    had.push(i);
  });
  return had;
}

// Appends a fresh Flate stream "/tag BMC … EMC" holding ops (content
// operators as text) to the page's contents.
export function drawMarked(doc, page, tag, ops) {
  const ctx = doc.context;
  const stream = ctx.flateStream('/' + tag + ' BMC\n' + ops + '\nEMC\n');
  const ref = ctx.register(stream);
  const arr = contentsArray(page);
  if (arr) arr.push(ref);
  else page.node.set(CONTENTS, ctx.obj([ref]));
  return ref;
}

// Decorations become plain page content: in each tagged stream the first
// "/tag BMC" becomes "/Artifact BMC" (a new Flate stream replaces the old
// one) and the record goes. → true when anything changed.
export function finalizeDoc(doc) {
  const ctx = doc.context;
  let changed = false;
  for (const p of doc.getPages()) {
    const mine = decoStreams(p);
    if (!mine.length) continue;
    const arr = contentsArray(p);
    for (const [ref, s, tag] of mine) {
      const text = latin1(streamBytes(s)).replace('/' + tag + ' BMC', '/Artifact BMC');
      const fresh = ctx.register(ctx.flateStream(text));
      const at = arr.asArray().indexOf(ref);
      if (at >= 0) arr.set(at, fresh);
      ctx.delete(ref);
      changed = true;
    }
  }
  if (doc.catalog.get(PDFName.of(DECO_KEY))) {
    doc.catalog.delete(PDFName.of(DECO_KEY));
    changed = true;
  }
  return changed;
}
