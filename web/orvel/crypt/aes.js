// AES (FIPS 197) on Uint8Arrays with precomputed round tables, for the
// security handler's CBC mode. node-forge goes through binary strings and
// was most of the time a protected file took to open; this works on typed
// arrays and 32-bit words directly. Checked against node-forge and Node's
// crypto in the tests.

const ENC = [new Uint32Array(256), new Uint32Array(256), new Uint32Array(256), new Uint32Array(256), new Uint8Array(256)];
const DEC = [new Uint32Array(256), new Uint32Array(256), new Uint32Array(256), new Uint32Array(256), new Uint8Array(256)];

// The S-box and the round tables from the field arithmetic of GF(2^8).
(function precompute() {
  const sbox = ENC[4];
  const inv = DEC[4];
  const d = new Array(256);
  const th = new Array(256);
  for (let i = 0; i < 256; i++) th[(d[i] = (i << 1) ^ ((i >> 7) * 283)) ^ i] = i;
  for (let x = 0, xInv = 0; !sbox[x]; x ^= d[x] || 1, xInv = th[xInv] || 1) {
    let s = xInv ^ (xInv << 1) ^ (xInv << 2) ^ (xInv << 3) ^ (xInv << 4);
    s = (s >> 8) ^ (s & 255) ^ 99;
    sbox[x] = s;
    inv[s] = x;
    const x2 = d[x];
    const x4 = d[x2];
    const x8 = d[x4];
    let tDec = (x8 * 0x1010101) ^ (x4 * 0x10001) ^ (x2 * 0x101) ^ (x * 0x1010100);
    let tEnc = (d[s] * 0x101) ^ (s * 0x1010100);
    for (let i = 0; i < 4; i++) {
      ENC[i][x] = tEnc = (tEnc << 24) ^ (tEnc >>> 8);
      DEC[i][s] = tDec = (tDec << 24) ^ (tDec >>> 8);
    }
  }
}());

// Round keys for encrypting and decrypting with a 16-, 24- or 32-byte key.
export function expandKey(keyBytes) {
  const n = keyBytes.length / 4;
  if (n !== 4 && n !== 6 && n !== 8) throw new Error('AES key of ' + keyBytes.length + ' bytes');
  const sbox = ENC[4];
  const enc = new Uint32Array(4 * n + 28);
  for (let i = 0; i < n; i++) {
    enc[i] = (keyBytes[4 * i] << 24) | (keyBytes[4 * i + 1] << 16) | (keyBytes[4 * i + 2] << 8) | keyBytes[4 * i + 3];
  }
  let rcon = 1;
  for (let i = n; i < enc.length; i++) {
    let t = enc[i - 1];
    if (i % n === 0 || (n === 8 && i % n === 4)) {
      t = (sbox[t >>> 24] << 24) ^ (sbox[(t >> 16) & 255] << 16) ^ (sbox[(t >> 8) & 255] << 8) ^ sbox[t & 255];
      if (i % n === 0) {
        t = (t << 8) ^ (t >>> 24) ^ (rcon << 24);
        rcon = (rcon << 1) ^ ((rcon >> 7) * 283);
      }
    }
    enc[i] = enc[i - n] ^ t;
  }
  const dec = new Uint32Array(enc.length);
  for (let j = 0, i = enc.length; i; j++, i--) {
    const t = enc[j & 3 ? i : i - 4];
    dec[j] = i <= 4 || j < 4 ? t
      : DEC[0][sbox[t >>> 24]] ^ DEC[1][sbox[(t >> 16) & 255]] ^ DEC[2][sbox[(t >> 8) & 255]] ^ DEC[3][sbox[t & 255]];
  }
  return { enc, dec };
}

// One block (four big-endian words in `io`, replaced by the result).
// dir 0 encrypts, 1 decrypts.
function crypt(key, io, dir) {
  const table = dir ? DEC : ENC;
  const [t0, t1, t2, t3, sbox] = table;
  let a = io[0] ^ key[0];
  let b = io[dir ? 3 : 1] ^ key[1];
  let c = io[2] ^ key[2];
  let d = io[dir ? 1 : 3] ^ key[3];
  const inner = key.length / 4 - 2;
  let k = 4;
  for (let i = 0; i < inner; i++) {
    const a2 = t0[a >>> 24] ^ t1[(b >> 16) & 255] ^ t2[(c >> 8) & 255] ^ t3[d & 255] ^ key[k];
    const b2 = t0[b >>> 24] ^ t1[(c >> 16) & 255] ^ t2[(d >> 8) & 255] ^ t3[a & 255] ^ key[k + 1];
    const c2 = t0[c >>> 24] ^ t1[(d >> 16) & 255] ^ t2[(a >> 8) & 255] ^ t3[b & 255] ^ key[k + 2];
    d = t0[d >>> 24] ^ t1[(a >> 16) & 255] ^ t2[(b >> 8) & 255] ^ t3[c & 255] ^ key[k + 3];
    k += 4;
    a = a2; b = b2; c = c2;
  }
  for (let i = 0; i < 4; i++) {
    io[dir ? 3 & -i : i] = (sbox[a >>> 24] << 24) ^ (sbox[(b >> 16) & 255] << 16) ^ (sbox[(c >> 8) & 255] << 8) ^ sbox[d & 255] ^ key[k++];
    const t = a; a = b; b = c; c = d; d = t;
  }
}

