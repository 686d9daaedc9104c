// A copy of a long PDF that pdf.js opens in a few tens of milliseconds, to
// paint its first page before the whole file is opened. pdf.js
// reads every page of a flat page tree before it answers (it checks that
// the last page exists): ~0.3 s for 2,000 pages. The copy has one
// incremental update appended: a page tree of the first page alone and the
// catalog pointing at it, every other entry of the catalog as it was.
// Every object of the file stays as it is, and the first page still names
// its own parent, so it inherits what it did: the page drawn is the page
// the whole file shows. The copy only ever goes to pdf.js. No DOM.
import { PDFName } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { RawPdf, refsIn, refOf } from './rawpdf.js';
import { XrefWriter } from './xref-write.js';
import { concat } from './pdfscan.js';
import { LIMITS } from './limits.js';

// Files with fewer pages open fast enough on their own. Measured with text
// pages: 2,000 showed their first page in ~0.11 s with the copy instead of
// 0.30 s (0.17 s instead of 0.94 s right after start-up) at no cost to the
// stage; 1,000 in 0.10 s instead of 0.34 s, the stage ~70 ms later; 500 in
// 0.08 s instead of 0.24 s, the stage ~50 ms later.
export const MIN_PAGES = 800;
// A file pdf.js reads by range (a large one) answers each page of the tree
// with a round trip to the page's thread: 202 of them, ~0.35 s, for a
// 200-page photo file. From this many pages its copy is made too.
export const MIN_PAGES_BY_RANGE = 100;
// The reading is given up on object streams inflating past this (on the
// page's thread, before anything shows).
const MAX_INFLATED = 4 * 1024 * 1024;

// The first page's object number: down the first kid of every node.
function firstPage(raw, rootPages) {
  let n = rootPages;
  for (let depth = 0; depth < LIMITS.depth; depth++) {
    const type = (raw.valueText(n, 'Type') || '').trim();
    const kids = raw.directText(raw.valueText(n, 'Kids'));
    if (type === '/Page') return n;
    if (type !== '/Pages' || kids == null) return null;
    const first = refsIn(kids)[0];
    if (first == null) return null;
    n = first;
  }
  return null;
}

// bytes of a whole PDF → {tail, data, pages}: what the copy appends to
// the bytes, the copy itself (made when asked for), and the page count the
// file's tree declares; or null when the file is not worth it or not one
// this reads for sure (encrypted, fewer than minPages pages, anything
// unusual): the file is then only opened whole.
export function firstPageView(bytes, minPages = MIN_PAGES) {
  try {
    const raw = new RawPdf(bytes, { maxInflated: MAX_INFLATED });
    if (raw.trailer.get(PDFName.of('Encrypt'))) return null;
    const root = raw.rootNumber();
    const top = refOf(raw.valueText(root, 'Pages'));
    if (top == null) return null;
    const pages = raw.intValue(top, 'Count');
    if (!Number.isInteger(pages) || pages < minPages) return null;
    const page = firstPage(raw, top);
    const pageEntry = page == null ? null : raw.entry(page);
    const rootEntry = raw.entry(root);
    if (!pageEntry || !rootEntry) return null;
    const tree = raw.size;
    const w = XrefWriter.update(bytes, raw.startxref);
    w.object(root, rootEntry.gen, raw.edited(root, { Pages: tree + ' 0 R' }));
    w.object(tree, 0, '<< /Type /Pages /Kids [' + page + ' ' + pageEntry.gen + ' R] /Count 1 >>');
    const tail = w.end({ trailer: { Root: root + ' ' + rootEntry.gen + ' R' }, size: tree + 1 });
    return { tail, pages, get data() { return concat([bytes, tail]); } };
  } catch {
    return null;
  }
}
