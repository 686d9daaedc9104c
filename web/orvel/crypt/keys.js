// Passwords to file keys for the Standard security handler: the R2-R4
// key derivation and checks (MD5 and RC4), the R5/R6 hashes (SHA-2 and
// the R6 hardened hash), which password matched, and the per-object keys.
// No DOM.
import { md5, sha256, rc4, aesCbc } from './ciphers.js';
import { hash2BAsync } from './hash2b.js';
import { equalBytes, le32, readLe32, utf8Bin, latin1Bin, pdfDocBin } from './bytes.js';
import { concatBytes } from '../core/bytes.js';
import { PDF_PAD } from './security.js';
import { saslprep } from './saslprep.js';

const EMPTY = new Uint8Array(0);
const ZERO_IV = new Uint8Array(16);
const NO_META = Uint8Array.of(0xff, 0xff, 0xff, 0xff);

// (password bytes + padding) cut to 32 bytes.
export function padPassword(pw) {
  return concatBytes([pw.subarray(0, 32), PDF_PAD]).subarray(0, 32);
}

const keyBytes = (sec) => (sec.R === 2 ? 5 : Math.max(5, Math.min(16, sec.len >> 3)));

// The R2-R4 file key of a padded password (the standard's algorithm 2).
export function key4(sec, padded) {
  const n = keyBytes(sec);
  let h = md5(padded, sec.O.subarray(0, 32), le32(sec.P), sec.id0, sec.R >= 4 && !sec.encMeta ? NO_META : EMPTY);
  if (sec.R >= 3) for (let i = 0; i < 50; i++) h = md5(h.subarray(0, n));
  return h.slice(0, n);
}

const xorKey = (key, i) => key.map((b) => b ^ i);

// Whether an R2-R4 file key is the one /U was made with.
export function userKeyOk(sec, key) {
  if (sec.R === 2) return equalBytes(rc4(key, PDF_PAD), sec.U.subarray(0, 32));
  let x = rc4(key, md5(PDF_PAD, sec.id0));
  for (let i = 1; i <= 19; i++) x = rc4(xorKey(key, i), x);
  return sec.U.length >= 16 && equalBytes(x, sec.U.subarray(0, 16));
}

// An AES-256 password as written: SASLprep, or the text as typed when
// SASLprep refuses it, in UTF-8 cut to 127 bytes.
export function r6Password(text) {
  const s = String(text ?? '');
  return utf8Bin(saslprep(s) ?? s).subarray(0, 127);
}

// The password as the bytes to try. R5/R6: the prepared form, then the
// text as typed (writers that skipped SASLprep), UTF-8 cut to 127 bytes.
// R2-R4: PDFDocEncoding (what the standard asks), then Latin-1, then
// UTF-8. Without repeats.
export function passwordForms(sec, password) {
  const text = String(password ?? '');
  const forms = sec.R >= 5
    ? [r6Password(text), utf8Bin(text).subarray(0, 127)]
    : [pdfDocBin(text), latin1Bin(text), utf8Bin(text)];
  const out = [];
  for (const b of forms) {
    if (b && !out.some((o) => equalBytes(o, b))) out.push(b);
  }
  return out;
}

function ownerKey4(sec, pw) {
  const n = keyBytes(sec);
  let h = md5(padPassword(pw));
  if (sec.R >= 3) for (let i = 0; i < 50; i++) h = md5(h);
  const okey = h.subarray(0, n);
  let x = sec.O.subarray(0, 32);
  if (sec.R === 2) x = rc4(okey, x);
  else for (let i = 19; i >= 0; i--) x = rc4(xorKey(okey, i), x);
  const key = key4(sec, x);
  return userKeyOk(sec, key) ? key : null;
}

function userKey4(sec, pw) {
  const key = key4(sec, padPassword(pw));
  return userKeyOk(sec, key) ? key : null;
}

async function hash56(sec, pw, salt, extra) {
  return sec.R === 5 ? sha256(pw, salt, extra) : hash2BAsync(pw, salt, extra);
}

async function ownerKey56(sec, pw) {
  const u48 = sec.U.subarray(0, 48);
  if (sec.O.length < 48 || sec.OE.length < 32) return null;
  if (!equalBytes(await hash56(sec, pw, sec.O.subarray(32, 40), u48), sec.O.subarray(0, 32))) return null;
  return aesCbc(false, await hash56(sec, pw, sec.O.subarray(40, 48), u48), ZERO_IV, sec.OE.subarray(0, 32), false);
}

async function userKey56(sec, pw) {
  if (sec.U.length < 48 || sec.UE.length < 32) return null;
  if (!equalBytes(await hash56(sec, pw, sec.U.subarray(32, 40), EMPTY), sec.U.subarray(0, 32))) return null;
  return aesCbc(false, await hash56(sec, pw, sec.U.subarray(40, 48), EMPTY), ZERO_IV, sec.UE.subarray(0, 32), false);
}

// → {key, owner} when the password is the owner's or the user's (the
// owner's is tried first), else null.
export async function authenticate(sec, password) {
  const forms = passwordForms(sec, password);
  const late = sec.R >= 5;
  for (const pw of forms) {
    const key = late ? await ownerKey56(sec, pw) : ownerKey4(sec, pw);
    if (key) return { key, owner: true };
  }
  for (const pw of forms) {
    const key = late ? await userKey56(sec, pw) : userKey4(sec, pw);
    if (key) return { key, owner: false };
  }
  return null;
}

// The /P that applies. From R5 on, /Perms repeats /P encrypted under the
// file key; when the two differ, only what both allow stays allowed.
export function effectiveP(sec, key) {
  if (sec.R < 5 || !sec.Perms || sec.Perms.length < 16) return sec.P;
  const block = aesCbc(false, key, ZERO_IV, sec.Perms.subarray(0, 16), false);
  if (!block || block[9] !== 0x61 || block[10] !== 0x64 || block[11] !== 0x62) return sec.P;
  return sec.P & readLe32(block, 0);
}

// The key of one object's strings and streams: the file key from R5 on;
// before, MD5 of the file key, object number (3 bytes) and generation (2
// bytes), least significant first, and "sAlT" for AES.
export function objKey(sec, key, num, gen, aes) {
  if (sec.R >= 5) return key;
  const tail = Uint8Array.of(num & 0xff, (num >> 8) & 0xff, (num >> 16) & 0xff, gen & 0xff, (gen >> 8) & 0xff);
  const h = aes ? md5(key, tail, Uint8Array.of(0x73, 0x41, 0x6c, 0x54)) : md5(key, tail);
  return h.slice(0, Math.min(key.length + 5, 16));
}
