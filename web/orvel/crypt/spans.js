// The strings of one object's text, found at byte level without building
// the object, for encrypting a file as the bytes it is: each string is
// replaced where it stands and everything around it is copied. Mirrors
// what cryptObject (objects.js) encrypts in a parsed object: every string
// at any depth, except the /Contents of a signature dictionary (/Type /Sig
// or a /ByteRange entry). Throws on anything it does not follow (and past
// MAX_DEPTH, where cryptObject stops): the caller then parses the file
// whole. No DOM.
import { skipWhite, ascii, isRegular as regular, intEnd, literalEnd, hexEnd } from '../pdf/pdfscan.js';

const MAX_DEPTH = 64;

// The names the scan looks for, as bytes.
const CONTENTS = 1;
const BYTE_RANGE = 2;
const TYPE = 3;
const SIG = 4;
const WORDS = [null, 'Contents', 'ByteRange', 'Type', 'Sig'].map((w) => w && Uint8Array.from(w, (c) => c.charCodeAt(0)));

// Which of WORDS the name src[from, to) (without its slash) is, or 0.
// Names are compared as bytes; one with #xx escapes is decoded first.
function nameAt(src, from, to) {
  let escaped = false;
  for (let i = from; i < to; i++) if (src[i] === 0x23) escaped = true;
  let b = src.subarray(from, to);
  if (escaped) {
    const s = ascii(src, from, to).replace(/#([0-9a-fA-F]{2})/g, (_, h) => String.fromCharCode(parseInt(h, 16)));
    b = Uint8Array.from(s, (c) => c.charCodeAt(0));
  }
  for (let w = 1; w < WORDS.length; w++) {
    const word = WORDS[w];
    if (word.length !== b.length) continue;
    let k = 0;
    while (k < b.length && b[k] === word[k]) k++;
    if (k === b.length) return w;
  }
  return 0;
}

// src[from, to): one object's value (a stream's dictionary) → the strings
// to encrypt, in order, as {from, to, hex}: the whole token, delimiters
// included; hex: a <hex string> (else a literal one).
export function stringSpans(src, from, to) {
  const spans = [];
  // Open containers: {dict, key (the entry whose value comes next: one of
  // WORDS, 0 for any other, null for none), sig, cFrom/cTo (the spans of
  // its /Contents value)}.
  const frames = [];
  const top = () => frames[frames.length - 1];
  const valueDone = () => {
    const f = top();
    if (!f || !f.dict || f.key === null) return;
    if (f.key === CONTENTS) f.cTo = spans.length;
    f.key = null;
  };
  let i = from;
  do {
    i = skipWhite(src, i);
    if (i >= to) throw new Error('object runs past its end');
    const c = src[i];
    const f = top();
    if (f && f.dict && f.key === null) {
      // A key or the end of the dictionary.
      if (c === 0x3e && src[i + 1] === 0x3e) {
        frames.pop();
        if (f.sig && f.cFrom !== undefined) spans.splice(f.cFrom, (f.cTo ?? spans.length) - f.cFrom);
        i += 2;
        valueDone();
        continue;
      }
      if (c !== 0x2f) throw new Error('dictionary key expected at ' + i);
      const s = ++i;
      while (i < to && regular(src[i])) i++;
      f.key = nameAt(src, s, i);
      if (f.key === BYTE_RANGE) f.sig = true;
      if (f.key === CONTENTS) { f.cFrom = spans.length; f.cTo = undefined; }
      continue;
    }
    if (c === 0x3c && src[i + 1] === 0x3c) { // <<
      if (frames.length >= MAX_DEPTH) throw new Error('nested too deeply');
      frames.push({ dict: true, key: null, sig: false });
      i += 2;
      continue;
    }
    if (c === 0x5b) { // [
      if (frames.length >= MAX_DEPTH) throw new Error('nested too deeply');
      frames.push({ dict: false });
      i++;
      continue;
    }
    if (c === 0x5d) { // ]
      if (!f || f.dict) throw new Error('unbalanced ]');
      frames.pop();
      i++;
      valueDone();
      continue;
    }
    if (c === 0x28) { // (literal string)
      const end = literalEnd(src, i, to);
      if (end >= to) throw new Error('unbalanced (');
      spans.push({ from: i, to: end + 1, hex: false });
      i = end + 1;
      valueDone();
      continue;
    }
    if (c === 0x3c) { // <hex string>
      const end = hexEnd(src, i, to);
      if (end >= to) throw new Error('unclosed <');
      spans.push({ from: i, to: end + 1, hex: true });
      i = end + 1;
      valueDone();
      continue;
    }
    if (c === 0x2f) { // a name as a value
      const s = ++i;
      while (i < to && regular(src[i])) i++;
      if (f && f.dict && f.key === TYPE && nameAt(src, s, i) === SIG) f.sig = true;
      valueDone();
      continue;
    }
    // A reference (n g R), a number or a keyword.
    const e1 = intEnd(src, i, to);
    if (e1 > 0) {
      const e2 = intEnd(src, skipWhite(src, e1), to);
      if (e2 > 0) {
        const r = skipWhite(src, e2);
        if (src[r] === 0x52 && !regular(src[r + 1])) {
          i = r + 1;
          valueDone();
          continue;
        }
      }
    }
    const s = i;
    while (i < to && regular(src[i])) i++;
    if (i === s) throw new Error('unexpected byte ' + c + ' at ' + i);
    valueDone();
  } while (frames.length);
  return spans;
}
