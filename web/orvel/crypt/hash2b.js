// The R6 hardened password hash (ISO 32000-2 algorithm 2.B): at least 64
// rounds of AES-128-CBC over 64 repetitions of (password + K + extra), each
// followed by the SHA-2 that the round's output picks. Opening a file tries
// up to five of these before its first page can show, so the opening path
// uses the platform's own AES and SHA-2 (WebCrypto) when the page has them:
// ~5–9 ms a hash, where the same rounds in script cost 60–110 ms until the
// engine has optimised them. New settings (Protect) are made with the
// compiled form (wasm.js): 6–7 ms for their four hashes, where WebCrypto
// took 63 ms one after another in the shell's engine (its cost is per
// call) and script 29–37 ms on a first Protect. The script form is for
// where neither can be had. No DOM.
import { sha256, sha384, sha512 } from './sha2.js';
import { expandKey, cbcEncrypt } from './aes.js';
import { wasmHash2B } from './wasm.js';

const EMPTY = new Uint8Array(0);
const DIGESTS = [sha256, sha384, sha512];
const DIGEST_NAMES = ['SHA-256', 'SHA-384', 'SHA-512'];

function firstInput(pw, salt, extra) {
  const first = new Uint8Array(pw.length + salt.length + extra.length);
  first.set(pw); first.set(salt, pw.length); first.set(extra, pw.length + salt.length);
  return first;
}

// K1 = (password, K, extra) 64 times: a whole number of AES blocks, as K
// is 32, 48 or 64 bytes long and the rest repeats 64 times.
function roundInput(pw, K, extra) {
  const one = pw.length + K.length + extra.length;
  const K1 = new Uint8Array(one * 64);
  for (let r = 0; r < 64; r++) {
    const o = r * one;
    K1.set(pw, o); K1.set(K, o + pw.length); K1.set(extra, o + pw.length + K.length);
  }
  return K1;
}

// The digest a round's output picks: the sum of its first 16 bytes mod 3.
function pick(E) {
  let sum = 0;
  for (let k = 0; k < 16; k++) sum += E[k];
  return sum % 3;
}

// The last round is the 64th or a later one whose output's last byte is
// at most (round number − 32).
const lastRound = (i, E) => i >= 63 && E[E.length - 1] <= i - 31;

// The hash: compiled (wasm.js) where it could be made, else in script.
export function hash2B(pw, salt, extra = EMPTY) {
  return wasmHash2B(pw, salt, extra) || hash2BScript(pw, salt, extra);
}

export function hash2BScript(pw, salt, extra = EMPTY) {
  let K = sha256(firstInput(pw, salt, extra));
  for (let i = 0; ; i++) {
    const K1 = roundInput(pw, K, extra);
    const E = cbcEncrypt(expandKey(K.subarray(0, 16)), K.subarray(16, 32), K1);
    K1.fill(0); // the password, 64 times
    K = DIGESTS[pick(E)](E);
    if (lastRound(i, E)) break;
  }
  return K.slice(0, 32);
}

const subtle = () => (globalThis.crypto && globalThis.crypto.subtle) || null;

// The same hash through WebCrypto. Its AES-CBC always pads, adding one
// block after the whole blocks of K1; CBC output of the blocks before it
// does not depend on that block, so it is cut off.
async function subtleHash2B(s, pw, salt, extra) {
  let K = new Uint8Array(await s.digest('SHA-256', firstInput(pw, salt, extra)));
  for (let i = 0; ; i++) {
    const K1 = roundInput(pw, K, extra);
    const key = await s.importKey('raw', K.subarray(0, 16), { name: 'AES-CBC' }, false, ['encrypt']);
    const E = new Uint8Array(await s.encrypt({ name: 'AES-CBC', iv: K.subarray(16, 32) }, key, K1), 0, K1.length);
    K = new Uint8Array(await s.digest(DIGEST_NAMES[pick(E)], E));
    if (lastRound(i, E)) break;
  }
  return K.slice(0, 32);
}

// hash2B, resolved; through WebCrypto where there is one that works.
export async function hash2BAsync(pw, salt, extra = EMPTY) {
  const s = subtle();
  if (s) {
    try {
      return await subtleHash2B(s, pw, salt, extra);
    } catch {
      // A WebCrypto without these algorithms: the script form below.
    }
  }
  return hash2B(pw, salt, extra);
}
