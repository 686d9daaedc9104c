// A ceiling on what pdf-lib's stream decoders may unpack, for every decode
// on this page. pdf-lib parses a file's object streams while it loads it
// and undoes filters whenever a stream's bytes are asked for; its decoders
// grow one buffer until the stream ends, and its Flate decoder unpacks a
// whole deflate block in one step, so a few megabytes of zeros packed to
// gigabytes took the page's thread and memory with them. All of its
// decoders grow their buffer through one method of their common base,
// reached here through a decoder made for the purpose; past the ceiling it
// throws, and the load or operation that asked fails as with any damaged
// stream. Installed once, on import. No DOM.
import { decodePDFRawStream, PDFContext, PDFName, PDFRawStream } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';

// No object stream, cross-reference stream or content stream the page
// reads through pdf-lib comes near this; the buffer grows by doubling, so
// one decode holds at most this much plus the half it grew from.
export const MAX_DECODED = 64 * 1024 * 1024;

function install() {
  const ctx = PDFContext.create();
  const dict = ctx.obj({ Filter: PDFName.of('FlateDecode') });
  let proto = Object.getPrototypeOf(decodePDFRawStream(PDFRawStream.of(dict, Uint8Array.of(0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01))));
  while (proto && !Object.prototype.hasOwnProperty.call(proto, 'ensureBuffer')) proto = Object.getPrototypeOf(proto);
  if (!proto || proto.ensureBuffer.bounded) return;
  const grow = proto.ensureBuffer;
  const bounded = function ensureBuffer(requested) {
    if (requested > MAX_DECODED) throw new Error('a stream unpacks to more than ' + (MAX_DECODED >> 20) + ' MB');
    return grow.call(this, requested);
  };
  bounded.bounded = true;
  proto.ensureBuffer = bounded;
}

install();
