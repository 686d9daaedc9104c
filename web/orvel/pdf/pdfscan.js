// The byte level of PDF syntax, for reading objects in place without
// building them: white space and comments, integers, object headers, and
// one object scanned for the objects it refers to and its top-level
// dictionary entries. Every loop stops at the bytes' end. No DOM.

import { LIMITS } from './limits.js';

// Joining byte arrays, for the readers and writers built on this module.
export { concatBytes as concat } from '../core/bytes.js';

export const ascii = (bytes, from, to) => {
  let s = '';
  for (let i = from; i < to && i < bytes.length; i++) s += String.fromCharCode(bytes[i]);
  return s;
};
export const isWhite = (c) => c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09 || c === 0x0c || c === 0x00;

export function skipWhite(bytes, i) {
  for (;;) {
    while (i < bytes.length && isWhite(bytes[i])) i++;
    if (bytes[i] !== 0x25) return i; // %comment
    while (i < bytes.length && bytes[i] !== 0x0a && bytes[i] !== 0x0d) i++;
  }
}

export function readInt(bytes, i) {
  let n = 0;
  let k = i;
  while (k < bytes.length && bytes[k] >= 0x30 && bytes[k] <= 0x39 && k - i < 12) n = n * 10 + bytes[k++] - 0x30;
  if (k === i) throw new Error('number expected at ' + i);
  return [n, k];
}

export function matchWord(bytes, i, word) {
  for (let k = 0; k < word.length; k++) if (bytes[i + k] !== word.charCodeAt(k)) return false;
  return true;
}

// "n g obj" at i → [n, g, offset after "obj"].
export function objectHeader(bytes, i) {
  let p = skipWhite(bytes, i);
  let n; let g;
  [n, p] = readInt(bytes, p);
  p = skipWhite(bytes, p);
  [g, p] = readInt(bytes, p);
  p = skipWhite(bytes, p);
  if (!matchWord(bytes, p, 'obj')) throw new Error('object header expected at ' + i);
  return [n, g, p + 3];
}

export function latin1(s) {
  const out = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) out[i] = s.charCodeAt(i) & 0xff;
  return out;
}

// Byte classes: 0 regular, 1 white space, 2 delimiter.
const CLASS = new Uint8Array(257);
for (const c of [0x20, 0x0a, 0x0d, 0x09, 0x0c, 0x00]) CLASS[c] = 1;
for (const c of '()<>[]{}/%') CLASS[c.charCodeAt(0)] = 2;
CLASS[256] = 1; // past the end
export const isRegular = (c) => CLASS[c === undefined ? 256 : c] === 0;
const isDigit = (c) => c >= 0x30 && c <= 0x39;

// The closing ")" of the literal string opened at src[i]: parentheses
// balance, a backslash escapes the byte after it. → its index, or limit
// (or past it) when the string runs on.
export function literalEnd(src, i, limit) {
  let depth = 0;
  for (; i < limit; i++) {
    const d = src[i];
    if (d === 0x5c) { i++; continue; }
    if (d === 0x28) depth++;
    else if (d === 0x29 && --depth === 0) break;
  }
  return i;
}

// The closing ">" of the hex string opened at src[i] → its index, or limit.
export function hexEnd(src, i, limit) {
  while (i < limit && src[i] !== 0x3e) i++;
  return i;
}

// Reads an integer token at i: → end, or -1 when no plain integer is there.
export function intEnd(src, i, limit) {
  let k = i;
  while (k < limit && isDigit(src[k])) k++;
  return k > i && !isRegular(src[k]) ? k : -1;
}

// One object's text scanned at byte level, without building it: the
// numbers of every object it refers to, and for a dictionary its top-level
// entries as key → [value start, value end, entry start]. → {start, end,
// refs, keys (null unless a dictionary)}. Streams: the dictionary only.
export function scanObject(src, from, limit) {
  const refs = [];
  const stack = [];
  let keys = null;
  let key = null;
  let keyAt = 0;
  let valueAt = 0;
  let i = skipWhite(src, from);
  const start = i;
  let steps = 0;
  const valueDone = (end) => {
    if (stack.length === 1 && stack[0] === 1 && key !== null) {
      keys.set(key, [valueAt, end, keyAt]);
      key = null;
    }
  };
  do {
    if (++steps > LIMITS.scanSteps) throw new Error('object too long');
    i = skipWhite(src, i);
    if (i >= limit) throw new Error('object runs past its end');
    const c = src[i];
    const t0 = i;
    if (c === 0x3c && src[i + 1] === 0x3c) { // <<
      stack.push(1);
      if (stack.length === 1) keys = new Map();
      i += 2;
      continue;
    }
    if (c === 0x3e && src[i + 1] === 0x3e) { // >>
      if (stack.pop() !== 1) throw new Error('unbalanced >>');
      i += 2;
      valueDone(i);
      continue;
    }
    if (c === 0x5b) { stack.push(2); i++; continue; } // [
    if (c === 0x5d) { // ]
      if (stack.pop() !== 2) throw new Error('unbalanced ]');
      i++;
      valueDone(i);
      continue;
    }
    if (c === 0x28) { // (literal string)
      i = literalEnd(src, i, limit) + 1;
      valueDone(i);
      continue;
    }
    if (c === 0x3c) { // <hex string>
      i = hexEnd(src, i, limit) + 1;
      valueDone(i);
      continue;
    }
    if (c === 0x2f) { // /Name
      i++;
      while (i < limit && isRegular(src[i])) i++;
      if (stack.length === 1 && stack[0] === 1 && key === null) {
        key = ascii(src, t0 + 1, i);
        keyAt = t0;
        valueAt = skipWhite(src, i);
      } else valueDone(i);
      continue;
    }
    // A number, a reference or a keyword.
    const e1 = intEnd(src, i, limit);
    if (e1 > 0) {
      const j = skipWhite(src, e1);
      const e2 = intEnd(src, j, limit);
      if (e2 > 0) {
        const r = skipWhite(src, e2);
        if (src[r] === 0x52 && !isRegular(src[r + 1])) { // R
          let n = 0;
          for (let k = i; k < e1; k++) n = n * 10 + src[k] - 0x30;
          refs.push(n);
          i = r + 1;
          valueDone(i);
          continue;
        }
      }
    }
    while (i < limit && isRegular(src[i])) i++;
    if (i === t0) throw new Error('unexpected byte ' + c);
    valueDone(i);
  } while (stack.length);
  return { start, end: i, refs, keys, isStream: false };
}
