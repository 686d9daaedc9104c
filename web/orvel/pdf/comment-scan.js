// A quick look at PDF bytes that spares a large file a full parse when it
// cannot hold comments to take: every /Annots key, in the open and inside
// object streams, is an empty array (or there is none). Anything the look
// cannot read for sure (another filter, a damaged or encrypted stream)
// counts as "may hold comments", and the full parse decides.
import { inflate } from './inflate.js';

const enc = (s) => [...s].map((c) => c.charCodeAt(0));
const ANNOTS = enc('/Annots');
const OBJSTM = enc('/ObjStm');
const STREAM = enc('stream');
const ENDSTREAM = enc('endstream');
const OBJ = enc(' obj');
const FLATE = enc('/FlateDecode');
const FILTER = enc('/Filter');
const PARMS = enc('/DecodeParms');
const LENGTH = enc('/Length');

// Object streams inflate to at most this much in all; past it the parser decides.
const MAX_INFLATED = 256 * 1024 * 1024;
const PARALLEL = 8;
// How far back from "/ObjStm" its object may start.
const MAX_DICT = 4096;

export function indexOfBytes(bytes, pat, from, to = bytes.length) {
  const first = pat[0];
  for (let i = bytes.indexOf(first, from); i >= 0 && i <= to - pat.length; i = bytes.indexOf(first, i + 1)) {
    let k = 1;
    while (k < pat.length && bytes[i + k] === pat[k]) k++;
    if (k === pat.length) return i;
  }
  return -1;
}

function lastIndexOfBytes(bytes, pat, before, limit) {
  for (let i = Math.min(before, bytes.length) - pat.length; i >= limit; i--) {
    let k = 0;
    while (k < pat.length && bytes[i + k] === pat[k]) k++;
    if (k === pat.length) return i;
  }
  return -1;
}

const isSpace = (b) => b === 0x20 || b === 0x0a || b === 0x0d || b === 0x09 || b === 0x0c || b === 0x00;

// The value after position j is not a plain empty array.
function notEmptyArray(bytes, j) {
  while (j < bytes.length && isSpace(bytes[j])) j++;
  if (bytes[j] !== 0x5b) return true;  // a reference or anything but "["
  j++;
  while (j < bytes.length && isSpace(bytes[j])) j++;
  return bytes[j] !== 0x5d;  // not "[]"
}

// Some /Annots key of these bytes is not a plain empty array.
function annotsNotEmpty(bytes) {
  for (let i = indexOfBytes(bytes, ANNOTS, 0); i >= 0; i = indexOfBytes(bytes, ANNOTS, i + ANNOTS.length)) {
    if (notEmptyArray(bytes, i + ANNOTS.length)) return true;
  }
  return false;
}

const at = (bytes, i, pat) => {
  let k = 1;
  while (k < pat.length && bytes[i + k] === pat[k]) k++;
  return k === pat.length;
};

// A large file's bytes are looked at this much at a time, the thread given
// back in between: pdf.js reads such a file in ranges that this thread
// answers, and a scan in one go held its open up.
const SLICE = 8 * 1024 * 1024;
// A task of its own, without the delay the browser adds to nested timers.
const nextTask = () => new Promise((ok) => {
  const ch = new MessageChannel();
  ch.port1.onmessage = () => {
    ch.port1.close();
    ok();
  };
  ch.port2.postMessage(0);
});

// One pass over every "/" of the bytes: whether some /Annots key is not a
// plain empty array (the pass stops there), and where "/ObjStm" occurs.
async function scanKeys(bytes) {
  const objStms = [];
  let pause = SLICE;
  for (let i = bytes.indexOf(0x2f); i >= 0; i = bytes.indexOf(0x2f, i + 1)) {
    if (i >= pause) {
      await nextTask();
      pause = i + SLICE;
    }
    if (at(bytes, i, ANNOTS)) {
      if (notEmptyArray(bytes, i + ANNOTS.length)) return { annots: true, objStms };
    } else if (at(bytes, i, OBJSTM)) {
      objStms.push(i);
    }
  }
  return { annots: false, objStms };
}

