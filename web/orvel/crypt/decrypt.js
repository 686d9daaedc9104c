// Decrypting a whole PDF into the plain copy the page works on. pdf-lib
// cannot read encrypted object streams, so the file is parsed once with its
// object streams set aside (their data is noise until the key is known);
// the security dictionary is read from that parse, and once the key is
// known each object stream is decrypted as the object it is and its
// objects parsed in, marked so they are not decrypted a second time. No DOM.
import { PDFParser, PDFObjectStreamParser, PDFRawStream, PDFRef, PDFWriter, PDFName, PDFArray } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { cryptBytes, cryptObject } from './objects.js';

const CRYPT = PDFName.of('Crypt');
const FILTER = PDFName.of('Filter');

// The parse of the bytes as they are (encryption ignored) → pdf-lib context.
export function parseRaw(bytes) {
  return PDFParser.forBytesWithOptions(bytes, Infinity, false, false).parseDocument();
}

// pdf-lib writes /Size from the largest number it ever handed out, which
// still counts removed objects (the /Encrypt dictionary, object streams);
// readers warn when it is not one more than the largest number written.
export function writePlainly(ctx) {
  let top = 0;
  for (const [ref] of ctx.enumerateIndirectObjects()) top = Math.max(top, ref.objectNumber);
  ctx.largestObjectNumber = top;
  return PDFWriter.forContext(ctx, Infinity).serializeToBuffer();
}

// The hooks below replace pdf-lib functions for every parse while they are
// active, so such parses run one after another.
let queue = Promise.resolve();

function serial(fn) {
  const job = queue.then(fn);
  queue = job.catch(() => {});
  return job;
}

const SKIPPED = { parseIntoContext: async () => {} };

// bytes → {ctx, deferred, assignedAt}: the plain-text objects parsed, the
// object streams set aside as [{ref, raw, at}] (at: file position), and for
// each object the file position it was last defined at, so that a later
// definition (an incremental update) still wins over an older object
// stream. The catalog is looked for again only once the object streams are
// in (see finishDecrypt).
export function parseDeferring(bytes) {
  return serial(async () => {
    const header = PDFParser.prototype.parseIndirectObjectHeader;
    const forStream = PDFObjectStreamParser.forStream;
    const deferred = [];
    const assignedAt = new Map();
    let last = null;
    let lastAt = 0;
    PDFParser.prototype.parseIndirectObjectHeader = function readHeader() {
      lastAt = this.bytes.offset();
      last = header.call(this);
      return last;
    };
    PDFObjectStreamParser.forStream = (raw) => {
      if (last) deferred.push({ ref: last, raw, at: lastAt });
      return SKIPPED;
    };
    const parser = PDFParser.forBytesWithOptions(bytes, Infinity, false, false);
    const ctx = parser.context;
    ctx.assign = (ref, obj) => {
      assignedAt.set(ref, lastAt);
      PDFContextAssign.call(ctx, ref, obj);
    };
    parser.maybeRecoverRoot = () => {};
    try {
      await parser.parseDocument();
    } finally {
      PDFParser.prototype.parseIndirectObjectHeader = header;
      PDFObjectStreamParser.forStream = forStream;
      delete ctx.assign;
    }
    return { ctx, deferred, assignedAt };
  });
}

let PDFContextAssign = null;
{
  const probe = PDFParser.forBytesWithOptions(new Uint8Array(0));
  PDFContextAssign = Object.getPrototypeOf(probe.context).assign;
}

const cryptFiltered = (dict) => {
  const f = dict.get(FILTER);
  return f === CRYPT || (f instanceof PDFArray && f.size() > 0 && f.get(0) === CRYPT);
};

// A parse from parseDeferring, security record, file key → plain bytes with
// every string and stream decrypted and the /Encrypt entry gone; /ID stays.
// It may run behind the page (a protected file is shown before its plain
// copy exists), so it waits for any parse with the hooks active.
export function finishDecrypt(parsed, sec, key) {
  return serial(() => decryptParsed(parsed, sec, key));
}

async function decryptParsed({ ctx, deferred, assignedAt }, sec, key) {
  const inner = new Map(); // ref → the object parsed out of an object stream
  for (const d of deferred) {
    const data = cryptFiltered(d.raw.dict) ? d.raw.getContents() : cryptBytes(false, sec, key, sec.stm, d.ref, d.raw.getContents());
    const parser = PDFObjectStreamParser.forStream(PDFRawStream.of(d.raw.dict, data), () => false);
    ctx.assign = (ref, obj) => {
      const at = assignedAt.get(ref);
      if (at !== undefined && at > d.at) return;
      assignedAt.set(ref, d.at);
      inner.set(ref, obj);
      PDFContextAssign.call(ctx, ref, obj);
    };
    try { await parser.parseIntoContext(); } finally { delete ctx.assign; }
  }
  PDFParser.prototype.maybeRecoverRoot.call({ context: ctx });
  const encRef = ctx.trailerInfo.Encrypt instanceof PDFRef ? ctx.trailerInfo.Encrypt : null;
  for (const [ref, obj] of ctx.enumerateIndirectObjects()) {
    if (ref === encRef || inner.get(ref) === obj) continue;
    const out = cryptObject(false, sec, key, ref, obj);
    if (out !== obj) ctx.assign(ref, out);
  }
  delete ctx.trailerInfo.Encrypt;
  if (encRef) ctx.delete(encRef);
  return writePlainly(ctx);
}

// bytes, security record, file key → plain bytes.
export async function decryptPdf(bytes, sec, key) {
  return finishDecrypt(await parseDeferring(bytes), sec, key);
}
