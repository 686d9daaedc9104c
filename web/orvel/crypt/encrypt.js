// Encrypting plain PDF bytes under a security record and file key (the
// opened file's own, or new AES-256 settings), and making those new
// settings. No DOM.
import { PDFDict, PDFArray, PDFName, PDFNumber, PDFBool, PDFNull, PDFHexString, PDFRef } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { parseRaw, writePlainly } from './decrypt.js';
import { cryptObject, cryptBytes } from './objects.js';
import { aesCbc, randomBytes, libraryNeeded } from './ciphers.js';
import { le32, toHex } from './bytes.js';
import { concatBytes } from '../core/bytes.js';
import { r6Password } from './keys.js';
import { hash2B } from './hash2b.js';
import { stringBytes, literalBytes, hexBytes } from './security.js';
import { loadForge } from './forge.js';
import { openRaw } from '../pdf/rawpdf.js';
import { XrefWriter } from '../pdf/xref-write.js';
import { latin1, skipWhite, matchWord, ascii } from '../pdf/pdfscan.js';
import { stringSpans } from './spans.js';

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

// The file identifier to write, given the file's own (a PDFArray or
// undefined): R2-R4 keys depend on its first element, so that one is the
// record's; R5/R6 files keep theirs.
function newId(ctx, sec, old) {
  const first = sec.id0 && sec.id0.length ? sec.id0 : randomBytes(16);
  const hex = () => PDFHexString.of(toHex(first));
  if (!(old instanceof PDFArray) || old.size() === 0) return ctx.obj([hex(), hex()]);
  if (sec.R >= 5) return old;
  const second = old.size() > 1 && stringBytes(old.get(1)) ? old.get(1) : hex();
  return ctx.obj([hex(), second]);
}

// plain bytes → the same document encrypted, written without object
// streams so that each object is encrypted on its own. AES strings and
// streams get fresh IVs, so two writes of one document differ. The file
// is encrypted as the bytes it is where the core's raw reader follows it
// (encryptRaw); otherwise parsed whole by pdf-lib and written again.
export async function encryptPdf(bytes, sec, key) {
  if (libraryNeeded(sec.R)) await loadForge();
  const quick = await encryptRaw(bytes, sec, key);
  if (quick) return quick;
  const ctx = await parseRaw(bytes);
  if (ctx.trailerInfo.Encrypt) throw new Error('already encrypted');
  ctx.trailerInfo.ID = newId(ctx, sec, ctx.lookup(ctx.trailerInfo.ID));
  for (const [ref, obj] of ctx.enumerateIndirectObjects()) {
    const out = cryptObject(true, sec, key, ref, obj);
    if (out !== obj) ctx.assign(ref, out);
  }
  ctx.trailerInfo.Encrypt = ctx.register(build(ctx, sec.dict));
  return writePlainly(ctx);
}

const N = (k) => PDFName.of(k);
const END_OBJ = latin1('\nendobj\n');
const STREAM = latin1('\nstream\n');
const END_STREAM = latin1('\nendstream\nendobj\n');

// Whether src[from, to) may hold a string: a "(" or a "<" that does not
// open a dictionary, read from the left as a parser pairs "<<". Most
// objects have none and need no closer look.
function mayHoldStrings(src, from, to) {
  for (let i = from; i < to; i++) {
    const c = src[i];
    if (c === 0x28) return true;
    if (c === 0x3c) {
      if (src[i + 1] !== 0x3c) return true;
      i++;
    }
  }
  return false;
}

// Object n's text src[from, to) with its strings encrypted (and, for a
// stream, its /Length value as `length`) → the pieces to write.
function encryptedText(sec, key, ref, src, from, to, length) {
  const spans = mayHoldStrings(src, from, to) ? stringSpans(src, from, to) : [];
  const edits = spans.map((s) => {
    const text = ascii(src, s.from + 1, s.to - 1);
    const plain = s.hex ? hexBytes(text) : literalBytes(text);
    return [s.from, s.to, '<' + toHex(cryptBytes(true, sec, key, sec.str, ref, plain)) + '>'];
  });
  if (length) edits.push(length);
  edits.sort((x, y) => x[0] - y[0]);
  const parts = [];
  let at = from;
  for (const [a, b, text] of edits) {
    parts.push(src.subarray(at, a), latin1(text));
    at = b;
  }
  parts.push(src.subarray(at, to));
  return parts;
}

