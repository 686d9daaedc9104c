// What pdf.js is given to show an AES-256 (R5/R6) file at once, while the
// plain working copy is still being made. pdf.js could open the file with
// the password itself, but its R6 hash (in its own slow digests, two or
// three per password) costs more than the rest of opening a large file.
// Since the file key is known by then, pdf.js gets a copy with one
// incremental update appended instead: a trailer that carries the same
// /Root, /Info and /ID and a direct /Encrypt dictionary with the same
// crypt filters and permissions, revision 5, and /U and /UE made for the
// empty password and the same file key. Every object and offset of the
// file stays as it is, so pdf.js shows exactly the file that is decrypted
// behind it. The copy holds the file key under an empty password: it goes
// to pdf.js only and is never kept as the document's bytes. No DOM.
import { PDFRef, PDFArray, PDFDict, PDFName, PDFNumber } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { sha256 } from './sha2.js';
import { aesCbc } from './ciphers.js';
import { toHex } from './bytes.js';
import { concatBytes } from '../core/bytes.js';
import { lastStartXref, sectionAt } from '../pdf/xref.js';
import { XrefWriter } from '../pdf/xref-write.js';
import { stringBytes } from './security.js';

const ZERO_IV = new Uint8Array(16);

// A record value of sec.dict (see readSecurity) written as PDF syntax.
function syntax(v, depth = 0) {
  if (depth > 8) return 'null';
  switch (v.kind) {
    case 'dict': return '<<' + v.entries.map(([k, x]) => ' /' + k + ' ' + syntax(x, depth + 1)).join('') + ' >>';
    case 'array': return '[' + v.items.map((x) => syntax(x, depth + 1)).join(' ') + ']';
    case 'name': return '/' + v.value;
    case 'number': return Number.isInteger(v.value) ? String(v.value) : v.value.toFixed(6);
    case 'bool': return v.value ? 'true' : 'false';
    case 'string': return '<' + toHex(v.value) + '>';
    default: return 'null';
  }
}

const SIZE = PDFName.of('Size');
const TYPE = PDFName.of('Type');
const XREF = PDFName.of('XRef');

// The trailer entries the view copies, from a parse by parseDeferring.
// /Size: one more than the largest object number the parse saw, or the
// largest /Size of its cross-reference streams (objects in object streams
// are not parsed yet); a classic trailer's /Size is not kept by the parser.
export function trailerOf(ctx) {
  const t = ctx.trailerInfo;
  return { Root: t.Root, Info: t.Info, ID: t.ID, Size: sizeOf(ctx) };
}

function sizeOf(ctx) {
  let size = ctx.largestObjectNumber + 1;
  for (const [, obj] of ctx.enumerateIndirectObjects()) {
    const d = obj && obj.dict;
    if (!(d instanceof PDFDict) || d.get(TYPE) !== XREF) continue;
    const n = d.get(SIZE);
    if (n instanceof PDFNumber) size = Math.max(size, n.asNumber());
  }
  return size;
}

const KEPT = new Set(['Filter', 'V', 'Length', 'P', 'EncryptMetadata', 'CF', 'StmF', 'StrF', 'EFF', 'Perms']);
const aes256 = (m) => m === 'AESV3' || m === 'Identity';

// bytes as read, their trailer ({Root, Info, ID, Size}: trailerOf or the
// quick reading), the security record and the file key → {data} for pdf.js
// (getDocument options), or null when the file is not one this works for
// (before R5, other crypt methods, no usable cross-reference chain to
// append to).
export function pdfjsView(bytes, t, sec, key) {
  if (sec.R < 5 || !key || key.length !== 32 || !aes256(sec.stm) || !aes256(sec.str)) return null;
  const prev = lastStartXref(bytes);
  if (!(prev > 0) || !sectionAt(bytes, prev)) return null;
  if (!t || !(t.Root instanceof PDFRef)) return null;
  // /U and /UE for the empty password: the validation and key salts may
  // be zeros, this dictionary only ever reaches pdf.js.
  const salt = new Uint8Array(8);
  const U = concatBytes([sha256(salt), salt, salt]);
  const UE = aesCbc(true, sha256(salt), ZERO_IV, key, false);
  let enc = '<< /R 5 /U <' + toHex(U) + '> /UE <' + toHex(UE) + '> /O <' + toHex(new Uint8Array(48)) + '> /OE <' + toHex(new Uint8Array(32)) + '>';
  for (const [k, x] of sec.dict.entries) if (KEPT.has(k)) enc += ' /' + k + ' ' + syntax(x);
  enc += ' >>';
  const trailer = { Root: t.Root, Info: t.Info instanceof PDFRef ? t.Info : null };
  const ids = t.ID instanceof PDFArray ? t.ID.asArray().map(stringBytes) : [];
  if (ids.length === 2 && ids.every(Boolean)) trailer.ID = '[<' + toHex(ids[0]) + '> <' + toHex(ids[1]) + '>]';
  trailer.Encrypt = enc;
  return { data: concatBytes([bytes, XrefWriter.update(bytes, prev).end({ trailer, size: t.Size })]) };
}

