// The security record of a PDF's Standard security handler, read from its
// /Encrypt dictionary, and the permission record read from its /P bits.
// Works on a pdf-lib context (the document parsed with its encryption
// ignored). No DOM.
import { PDFDict, PDFName, PDFNumber, PDFBool, PDFString, PDFHexString, PDFArray, PDFRef } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { PERM_KEYS, PERM_TEXT } from './perms.js';

export { PERM_KEYS, PERM_TEXT };

// The standard's 32-byte password padding.
export const PDF_PAD = Uint8Array.of(
  0x28, 0xbf, 0x4e, 0x5e, 0x4e, 0x75, 0x8a, 0x41, 0x64, 0x00, 0x4e, 0x56, 0xff, 0xfa, 0x01, 0x08,
  0x2e, 0x2e, 0x00, 0xb6, 0xd0, 0x68, 0x3e, 0x80, 0x2f, 0x0c, 0xa9, 0xfe, 0x64, 0x53, 0x69, 0x7a);

// Raw bytes of a literal string as the standard reads them (pdf-lib keeps
// the text between the parentheses with its escapes).
export function literalBytes(value) {
  const out = [];
  for (let i = 0; i < value.length; i++) {
    let c = value.charCodeAt(i);
    if (c !== 0x5c) { out.push(c & 0xff); continue; }
    c = value.charCodeAt(++i);
    if (Number.isNaN(c)) break;
    if (c >= 0x30 && c <= 0x37) {
      let n = c - 0x30;
      for (let k = 0; k < 2; k++) {
        const d = value.charCodeAt(i + 1);
        if (!(d >= 0x30 && d <= 0x37)) break;
        n = n * 8 + d - 0x30;
        i++;
      }
      out.push(n & 0xff);
    } else if (c === 0x0d) {
      if (value.charCodeAt(i + 1) === 0x0a) i++; // escaped end of line: nothing
    } else if (c !== 0x0a) {
      out.push({ 0x6e: 0x0a, 0x72: 0x0d, 0x74: 0x09, 0x62: 0x08, 0x66: 0x0c }[c] ?? c);
    }
  }
  return Uint8Array.from(out);
}

// Hex digits to bytes; white space skipped, an odd last digit padded
// with 0 as the standard says.
export function hexBytes(text) {
  const digits = text.replace(/[^0-9a-fA-F]/g, '');
  const out = new Uint8Array((digits.length + 1) >> 1);
  for (let i = 0; i < out.length; i++) out[i] = parseInt((digits.substr(i * 2, 2) + '0').slice(0, 2), 16);
  return out;
}

// The bytes of a string object (literal or hex); null for anything else.
export function stringBytes(obj) {
  if (obj instanceof PDFHexString) return hexBytes(obj.asString());
  if (obj instanceof PDFString) return literalBytes(obj.value);
  return null;
}

const lookup = (ctx, v) => (v instanceof PDFRef ? ctx.lookup(v) : v);
const num = (ctx, v, dflt) => {
  const n = lookup(ctx, v);
  return n instanceof PDFNumber ? n.asNumber() : dflt;
};
const strOf = (ctx, v) => stringBytes(lookup(ctx, v)) || new Uint8Array(0);

// A plain copy of a dictionary's entries (references resolved, strings as
// bytes), so the record outlives the parse it came from and can be written
// into another file: {kind, value}.
function plain(ctx, v, depth = 0) {
  const o = lookup(ctx, v);
  if (depth > 8) return { kind: 'null' };
  if (o instanceof PDFDict) {
    const entries = [];
    for (const [k, x] of o.entries()) entries.push([k.asString().slice(1), plain(ctx, x, depth + 1)]);
    return { kind: 'dict', entries };
  }
  if (o instanceof PDFArray) return { kind: 'array', items: o.asArray().map((x) => plain(ctx, x, depth + 1)) };
  if (o instanceof PDFName) return { kind: 'name', value: o.asString().slice(1) };
  if (o instanceof PDFNumber) return { kind: 'number', value: o.asNumber() };
  if (o instanceof PDFBool) return { kind: 'bool', value: o.asBoolean() };
  const b = stringBytes(o);
  if (b) return { kind: 'string', value: b };
  return { kind: 'null' };
}

