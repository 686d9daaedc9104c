// Byte helpers of the security handler: comparing, the text encodings a
// password can be written in, and the binary strings node-forge works with
// (joining is core/bytes.js's concatBytes). No DOM.

export function equalBytes(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

// n as 4 bytes, least significant first (also for negative /P values).
export function le32(n) {
  return Uint8Array.of(n & 0xff, (n >>> 8) & 0xff, (n >>> 16) & 0xff, (n >>> 24) & 0xff);
}

export function readLe32(b, at = 0) {
  return (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24)) | 0;
}

export const utf8Bin = (text) => new TextEncoder().encode(String(text));

// Latin-1 bytes, or null when a character is above U+00FF.
export function latin1Bin(text) {
  const s = String(text);
  const out = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) {
    const c = s.charCodeAt(i);
    if (c > 0xff) return null;
    out[i] = c;
  }
  return out;
}

// PDFDocEncoding differs from Latin-1 at 18-1F and 80-A0 (and leaves AD
// undefined); the rest is the same.
const PDFDOC_HIGH = {
  0x18: 0x02d8, 0x19: 0x02c7, 0x1a: 0x02c6, 0x1b: 0x02d9, 0x1c: 0x02dd, 0x1d: 0x02db, 0x1e: 0x02da, 0x1f: 0x02dc,
  0x80: 0x2022, 0x81: 0x2020, 0x82: 0x2021, 0x83: 0x2026, 0x84: 0x2014, 0x85: 0x2013, 0x86: 0x0192, 0x87: 0x2044,
  0x88: 0x2039, 0x89: 0x203a, 0x8a: 0x2212, 0x8b: 0x2030, 0x8c: 0x201e, 0x8d: 0x201c, 0x8e: 0x201d, 0x8f: 0x2018,
  0x90: 0x2019, 0x91: 0x201a, 0x92: 0x2122, 0x93: 0xfb01, 0x94: 0xfb02, 0x95: 0x0141, 0x96: 0x0152, 0x97: 0x0160,
  0x98: 0x0178, 0x99: 0x017d, 0x9a: 0x0131, 0x9b: 0x0142, 0x9c: 0x0153, 0x9d: 0x0161, 0x9e: 0x017e, 0xa0: 0x20ac,
};
const FROM_UNICODE = new Map(Object.entries(PDFDOC_HIGH).map(([b, u]) => [u, Number(b)]));

// PDFDocEncoding bytes, or null when a character has no code there.
export function pdfDocBin(text) {
  const s = String(text);
  const out = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) {
    const c = s.charCodeAt(i);
    const mapped = FROM_UNICODE.get(c);
    if (mapped !== undefined) out[i] = mapped;
    else if (c <= 0xff && !(c in PDFDOC_HIGH) && c !== 0x9f && c !== 0xad) out[i] = c;
    else return null;
  }
  return out;
}

export function toHex(b) {
  let s = '';
  for (let i = 0; i < b.length; i++) s += (b[i] < 16 ? '0' : '') + b[i].toString(16);
  return s;
}

// node-forge takes and gives "binary strings", one character per byte.
export function toBinStr(b) {
  let s = '';
  const CHUNK = 0x8000;
  for (let i = 0; i < b.length; i += CHUNK) s += String.fromCharCode.apply(null, b.subarray(i, i + CHUNK));
  return s;
}

export function fromBinStr(s) {
  const out = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) out[i] = s.charCodeAt(i);
  return out;
}
