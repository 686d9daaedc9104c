// A whole PDF parsed by pdf-lib the way the page's rewrites (page
// operations, decorations, extract and split) want it: a file with an
// encryption dictionary is not refused, its metadata is left as the file has
// it, and the parse does not yield. pdf-lib yields to the event loop every
// 100 objects while parsing by default, which on a 2,000-page file costs
// about as much as the parse.
import { PDFDocument } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';

export const loadPdf = (bytes) => PDFDocument.load(bytes, { ignoreEncryption: true, updateMetadata: false, parseSpeed: Infinity });
