// Decrypting a whole PDF into the plain copy the page works on. pdf-lib
// cannot read encrypted object streams, so while the file is parsed two
// hooks are in place: every indirect object header the parser reads is
// noted, and an object stream's data is decrypted (as that object) just
// before its objects are parsed; those objects are recorded so they are
// not decrypted a second time. No DOM.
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

// The hooks are process-wide while active, so parses under them run one
// after another.
let queue = Promise.resolve();

function serial(fn) {
  const job = queue.then(fn);
  queue = job.catch(() => {});
  return job;
}

const SKIPPED = { parseIntoContext: async () => {} };

// The parse that only reads the trailer and the plain objects: object
// streams (encrypted, so their data is noise until the key is known) are
// skipped.
export function parseSkippingObjectStreams(bytes) {
  return serial(async () => {
    const forStream = PDFObjectStreamParser.forStream;
    PDFObjectStreamParser.forStream = () => SKIPPED;
    try {
      return await parseRaw(bytes);
    } finally {
      PDFObjectStreamParser.forStream = forStream;
    }
  });
}

async function parseDecrypting(bytes, sec, key) {
  const inner = new Map(); // ref → the object parsed out of an object stream
  const header = PDFParser.prototype.parseIndirectObjectHeader;
  const forStream = PDFObjectStreamParser.forStream;
  let last = null;
  PDFParser.prototype.parseIndirectObjectHeader = function readHeader() {
    last = header.call(this);
    return last;
  };
  PDFObjectStreamParser.forStream = (raw, tick) => {
    const f = raw.dict.get(FILTER);
    const crypted = f === CRYPT || (f instanceof PDFArray && f.size() > 0 && f.get(0) === CRYPT);
    const plain = last && !crypted ? PDFRawStream.of(raw.dict, cryptBytes(false, sec, key, sec.stm, last, raw.getContents())) : raw;
    const parser = forStream(plain, tick);
    const run = parser.parseIntoContext.bind(parser);
    parser.parseIntoContext = async () => {
      const ctx = plain.dict.context;
      const assign = ctx.assign;
      ctx.assign = (ref, obj) => { inner.set(ref, obj); return assign.call(ctx, ref, obj); };
      try { return await run(); } finally { delete ctx.assign; }
    };
    return parser;
  };
  try {
    return { ctx: await parseRaw(bytes), inner };
  } finally {
    PDFParser.prototype.parseIndirectObjectHeader = header;
    PDFObjectStreamParser.forStream = forStream;
  }
}

// bytes, security record, file key → plain bytes with every string and
// stream decrypted and the /Encrypt entry gone; /ID stays.
export function decryptPdf(bytes, sec, key) {
  return serial(async () => {
    const { ctx, inner } = await parseDecrypting(bytes, sec, key);
    const encRef = ctx.trailerInfo.Encrypt instanceof PDFRef ? ctx.trailerInfo.Encrypt : null;
    for (const [ref, obj] of ctx.enumerateIndirectObjects()) {
      if (ref === encRef || inner.get(ref) === obj) continue;
      const out = cryptObject(false, sec, key, ref, obj);
      if (out !== obj) ctx.assign(ref, out);
    }
    delete ctx.trailerInfo.Encrypt;
    if (encRef) ctx.delete(encRef);
    return writePlainly(ctx);
  });
}
