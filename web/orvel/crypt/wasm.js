// The security handler's compiled AES and SHA-2: src/crypt/r6hash.c as
// WebAssembly (r6wasm.js). Compiled code from the first call on, where the
// same work in script runs slowly until the engine has optimised it: the
// four R6 hashes of new settings take 6–7 ms here against 29–37 ms in
// script on a first Protect. The module is compiled while this file loads
// (asynchronously: the page may not compile a module over 4 KB on its main
// thread otherwise). Each function answers null where the module could not
// be made, and its caller does the work in script. No DOM.
import { R6_WASM } from './r6wasm.js';

let x = null;
let mem = null;
try {
  const bin = atob(R6_WASM);
  const bytes = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
  x = (await WebAssembly.instantiate(bytes)).instance.exports;
  mem = new Uint8Array(x.memory.buffer); // fixed size: the module never grows it
} catch {
  x = null;
}

// The R6 hash (hash2b.js) of a password of at most 127 bytes, an 8-byte
// salt and 0 or 48 extra bytes → 32 bytes; null otherwise.
export function wasmHash2B(pw, salt, extra) {
  if (!x || pw.length > 127 || salt.length !== 8 || (extra.length !== 0 && extra.length !== 48)) return null;
  const io = x.io();
  mem.set(pw, io);
  mem.set(salt, io + pw.length);
  mem.set(extra, io + pw.length + 8);
  x.hash2b(pw.length, extra.length);
  const out = mem.slice(io, io + 32);
  mem.fill(0, io, io + 256); // the password
  return out;
}

const CHUNK = 65536;

// AES-CBC encryption of whole blocks (data.length a multiple of 16) with a
// 16-, 24- or 32-byte key, a chunk at a time; null without the module.
export function wasmCbcEncrypt(key, iv, data) {
  if (!x || data.length % 16 || ![16, 24, 32].includes(key.length)) return null;
  const io = x.io();
  const chunk = x.chunk();
  const out = new Uint8Array(data.length);
  mem.set(iv, io + 32); // each chunk leaves its last block here for the next
  for (let at = 0; at < data.length; at += CHUNK) {
    const n = Math.min(CHUNK, data.length - at);
    mem.set(key, io);
    mem.set(data.subarray(at, at + n), chunk);
    x.cbc_encrypt(key.length, n);
    out.set(mem.subarray(chunk, chunk + n), at);
  }
  mem.fill(0, io, io + 32);
  return out;
}
