// Encrypting plain PDF bytes under a security record and file key (the
// opened file's own, or new AES-256 settings), and making those new
// settings. No DOM.
import { PDFDict, PDFArray, PDFName, PDFNumber, PDFBool, PDFNull, PDFHexString } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { parseRaw, writePlainly } from './decrypt.js';
import { cryptObject } from './objects.js';
import { aesCbc, randomBytes } from './ciphers.js';
import { le32, toHex } from './bytes.js';
import { concatBytes } from '../core/bytes.js';
import { r6Password } from './keys.js';
import { hash2B } from './hash2b.js';
import { stringBytes } from './security.js';
import { loadForge } from './forge.js';

const ZERO_IV = new Uint8Array(16);
const EMPTY = new Uint8Array(0);

// A value of a security record's plain dictionary copy, made in ctx.
function build(ctx, v) {
  switch (v.kind) {
    case 'dict': {
      const d = PDFDict.withContext(ctx);
      for (const [k, x] of v.entries) d.set(PDFName.of(k), build(ctx, x));
      return d;
    }
    case 'array': {
      const a = PDFArray.withContext(ctx);
      for (const x of v.items) a.push(build(ctx, x));
      return a;
    }
    case 'name': return PDFName.of(v.value);
    case 'number': return PDFNumber.of(v.value);
    case 'bool': return v.value ? PDFBool.True : PDFBool.False;
    case 'string': return PDFHexString.of(toHex(v.value));
    default: return PDFNull;
  }
}

// The file identifier: R2-R4 keys depend on its first element, so that one
// is the record's; R5/R6 files keep theirs.
function setId(ctx, sec) {
  const first = sec.id0 && sec.id0.length ? sec.id0 : randomBytes(16);
  const hex = () => PDFHexString.of(toHex(first));
  const old = ctx.lookup(ctx.trailerInfo.ID);
  if (!(old instanceof PDFArray) || old.size() === 0) {
    ctx.trailerInfo.ID = ctx.obj([hex(), hex()]);
    return;
  }
  if (sec.R >= 5) return;
  const second = old.size() > 1 && stringBytes(old.get(1)) ? old.get(1) : hex();
  ctx.trailerInfo.ID = ctx.obj([hex(), second]);
}

// plain bytes → the same document encrypted, written without object
// streams so that each object is encrypted on its own. AES strings and
// streams get fresh IVs, so two writes of one document differ.
export async function encryptPdf(bytes, sec, key) {
  await loadForge(); // fresh IVs
  const ctx = await parseRaw(bytes);
  if (ctx.trailerInfo.Encrypt) throw new Error('already encrypted');
  setId(ctx, sec);
  for (const [ref, obj] of ctx.enumerateIndirectObjects()) {
    const out = cryptObject(true, sec, key, ref, obj);
    if (out !== obj) ctx.assign(ref, out);
  }
  ctx.trailerInfo.Encrypt = ctx.register(build(ctx, sec.dict));
  return writePlainly(ctx);
}

// /P of the Protect choices: bits 1-2 clear, 7-8 and 13-32 set, and the
// bits of each allowed action (printing twice: 3 and 12; copying twice: 5
// and 10; form filling goes with comments).
export function pOf(allow) {
  let p = 0xfffff0c0;
  if (allow.print) p |= (1 << 2) | (1 << 11);
  if (allow.modify) p |= 1 << 3;
  if (allow.copy) p |= (1 << 4) | (1 << 9);
  if (allow.annotate) p |= (1 << 5) | (1 << 8);
  if (allow.assemble) p |= 1 << 10;
  return p | 0;
}

const str = (b) => ({ kind: 'string', value: b });
const nm = (s) => ({ kind: 'name', value: s });
const n = (x) => ({ kind: 'number', value: x });

// New revision-6 (AES-256) settings: {sec, key}. Passwords are text,
// prepared with SASLprep as the standard asks; allow holds print, modify,
// copy, annotate, assemble.
export function newSecurityR6(userPassword, ownerPassword, allow) {
  const key = randomBytes(32);
  const upw = r6Password(userPassword);
  const opw = r6Password(ownerPassword);
  const P = pOf(allow);
  const uSalt = randomBytes(16);
  const U = concatBytes([hash2B(upw, uSalt.subarray(0, 8), EMPTY), uSalt]);
  const UE = aesCbc(true, hash2B(upw, uSalt.subarray(8, 16), EMPTY), ZERO_IV, key, false);
  const oSalt = randomBytes(16);
  const O = concatBytes([hash2B(opw, oSalt.subarray(0, 8), U), oSalt]);
  const OE = aesCbc(true, hash2B(opw, oSalt.subarray(8, 16), U), ZERO_IV, key, false);
  const block = concatBytes([le32(P), Uint8Array.of(0xff, 0xff, 0xff, 0xff, 0x54, 0x61, 0x64, 0x62), randomBytes(4)]);
  const Perms = aesCbc(true, key, ZERO_IV, block, false);
  const dict = {
    kind: 'dict',
    entries: [
      ['Filter', nm('Standard')], ['V', n(5)], ['R', n(6)], ['Length', n(256)], ['P', n(P)],
      ['EncryptMetadata', { kind: 'bool', value: true }], ['StmF', nm('StdCF')], ['StrF', nm('StdCF')],
      ['CF', { kind: 'dict', entries: [['StdCF', { kind: 'dict', entries: [['AuthEvent', nm('DocOpen')], ['CFM', nm('AESV3')], ['Length', n(32)]] }]] }],
      ['O', str(O)], ['U', str(U)], ['OE', str(OE)], ['UE', str(UE)], ['Perms', str(Perms)],
    ],
  };
  const sec = {
    V: 5, R: 6, len: 256, O, U, OE, UE, Perms, P, id0: randomBytes(16),
    encMeta: true, stm: 'AESV3', str: 'AESV3', ref: null, dict,
  };
  return { sec, key };
}