// The stream data of a stream object on its own, scanned (see RawPdf.scan).
function streamData(raw, sc) {
  let q = skipWhite(sc.src, sc.end);
  if (!matchWord(sc.src, q, 'stream')) throw new Error('stream expected');
  q += 6;
  if (sc.src[q] === 0x0d) q++;
  if (sc.src[q] === 0x0a) q++;
  return sc.src.subarray(q, q + raw.intValue(sc, 'Length'));
}

// The same as encryptPdf through the raw reader: every object the
// cross-reference names is written once, the newest revision of it, with
// the bytes it already has except its strings (encrypted where they stand)
// and a stream's data and /Length. Objects from object streams come out on
// their own; object and cross-reference streams are left behind, as a
// parse leaves them. → the bytes, or null for a file this does not follow
// (a table it cannot read, an object it cannot scan, a reference to an
// object the table does not name).
async function encryptRaw(bytes, sec, key) {
  let raw;
  try { raw = await openRaw(bytes); } catch { return null; }
  const t = raw.trailer;
  if (t.get(N('Encrypt'))) throw new Error('already encrypted');
  const root = t.get(N('Root'));
  const info = t.get(N('Info'));
  const id = t.get(N('ID'));
  if (!(root instanceof PDFRef) || (info !== undefined && !(info instanceof PDFRef)) || id instanceof PDFRef) return null;
  if (!raw.entry(root.objectNumber) || (info && !raw.entry(info.objectNumber))) return null;
  try {
    const w = XrefWriter.file(raw.bytes);
    let top = 0;
    const nums = [...raw.xref.keys()].filter((n) => raw.entry(n)).sort((x, y) => x - y);
    for (const n of nums) {
      if (raw.entry(n).type === 2) {
        // In an object stream: its text runs to the next object's (only
        // white space between them), as RawPdf.pieceOf copies it.
        const pl = raw.place(n);
        const ref = { objectNumber: n, generationNumber: 0 };
        top = Math.max(top, n);
        w.starts(n, 0).text(n + ' 0 obj\n');
        for (const p of encryptedText(sec, key, ref, pl.src, pl.from, pl.to)) w.bytes(p);
        w.bytes(END_OBJ);
        continue;
      }
      const sc = raw.scan(n);
      if (!sc) continue;
      // An object the table does not name may still be in the file, where
      // a whole parse finds it.
      for (const r of sc.refs) if (!raw.entry(r)) throw new Error('no entry for ' + r);
      const type = sc.isStream ? (raw.valueText(sc, 'Type') || '').trim() : '';
      if (type === '/ObjStm' || type === '/XRef') continue;
      const gen = raw.entry(n).gen;
      const ref = { objectNumber: n, generationNumber: gen };
      top = Math.max(top, n);
      w.starts(n, gen).text(n + ' ' + gen + ' obj\n');
      if (!sc.isStream) {
        for (const p of encryptedText(sec, key, ref, sc.src, sc.start, sc.end)) w.bytes(p);
        w.bytes(END_OBJ);
        continue;
      }
      const filter = (raw.valueText(sc, 'Filter') || '').trim();
      const crypted = filter === '/Crypt' || /^\[\s*\/Crypt(?![^\s()<>[\]{}/%])/.test(filter);
      const data = streamData(raw, sc);
      const out = (type === '/Metadata' && !sec.encMeta) || crypted ? data : cryptBytes(true, sec, key, sec.stm, ref, data);
      const span = sc.keys.get('Length');
      for (const p of encryptedText(sec, key, ref, sc.src, sc.start, sc.end, [span[0], span[1], String(out.length)])) w.bytes(p);
      w.bytes(STREAM).bytes(out).bytes(END_STREAM);
    }
    const enc = top + 1;
    w.object(enc, 0, build(raw.ctx, sec.dict).toString());
    const trailer = { Root: root, Encrypt: enc + ' 0 R', Info: info, ID: newId(raw.ctx, sec, id) };
    return w.end({ trailer });
  } catch {
    return null;
  }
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
