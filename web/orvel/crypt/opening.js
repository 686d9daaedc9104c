// Turning the bytes of a PDF as read into bytes the page can edit: a
// password-protected file is decrypted after the empty password or the
// one the user types opens it. The prompt is passed in, so this needs no
// DOM.
import { loadForge } from './forge.js';
import { libraryNeeded } from './ciphers.js';
import { parseDeferring, finishDecrypt } from './decrypt.js';
import { readSecurity, permsFromP, restrictive, PERM_TEXT } from './security.js';
import { authenticate, effectiveP } from './keys.js';
import { pdfjsView, trailerOf } from './view.js';
import { quickSecurity, sameSecurity } from './quick.js';
import { PDFRef } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { cancelled } from '../core/cancel.js';

const ENCRYPT = [0x2f, 0x45, 0x6e, 0x63, 0x72, 0x79, 0x70, 0x74]; // "/Encrypt"

// Whether "/Encrypt" occurs in the bytes. An encrypted file names it in
// its trailer or cross-reference stream dictionary, both written as plain
// text; a plain file is spared the full parse when it has none.
export function mentionsEncrypt(bytes) {
  for (let i = bytes.indexOf(0x2f); i !== -1 && i + 8 <= bytes.length; i = bytes.indexOf(0x2f, i + 1)) {
    let k = 1;
    while (k < 8 && bytes[i + k] === ENCRYPT[k]) k++;
    if (k === 8) return true;
  }
  return false;
}

// The permission record in force for a match, with /Perms checked.
function permsFor(sec, match) {
  return permsFromP(effectiveP(sec, match.key), sec.R);
}

// The security record of a full parse. The parser keeps the trailer it
// read last, which in a linearized file (and some updated ones) does not
// name /Encrypt; the newest trailer, read through the cross-reference
// chain, then says which object it is.
function securityOf(parsed, bytes) {
  const sec = readSecurity(parsed.ctx);
  if (sec || parsed.ctx.trailerInfo.Encrypt) return sec;
  const quick = quickSecurity(bytes);
  if (!quick || !(quick.sec.ref instanceof PDFRef)) return null;
  parsed.ctx.trailerInfo.Encrypt = quick.sec.ref;
  return readSecurity(parsed.ctx);
}

// The file's protection and the password that opens it: null for a plain
// file or one the writer cannot parse (the renderer then says what is
// wrong), else {parsed, trailer, sec, match}; parsed is null when only the
// security dictionary was read (opts.later, from R5 on). Asks as
// openableBytes describes.
async function unlock(bytes, name, opts) {
  if (!mentionsEncrypt(bytes)) return null;
  // An AES-256 file to be shown before its plain copy needs only its
  // security dictionary now; the whole file is parsed behind.
  const quick = opts.later ? quickSecurity(bytes) : null;
  if (quick && quick.sec.R >= 5) return askUntilMatched(quick.sec, name, opts, { parsed: null, trailer: quick.trailer });
  let parsed;
  try { parsed = await parseDeferring(bytes); } catch { return null; }
  const sec = securityOf(parsed, bytes);
  if (!sec) return null;
  if (sec.unsupported) throw new Error(name + ' is protected with ' + sec.unsupported + " security (certificate-based), which Orvel can't open");
  // MD5 and RC4 (before R5) come from the crypto library; from R5 on the
  // hashes and AES are the handler's own, and the library (for encrypting
  // on save) is not loaded in the way of the first paint.
  if (sec.R < 5) await loadForge();
  return askUntilMatched(sec, name, opts, { parsed, trailer: trailerOf(parsed.ctx) });
}

// The password prompts: the empty password first, then as long as nothing
// (or not enough) matched. → {...found, sec, match}.
async function askUntilMatched(sec, name, opts, found) {
  const need = opts.need || null;
  const lacksNeed = (m) => !!need && !m.owner && permsFor(sec, m)[need] === false;
  let match = await authenticate(sec, '');
  let wrong = false;
  while (!match || lacksNeed(match)) {
    const [title, message] = !match
      ? ['Password required', [{ bold: name }, ' is protected. Enter its password to open it.']]
      : ['Owner password needed', [name + " doesn't allow " + PERM_TEXT[need] + '. Enter its owner password to use its pages.']];
    const typed = opts.ask ? await opts.ask(title, message, wrong) : null;
    if (typed === null || typed === undefined) throw cancelled();
    const m = await authenticate(sec, typed);
    if (!m || (match && !m.owner)) {
      wrong = true;
    } else {
      match = m;
      wrong = false;
    }
  }
  return { ...found, sec, match };
}

// bytes, file name → {bytes, crypt, perms}: crypt is null for a plain file,
// else {sec, key, owner}; perms is null when the owner password was given
// or nothing is restricted. opts.ask(title, message, wrong) → the typed
// password or null (message: text pieces, {bold} for the file name);
// opts.need: a permission the caller requires ("assemble" for inserting
// pages), which only the owner password can grant when the file lacks it.
// Rejects with cancelled() (core/cancel.js) when the user gives up, and with a message for a
// handler other than the password one.
//
// opts.later: the caller can show the file before its plain copy exists.
// For an AES-256 file the answer is then {bytes (as read), open (pdf.js
// options that show them without a password), crypt, perms, later}, with
// the protection decided and the password prompts done; later() → a
// promise of the plain bytes (call it once). Files before R5 answer as
// without the option.
export async function openableBytes(bytes, name, opts = {}) {
  const u = await unlock(bytes, name, opts);
  if (!u) return { bytes, crypt: null, perms: null };
  const { sec, match } = u;
  let { parsed } = u;
  const crypt = { sec, key: match.key, owner: match.owner };
  const perms = match.owner ? null : restrictive(permsFor(sec, match));
  const decrypt = async () => {
    if (!parsed) {
      parsed = await parseDeferring(bytes);
      const full = securityOf(parsed, bytes);
      if (!full || full.unsupported || !sameSecurity(full, sec)) throw new Error('its security dictionary reads differently in a full parse');
    }
    return finishDecrypt(parsed, sec, match.key);
  };
  const open = opts.later ? pdfjsView(bytes, u.trailer, sec, match.key) : null;
  if (open) {
    const later = () => {
      if (libraryNeeded(sec.R)) loadForge().catch(() => {}); // for writing the file again
      return decrypt();
    };
    return { bytes, open, crypt, perms, later };
  }
  return { bytes: await decrypt(), crypt, perms };
}