// True unless the bytes plainly hold no comments: no object streams, and
// every /Annots key an empty array. Scans bytes; no text copy of the file
// is made.
export function mayHoldComments(bytes) {
  return indexOfBytes(bytes, OBJSTM, 0) >= 0 || annotsNotEmpty(bytes);
}

// The stream's bytes inflated, or null past the budget.
async function inflateWithin(data, budget) {
  try {
    return await inflate(data, budget);
  } catch (e) {
    if (e.tooLarge) return null;
    throw e;
  }
}

// The packed bytes of the object stream whose dictionary names /ObjStm at
// `at`, or null when they cannot be found for sure.
function objStmData(bytes, at) {
  const start = lastIndexOfBytes(bytes, OBJ, at, Math.max(0, at - MAX_DICT));
  const s = indexOfBytes(bytes, STREAM, at, Math.min(bytes.length, at + MAX_DICT));
  if (start < 0 || s < 0) return null;
  const dict = bytes.subarray(start, s);
  if (indexOfBytes(dict, PARMS, 0) >= 0) return null;
  const flate = indexOfBytes(dict, FLATE, 0) >= 0;
  if (!flate && indexOfBytes(dict, FILTER, 0) >= 0) return null;
  let d = s + STREAM.length;
  if (bytes[d] === 0x0d) d++;
  if (bytes[d] === 0x0a) d++;
  const len = directLength(dict);
  if (len !== null) return d + len <= bytes.length ? { data: bytes.subarray(d, d + len), flate } : null;
  // An indirect length: up to "endstream" less its end-of-line marker.
  let e = indexOfBytes(bytes, ENDSTREAM, d);
  if (e < 0) return null;
  if (bytes[e - 1] === 0x0a) e--;
  if (bytes[e - 1] === 0x0d) e--;
  return { data: bytes.subarray(d, e), flate };
}

// The stream's /Length when the dictionary gives it as a number; null when
// it is a reference (or missing).
function directLength(dict) {
  const i = indexOfBytes(dict, LENGTH, 0);
  if (i < 0) return null;
  let j = i + LENGTH.length;
  while (j < dict.length && isSpace(dict[j])) j++;
  let n = 0;
  let digits = 0;
  while (j < dict.length && dict[j] >= 0x30 && dict[j] <= 0x39 && digits < 12) { n = n * 10 + dict[j] - 0x30; j++; digits++; }
  if (!digits) return null;
  // "12 0 R" is a reference.
  let k = j;
  while (k < dict.length && isSpace(dict[k])) k++;
  if (dict[k] >= 0x30 && dict[k] <= 0x39) {
    while (k < dict.length && dict[k] >= 0x30 && dict[k] <= 0x39) k++;
    while (k < dict.length && isSpace(dict[k])) k++;
    if (dict[k] === 0x52) return null;
  }
  return n;
}

// mayHoldComments, looking inside Flate-packed object streams as well.
// Streams inflate a few at a time (each waits on the browser's
// decompressor, not on this thread), each within its share of the limit.
export async function mayHoldCommentsDeep(bytes) {
  const keys = await scanKeys(bytes);
  if (keys.annots) return true;
  const streams = [];
  for (const i of keys.objStms) {
    const stm = objStmData(bytes, i);
    if (!stm) return true;
    streams.push(stm);
  }
  const share = Math.floor(MAX_INFLATED / PARALLEL);
  let next = 0;
  let found = false;
  const worker = async () => {
    while (!found && next < streams.length) {
      const stm = streams[next++];
      let plain;
      try {
        plain = stm.flate ? await inflateWithin(stm.data, share) : stm.data;
      } catch {
        plain = null;  // damaged or encrypted
      }
      if (!plain || annotsNotEmpty(plain)) found = true;
    }
  };
  await Promise.all(Array.from({ length: Math.min(PARALLEL, streams.length) }, worker));
  return found;
}
