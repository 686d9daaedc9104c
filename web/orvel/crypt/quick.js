// The security dictionary of a file read through its cross-reference
// chain by the core's raw reader (pdf/rawpdf.js), without parsing the
// whole file: opening an AES-256 file needs only it (and the trailer)
// before the password is asked and the first page shown; the full parse
// follows behind, and its reading of the dictionary must agree with this
// one. Anything unexpected gives null, and the opener parses the whole
// file first as before. No DOM.
import { PDFDict, PDFArray, PDFRef, PDFName, PDFNumber } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { RawPdf } from '../pdf/rawpdf.js';
import { objectHeader } from '../pdf/pdfscan.js';
import { readSecurity } from './security.js';
import { equalBytes } from './bytes.js';

const name = (s) => PDFName.of(s);

// Whether a dictionary (at any depth) holds a reference: the quick reading
// resolves only the dictionary itself.
function holdsRef(v, depth = 0) {
  if (v instanceof PDFRef) return true;
  if (depth > 8) return true;
  if (v instanceof PDFDict) return [...v.entries()].some(([, x]) => holdsRef(x, depth + 1));
  if (v instanceof PDFArray) return v.asArray().some((x) => holdsRef(x, depth + 1));
  return false;
}

// → {sec, trailer: {Root, Info, ID, Size}} of an encrypted file, or null.
// The dictionary must be an object of its own (never in an object stream,
// whose contents are encrypted) with the number and generation the
// newest trailer names.
export function quickSecurity(bytes) {
  try {
    const raw = new RawPdf(bytes);
    const top = raw.trailer;
    let dict = top.get(name('Encrypt'));
    if (dict instanceof PDFRef) {
      const e = raw.entry(dict.objectNumber);
      if (!e || e.type !== 1 || e.gen !== dict.generationNumber || objectHeader(bytes, e.off)[1] !== e.gen) return null;
      const obj = raw.get(dict);
      if (!(obj instanceof PDFDict)) return null;
      raw.ctx.assign(dict, obj);
      dict = obj;
    }
    if (!(dict instanceof PDFDict) || holdsRef(dict)) return null;
    const ID = top.get(name('ID'));
    const trailer = { Root: top.get(name('Root')), Info: top.get(name('Info')), ID: ID instanceof PDFArray ? ID : undefined };
    const size = top.get(name('Size'));
    raw.ctx.trailerInfo = { ...trailer, Encrypt: top.get(name('Encrypt')) };
    const sec = readSecurity(raw.ctx);
    if (!sec || sec.unsupported) return null;
    return { sec, trailer: { ...trailer, Size: size instanceof PDFNumber ? size.asNumber() : 0 } };
  } catch {
    return null;
  }
}

const FIELDS = ['V', 'R', 'len', 'P', 'encMeta', 'stm', 'str'];
const STRINGS = ['O', 'U', 'OE', 'UE', 'Perms', 'id0'];

// Whether two security records read from one file agree.
export function sameSecurity(a, b) {
  return !!a && !!b && FIELDS.every((k) => a[k] === b[k]) && STRINGS.every((k) => equalBytes(a[k], b[k]));
}
