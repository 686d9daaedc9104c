// Writing only what the kept pages reach. pdf-lib keeps every object it
// loaded, so a file whose pages were removed would still carry their
// content; before saving, every object that the trailer does not reach is
// deleted. A page object outside the page tree counts as unreachable even
// when a bookmark, link or field still points at it: the pointer is left
// dangling (read as null), the page's content goes. No DOM.
import { PDFRef, PDFDict, PDFArray, PDFStream, PDFName } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';

const TYPE = PDFName.of('Type');
const PAGE = PDFName.of('Page');
const KIDS = PDFName.of('Kids');
const ANNOTS = PDFName.of('Annots');

// The page tree's leaves in order as [{ref, node}], read from the tree
// itself: pdf-lib's own page list is not renewed when a page is removed.
export function pageLeaves(doc) {
  const ctx = doc.context;
  const out = [];
  const seen = new Set();
  const walk = (ref) => {
    if (!(ref instanceof PDFRef) || seen.has(ref)) return;
    seen.add(ref);
    const node = ctx.lookup(ref);
    if (!(node instanceof PDFDict)) return;
    const kids = node.lookup(KIDS);
    if (kids instanceof PDFArray && node.get(TYPE) !== PAGE) {
      for (const k of kids.asArray()) walk(k);
    } else {
      out.push({ ref, node });
    }
  };
  walk(doc.catalog.get(PDFName.of('Pages')));
  return out;
}

// Deletes the unreachable objects of a pdf-lib document; returns how many.
export function dropUnreachable(doc) {
  const ctx = doc.context;
  const live = new Set(pageLeaves(doc).map((p) => p.ref));
  const seen = new Set();
  const stack = [];
  const visit = (v) => {
    if (v instanceof PDFRef) {
      if (seen.has(v)) return;
      const target = ctx.lookup(v);
      if (target instanceof PDFDict && target.get(TYPE) === PAGE && !live.has(v)) return;
      seen.add(v);
      if (target) stack.push(target);
    } else if (v instanceof PDFDict || v instanceof PDFArray || v instanceof PDFStream) {
      stack.push(v);
    }
  };
  const t = ctx.trailerInfo;
  for (const k of ['Root', 'Info', 'Encrypt', 'ID']) if (t[k]) visit(t[k]);
  while (stack.length) {
    const o = stack.pop();
    if (o instanceof PDFStream) visit(o.dict);
    else if (o instanceof PDFDict) for (const [, v] of o.entries()) visit(v);
    else if (o instanceof PDFArray) for (const v of o.asArray()) visit(v);
  }
  let dropped = 0;
  for (const [ref] of ctx.enumerateIndirectObjects()) {
    if (!seen.has(ref)) { ctx.delete(ref); dropped++; }
  }
  return dropped;
}

// The save every whole-file rewrite uses: unreachable objects dropped,
// form appearances left as they are, no page added to an empty document.
// Without object streams the catalog (and its decoration record) stays
// readable in the bytes, which hasDeco relies on; it is also faster.
// Saving yields every 50 objects by default; in one go it is about four
// times faster. Empty /Annots arrays (pdf-lib gives every page it makes
// one) are dropped: they say nothing and make every later load look for
// comments in the whole file.
export async function saveKept(doc) {
  for (const { node } of pageLeaves(doc)) {
    const a = node.lookup(ANNOTS);
    if (a instanceof PDFArray && a.size() === 0) node.delete(ANNOTS);
  }
  dropUnreachable(doc);
  return doc.save({ updateFieldAppearances: false, addDefaultPage: false, useObjectStreams: false, objectsPerTick: Infinity });
}
