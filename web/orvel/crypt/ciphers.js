// The primitives of the security handler on Uint8Arrays: MD5 and SHA-2
// (node-forge), RC4 (here: a few lines, and much faster than going through
// binary strings), AES-CBC (node-forge) and random bytes. No DOM.
import { forge } from './forge.js';
import { toBinStr, fromBinStr } from './bytes.js';

function digest(name, parts) {
  const md = forge().md[name].create();
  for (const p of parts) md.update(toBinStr(p));
  return fromBinStr(md.digest().getBytes());
}

export const md5 = (...parts) => digest('md5', parts);
export const sha256 = (...parts) => digest('sha256', parts);
export const sha384 = (...parts) => digest('sha384', parts);
export const sha512 = (...parts) => digest('sha512', parts);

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

const NO_PADDING = () => true;

// AES-CBC with a 16-, 24- or 32-byte key. encrypt: true to encrypt.
// padded: PKCS#7 padding added (encrypting) or checked and removed
// (decrypting); otherwise data must be whole blocks. Decrypting with
// padding gives null when the padding is not valid.
export function aesCbc(encrypt, key, iv, data, padded) {
  const f = forge();
  const c = encrypt ? f.cipher.createCipher('AES-CBC', toBinStr(key)) : f.cipher.createDecipher('AES-CBC', toBinStr(key));
  c.start({ iv: toBinStr(iv) });
  c.update(f.util.createBuffer(toBinStr(data)));
  const ok = padded ? c.finish() : c.finish(NO_PADDING);
  if (!ok) return null;
  return fromBinStr(c.output.getBytes());
}

export function randomBytes(n) {
  const out = new Uint8Array(n);
  if (globalThis.crypto && globalThis.crypto.getRandomValues) return globalThis.crypto.getRandomValues(out);
  return fromBinStr(forge().random.getBytesSync(n));
}