const nameOf = (ctx, v) => {
  const o = lookup(ctx, v);
  return o instanceof PDFName ? o.asString().slice(1) : null;
};

// Method of a crypt filter: "RC4", "AESV2", "AESV3" or "Identity".
function methodOf(ctx, dict, V, key) {
  if (V < 4) return 'RC4';
  const name = nameOf(ctx, dict.get(PDFName.of(key)));
  if (name === null) return 'RC4';
  if (name === 'Identity') return 'Identity';
  const cf = lookup(ctx, dict.get(PDFName.of('CF')));
  const filter = cf instanceof PDFDict ? lookup(ctx, cf.get(PDFName.of(name))) : null;
  const cfm = filter instanceof PDFDict ? nameOf(ctx, filter.get(PDFName.of('CFM'))) : null;
  if (cfm === 'V2') return 'RC4';
  if (cfm === null || cfm === 'None') return 'Identity';
  return cfm;
}

// The security record of a parsed document, or null when it has no
// /Encrypt dictionary. A handler other than Standard gives {unsupported}.
export function readSecurity(ctx) {
  const ref = ctx.trailerInfo.Encrypt;
  if (!ref) return null;
  const dict = lookup(ctx, ref);
  if (!(dict instanceof PDFDict)) return null;
  const filter = nameOf(ctx, dict.get(PDFName.of('Filter')));
  if (filter !== 'Standard') return { unsupported: filter || 'unknown' };
  const V = num(ctx, dict.get(PDFName.of('V')), 0);
  const R = num(ctx, dict.get(PDFName.of('R')), 2);
  const stm = methodOf(ctx, dict, V, 'StmF');
  const str = methodOf(ctx, dict, V, 'StrF');
  let len = num(ctx, dict.get(PDFName.of('Length')), 40);
  if (V === 4 && (len < 40 || stm === 'AESV2' || str === 'AESV2')) len = 128;
  const em = lookup(ctx, dict.get(PDFName.of('EncryptMetadata')));
  const idArr = lookup(ctx, ctx.trailerInfo.ID);
  const id0 = idArr instanceof PDFArray && idArr.size() ? strOf(ctx, idArr.get(0)) : new Uint8Array(0);
  return {
    V, R, len,
    O: strOf(ctx, dict.get(PDFName.of('O'))),
    U: strOf(ctx, dict.get(PDFName.of('U'))),
    OE: strOf(ctx, dict.get(PDFName.of('OE'))),
    UE: strOf(ctx, dict.get(PDFName.of('UE'))),
    Perms: strOf(ctx, dict.get(PDFName.of('Perms'))),
    P: num(ctx, dict.get(PDFName.of('P')), 0) | 0,
    id0,
    encMeta: !(em instanceof PDFBool && em.asBoolean() === false),
    stm, str,
    ref,
    dict: plain(ctx, dict),
  };
}

const bit = (P, n) => ((P >>> (n - 1)) & 1) === 1;

// The permission record of a /P value (bits numbered from 1).
export function permsFromP(P, R) {
  const later = R >= 3;
  return {
    print: bit(P, 3),
    modify: bit(P, 4),
    copy: bit(P, 5),
    annotate: bit(P, 6),
    forms: later ? bit(P, 9) || bit(P, 6) : bit(P, 6),
    assemble: later ? bit(P, 11) || bit(P, 4) : bit(P, 4),
  };
}

export function permsOf(sec) {
  return permsFromP(sec.P, sec.R);
}

// null when the record allows everything.
export const restrictive = (perms) => (perms && PERM_KEYS.some((k) => perms[k] === false) ? perms : null);