const word = (b, o) => ((b[o] << 24) | (b[o + 1] << 16) | (b[o + 2] << 8) | b[o + 3]) >>> 0;
function put(b, o, w) {
  b[o] = w >>> 24; b[o + 1] = (w >>> 16) & 255; b[o + 2] = (w >>> 8) & 255; b[o + 3] = w & 255;
}

const [T0, T1, T2, T3] = ENC.slice(0, 4).map((t) => new Int32Array(t.buffer));
const SBOX = ENC[4];

// CBC encryption of m[0, 4 × count) (count a multiple of 4) under the
// round keys rk (an Int32Array: 44, 52 or 60 words), with iv[0, 16) →
// out's first count words, big-endian. One loop with the rounds written
// out and no allocation: every string and stream of a file goes through
// it, so the engine optimises it early.
function cbcEncryptWords(rk, iv, m, count, out) {
  const last = rk.length - 4;
  let c0 = (iv[0] << 24) | (iv[1] << 16) | (iv[2] << 8) | iv[3];
  let c1 = (iv[4] << 24) | (iv[5] << 16) | (iv[6] << 8) | iv[7];
  let c2 = (iv[8] << 24) | (iv[9] << 16) | (iv[10] << 8) | iv[11];
  let c3 = (iv[12] << 24) | (iv[13] << 16) | (iv[14] << 8) | iv[15];
  for (let w = 0, o = 0; w < count; w += 4, o += 16) {
    let a = ((m[o] << 24) | (m[o + 1] << 16) | (m[o + 2] << 8) | m[o + 3]) ^ c0 ^ rk[0];
    let b = ((m[o + 4] << 24) | (m[o + 5] << 16) | (m[o + 6] << 8) | m[o + 7]) ^ c1 ^ rk[1];
    let c = ((m[o + 8] << 24) | (m[o + 9] << 16) | (m[o + 10] << 8) | m[o + 11]) ^ c2 ^ rk[2];
    let d = ((m[o + 12] << 24) | (m[o + 13] << 16) | (m[o + 14] << 8) | m[o + 15]) ^ c3 ^ rk[3];
    for (let k = 4; k < last; k += 4) {
      const a2 = T0[a >>> 24] ^ T1[(b >> 16) & 255] ^ T2[(c >> 8) & 255] ^ T3[d & 255] ^ rk[k];
      const b2 = T0[b >>> 24] ^ T1[(c >> 16) & 255] ^ T2[(d >> 8) & 255] ^ T3[a & 255] ^ rk[k + 1];
      const c2 = T0[c >>> 24] ^ T1[(d >> 16) & 255] ^ T2[(a >> 8) & 255] ^ T3[b & 255] ^ rk[k + 2];
      d = T0[d >>> 24] ^ T1[(a >> 16) & 255] ^ T2[(b >> 8) & 255] ^ T3[c & 255] ^ rk[k + 3];
      a = a2; b = b2; c = c2;
    }
    c0 = (SBOX[a >>> 24] << 24) ^ (SBOX[(b >> 16) & 255] << 16) ^ (SBOX[(c >> 8) & 255] << 8) ^ SBOX[d & 255] ^ rk[last];
    c1 = (SBOX[b >>> 24] << 24) ^ (SBOX[(c >> 16) & 255] << 16) ^ (SBOX[(d >> 8) & 255] << 8) ^ SBOX[a & 255] ^ rk[last + 1];
    c2 = (SBOX[c >>> 24] << 24) ^ (SBOX[(d >> 16) & 255] << 16) ^ (SBOX[(a >> 8) & 255] << 8) ^ SBOX[b & 255] ^ rk[last + 2];
    c3 = (SBOX[d >>> 24] << 24) ^ (SBOX[(a >> 16) & 255] << 16) ^ (SBOX[(b >> 8) & 255] << 8) ^ SBOX[c & 255] ^ rk[last + 3];
    out[w] = c0; out[w + 1] = c1; out[w + 2] = c2; out[w + 3] = c3;
  }
}

// CBC over whole blocks: data.length a multiple of 16.
export function cbcEncrypt(keys, iv, data) {
  const n = data.length >> 2;
  const words = new Int32Array(n);
  cbcEncryptWords(new Int32Array(keys.enc.buffer), iv, data, n, words);
  const out = new Uint8Array(data.length);
  for (let i = 0, o = 0; i < n; i++, o += 4) {
    const v = words[i];
    out[o] = v >>> 24; out[o + 1] = (v >>> 16) & 255; out[o + 2] = (v >>> 8) & 255; out[o + 3] = v & 255;
  }
  return out;
}

export function cbcDecrypt(keys, iv, data) {
  const out = new Uint8Array(data.length);
  const io = new Int32Array(4);
  let p0 = word(iv, 0); let p1 = word(iv, 4); let p2 = word(iv, 8); let p3 = word(iv, 12);
  for (let o = 0; o < data.length; o += 16) {
    const w0 = word(data, o); const w1 = word(data, o + 4); const w2 = word(data, o + 8); const w3 = word(data, o + 12);
    io[0] = w0; io[1] = w1; io[2] = w2; io[3] = w3;
    crypt(keys.dec, io, 1);
    put(out, o, io[0] ^ p0); put(out, o + 4, io[1] ^ p1); put(out, o + 8, io[2] ^ p2); put(out, o + 12, io[3] ^ p3);
    p0 = w0; p1 = w1; p2 = w2; p3 = w3;
  }
  return out;
}
