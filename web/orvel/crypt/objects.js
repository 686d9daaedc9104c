// Encrypting and decrypting the strings and streams of one indirect
// object, keyed by its own number and generation. No DOM.
import { PDFDict, PDFArray, PDFName, PDFRawStream, PDFStream, PDFString, PDFHexString } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { rc4, aesCbc, ivBytes } from './ciphers.js';
import { toHex } from './bytes.js';
import { concatBytes } from '../core/bytes.js';
import { objKey } from './keys.js';
import { stringBytes } from './security.js';

const TYPE = PDFName.of('Type');
const FILTER = PDFName.of('Filter');
const CONTENTS = PDFName.of('Contents');
const BYTE_RANGE = PDFName.of('ByteRange');
const SIG = PDFName.of('Sig');
const XREF = PDFName.of('XRef');
const METADATA = PDFName.of('Metadata');
const CRYPT = PDFName.of('Crypt');
const MAX_DEPTH = 64;

// One string or stream. encrypt: direction; method: "RC4", "AESV2",
// "AESV3" or "Identity"; ref: {objectNumber, generationNumber}.
export function cryptBytes(encrypt, sec, key, method, ref, bytes) {
  if (method === 'Identity' || !bytes.length) return bytes;
  const aes = method !== 'RC4';
  const k = objKey(sec, key, ref.objectNumber, ref.generationNumber, aes);
  if (!aes) return rc4(k, bytes);
  if (encrypt) {
    const iv = ivBytes();
    return concatBytes([iv, aesCbc(true, k, iv, bytes, true)]);
  }
  if (bytes.length < 16) return new Uint8Array(0);
  const iv = bytes.subarray(0, 16);
  if (bytes.length >= 32 && bytes.length % 16 === 0) {
    const body = bytes.subarray(16);
    // A damaged last block: keep every byte rather than lose the object.
    return aesCbc(false, k, iv, body, true) || aesCbc(false, k, iv, body, false);
  }
  const whole = (bytes.length - 16) & ~15;
  return whole ? aesCbc(false, k, iv, bytes.subarray(16, 16 + whole), false) : new Uint8Array(0);
}

function isSigDict(d) {
  return d.get(TYPE) === SIG || d.has(BYTE_RANGE);
}

// Strings wherever they stand in a direct value, replaced in place by hex
// strings of the result; returns the new value for a bare string.
function strings(encrypt, sec, key, ref, v, depth) {
  if (depth > MAX_DEPTH) return v;
  if (v instanceof PDFString || v instanceof PDFHexString) {
    return PDFHexString.of(toHex(cryptBytes(encrypt, sec, key, sec.str, ref, stringBytes(v))));
  }
  if (v instanceof PDFDict) {
    const sig = isSigDict(v);
    for (const [k, x] of v.entries()) {
      if (sig && k === CONTENTS) continue;
      const y = strings(encrypt, sec, key, ref, x, depth + 1);
      if (y !== x) v.set(k, y);
    }
  } else if (v instanceof PDFArray) {
    for (let i = 0; i < v.size(); i++) {
      const x = v.get(i);
      const y = strings(encrypt, sec, key, ref, x, depth + 1);
      if (y !== x) v.set(i, y);
    }
  }
  return v;
}

function cryptFiltered(dict) {
  const f = dict.get(FILTER);
  return f === CRYPT || (f instanceof PDFArray && f.size() > 0 && f.get(0) === CRYPT);
}

// One indirect object → the object to keep under ref (the same one changed
// in place, or a new raw stream). Cross-reference streams stay as they
// are, and so does a signature's /Contents.
export function cryptObject(encrypt, sec, key, ref, obj) {
  if (obj instanceof PDFStream) {
    const dict = obj.dict;
    if (dict.get(TYPE) === XREF) return obj;
    strings(encrypt, sec, key, ref, dict, 0);
    if ((dict.get(TYPE) === METADATA && !sec.encMeta) || cryptFiltered(dict)) return obj;
    const data = cryptBytes(encrypt, sec, key, sec.stm, ref, obj.getContents());
    return PDFRawStream.of(dict, data);
  }
  return strings(encrypt, sec, key, ref, obj, 0);
}
