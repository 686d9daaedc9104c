// The primitives of the security handler on Uint8Arrays: MD5 (node-forge),
// SHA-2, RC4 and AES-CBC (here, on typed arrays: much faster than going
// through binary strings) and random bytes. No DOM.
import { forge } from './forge.js';
import { toBinStr, fromBinStr } from './bytes.js';
import { expandKey, cbcEncrypt, cbcDecrypt } from './aes.js';
import { wasmCbcEncrypt } from './wasm.js';

export { sha256, sha384, sha512 } from './sha2.js';

function digest(name, parts) {
  const md = forge().md[name].create();
  for (const p of parts) md.update(toBinStr(p));
  return fromBinStr(md.digest().getBytes());
}

export const md5 = (...parts) => digest('md5', parts);

export function rc4(key, data) {
  const s = new Uint8Array(256);
  for (let i = 0; i < 256; i++) s[i] = i;
  for (let i = 0, j = 0; i < 256; i++) {
    j = (j + s[i] + key[i % key.length]) & 0xff;
    const t = s[i]; s[i] = s[j]; s[j] = t;
  }
  const out = new Uint8Array(data.length);
  for (let k = 0, i = 0, j = 0; k < data.length; k++) {
    i = (i + 1) & 0xff;
    j = (j + s[i]) & 0xff;
    const t = s[i]; s[i] = s[j]; s[j] = t;
    out[k] = data[k] ^ s[(s[i] + s[j]) & 0xff];
  }
  return out;
}

// A file is encrypted object by object under one key from R5 on: its
// round keys are worked out once for all of them.
let lastKey = null;
let lastRounds = null;
function roundKeys(key) {
  if (lastKey && lastKey.length === key.length && lastKey.every((b, i) => b === key[i])) return lastRounds;
  lastRounds = expandKey(key);
  lastKey = key.slice();
  return lastRounds;
}

// AES-CBC with a 16-, 24- or 32-byte key. encrypt: true to encrypt.
// padded: PKCS#7 padding added (encrypting) or checked and removed
// (decrypting); otherwise only whole blocks are used. Decrypting with
// padding gives null when the data or its padding is not valid.
export function aesCbc(encrypt, key, iv, data, padded) {
  if (encrypt) {
    let input = data;
    if (padded) {
      const pad = 16 - (data.length % 16);
      input = new Uint8Array(data.length + pad);
      input.set(data);
      input.fill(pad, data.length);
    } else if (data.length % 16) {
      input = data.subarray(0, data.length - (data.length % 16));
    }
    return wasmCbcEncrypt(key, iv, input) || cbcEncrypt(roundKeys(key), iv, input);
  }
  const keys = roundKeys(key);
  if (padded && (data.length === 0 || data.length % 16)) return null;
  const out = cbcDecrypt(keys, iv, data.length % 16 ? data.subarray(0, data.length - (data.length % 16)) : data);
  if (!padded) return out;
  const pad = out[out.length - 1];
  if (pad < 1 || pad > 16) return null;
  for (let i = out.length - pad; i < out.length; i++) if (out[i] !== pad) return null;
  return out.subarray(0, out.length - pad);
}

// 16 fresh random bytes for an IV, from a pool drawn 4 KB at a time (one
// platform call per string or stream was a tenth of encrypting a file).
// An IV is written out as it is, so pooling gives away nothing.
const POOL = 4096;
let pool = null;
let taken = POOL;
export function ivBytes() {
  if (!(globalThis.crypto && globalThis.crypto.getRandomValues)) return randomBytes(16);
  if (taken + 16 > POOL) {
    pool = globalThis.crypto.getRandomValues(new Uint8Array(POOL));
    taken = 0;
  }
  taken += 16;
  return pool.slice(taken - 16, taken);
}

// Whether a revision's keys and IVs need the crypto library (forge.js):
// MD5 for the per-object keys before R5, and random bytes where the
// platform has none. AES-256 (R5, R6) needs nothing of it.
export function libraryNeeded(R) {
  return R < 5 || !(globalThis.crypto && globalThis.crypto.getRandomValues);
}

export function randomBytes(n) {
  const out = new Uint8Array(n);
  if (globalThis.crypto && globalThis.crypto.getRandomValues) return globalThis.crypto.getRandomValues(out);
  return fromBinStr(forge().random.getBytesSync(n));
}
