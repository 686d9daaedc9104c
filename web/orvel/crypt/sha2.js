// SHA-256, SHA-384 and SHA-512 (FIPS 180-4) on Uint8Arrays. The R6
// password hash runs at least 64 digests of up to 15 KB for every password
// tried; node-forge's digests go through binary strings and were most of
// that time. The round constants and initial values are worked out from
// the primes as the standard defines them (fractional parts of their cube
// and square roots), with BigInt, once. Checked against Node's crypto in
// the tests. No DOM.

const PRIMES = [];
for (let n = 2; PRIMES.length < 80; n++) if (PRIMES.every((p) => n % p)) PRIMES.push(n);

// floor(x^(1/k)) of a BigInt, by Newton's method from above.
function iroot(x, k) {
  const K = BigInt(k);
  let r = 1n << BigInt(Math.ceil(x.toString(2).length / k) + 1);
  for (;;) {
    const next = ((K - 1n) * r + x / r ** (K - 1n)) / K;
    if (next >= r) return r;
    r = next;
  }
}

// The first `bits` bits of the fractional part of the k-th root of p.
const frac = (p, k, bits) => iroot(BigInt(p) << BigInt(bits * k), k) & ((1n << BigInt(bits)) - 1n);
const hi32 = (v) => Number(v >> 32n);
const lo32 = (v) => Number(v & 0xffffffffn);

const K256 = Uint32Array.from(PRIMES.slice(0, 64), (p) => Number(frac(p, 3, 32)));
const H256 = Uint32Array.from(PRIMES.slice(0, 8), (p) => Number(frac(p, 2, 32)));
const K512 = new Uint32Array(160); // hi, lo pairs
PRIMES.forEach((p, i) => { const v = frac(p, 3, 64); K512[2 * i] = hi32(v); K512[2 * i + 1] = lo32(v); });
const initial64 = (primes) => {
  const out = new Uint32Array(16);
  primes.forEach((p, i) => { const v = frac(p, 2, 64); out[2 * i] = hi32(v); out[2 * i + 1] = lo32(v); });
  return out;
};
const H512 = initial64(PRIMES.slice(0, 8));
const H384 = initial64(PRIMES.slice(8, 16));

// The message with its 0x80 byte, zeros and big-endian bit length, as a
// whole number of blocks.
function padded(parts, block, lenBytes) {
  let n = 0;
  for (const p of parts) n += p.length;
  const total = Math.ceil((n + 1 + lenBytes) / block) * block;
  const out = new Uint8Array(total);
  let o = 0;
  for (const p of parts) { out.set(p, o); o += p.length; }
  out[n] = 0x80;
  const hi = Math.floor(n / 0x20000000);
  const lo = (n << 3) >>> 0;
  out[total - 8] = hi >>> 24; out[total - 7] = hi >>> 16; out[total - 6] = hi >>> 8; out[total - 5] = hi;
  out[total - 4] = lo >>> 24; out[total - 3] = lo >>> 16; out[total - 2] = lo >>> 8; out[total - 1] = lo;
  return out;
}

const rotr = (x, n) => (x >>> n) | (x << (32 - n));

// SHA-256 of the concatenated parts.
export function sha256(...parts) {
  const v = padded(parts, 64, 8);
  const H = H256.slice();
  const W = new Uint32Array(64);
  for (let off = 0; off < v.length; off += 64) {
    for (let t = 0, o = off; t < 16; t++, o += 4) W[t] = (v[o] << 24) | (v[o + 1] << 16) | (v[o + 2] << 8) | v[o + 3];
    for (let t = 16; t < 64; t++) {
      const a = W[t - 15];
      const b = W[t - 2];
      const s0 = rotr(a, 7) ^ rotr(a, 18) ^ (a >>> 3);
      const s1 = rotr(b, 17) ^ rotr(b, 19) ^ (b >>> 10);
      W[t] = (W[t - 16] + s0 + W[t - 7] + s1) | 0;
    }
    let a = H[0], b = H[1], c = H[2], d = H[3], e = H[4], f = H[5], g = H[6], h = H[7];
    for (let t = 0; t < 64; t++) {
      const t1 = (h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + K256[t] + W[t]) | 0;
      const t2 = ((rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c))) | 0;
      h = g; g = f; f = e; e = (d + t1) | 0; d = c; c = b; b = a; a = (t1 + t2) | 0;
    }
    H[0] += a; H[1] += b; H[2] += c; H[3] += d; H[4] += e; H[5] += f; H[6] += g; H[7] += h;
  }
  const out = new Uint8Array(32);
  const ov = new DataView(out.buffer);
  for (let i = 0; i < 8; i++) ov.setUint32(4 * i, H[i]);
  return out;
}

// The SHA-512 compression over the padded message; 64-bit words as
// (high, low) pairs of 32-bit numbers.
function sha512Blocks(v, H) {
  const W = new Uint32Array(160);
  for (let off = 0; off < v.length; off += 128) {
    for (let t = 0, o = off; t < 32; t++, o += 4) W[t] = (v[o] << 24) | (v[o + 1] << 16) | (v[o + 2] << 8) | v[o + 3];
    for (let t = 16; t < 80; t++) {
      const ah = W[2 * (t - 15)], al = W[2 * (t - 15) + 1];
      const bh = W[2 * (t - 2)], bl = W[2 * (t - 2) + 1];
      // σ0 = rotr 1 ^ rotr 8 ^ shr 7; σ1 = rotr 19 ^ rotr 61 ^ shr 6
      const s0h = ((ah >>> 1) | (al << 31)) ^ ((ah >>> 8) | (al << 24)) ^ (ah >>> 7);
      const s0l = ((al >>> 1) | (ah << 31)) ^ ((al >>> 8) | (ah << 24)) ^ ((al >>> 7) | (ah << 25));
      const s1h = ((bh >>> 19) | (bl << 13)) ^ ((bl >>> 29) | (bh << 3)) ^ (bh >>> 6);
      const s1l = ((bl >>> 19) | (bh << 13)) ^ ((bh >>> 29) | (bl << 3)) ^ ((bl >>> 6) | (bh << 26));
      const lo = W[2 * (t - 16) + 1] + (s0l >>> 0) + W[2 * (t - 7) + 1] + (s1l >>> 0);
      W[2 * t] = W[2 * (t - 16)] + s0h + W[2 * (t - 7)] + s1h + ((lo / 0x100000000) >>> 0);
      W[2 * t + 1] = lo;
    }
    let ah = H[0], al = H[1], bh = H[2], bl = H[3], ch = H[4], cl = H[5], dh = H[6], dl = H[7];
    let eh = H[8], el = H[9], fh = H[10], fl = H[11], gh = H[12], gl = H[13], hh = H[14], hl = H[15];
    for (let t = 0; t < 80; t++) {
      // Σ1(e) = rotr 14 ^ rotr 18 ^ rotr 41; Ch(e, f, g)
      const S1h = ((eh >>> 14) | (el << 18)) ^ ((eh >>> 18) | (el << 14)) ^ ((el >>> 9) | (eh << 23));
      const S1l = ((el >>> 14) | (eh << 18)) ^ ((el >>> 18) | (eh << 14)) ^ ((eh >>> 9) | (el << 23));
      const chh = (eh & fh) ^ (~eh & gh);
      const chl = (el & fl) ^ (~el & gl);
      const t1l = hl + (S1l >>> 0) + (chl >>> 0) + K512[2 * t + 1] + W[2 * t + 1];
      const t1h = hh + S1h + chh + K512[2 * t] + W[2 * t] + ((t1l / 0x100000000) >>> 0);
      // Σ0(a) = rotr 28 ^ rotr 34 ^ rotr 39; Maj(a, b, c)
      const S0h = ((ah >>> 28) | (al << 4)) ^ ((al >>> 2) | (ah << 30)) ^ ((al >>> 7) | (ah << 25));
      const S0l = ((al >>> 28) | (ah << 4)) ^ ((ah >>> 2) | (al << 30)) ^ ((ah >>> 7) | (al << 25));
      const mjh = (ah & bh) ^ (ah & ch) ^ (bh & ch);
      const mjl = (al & bl) ^ (al & cl) ^ (bl & cl);
      const t2l = (S0l >>> 0) + (mjl >>> 0);
      const t2h = S0h + mjh + ((t2l / 0x100000000) >>> 0);
      hh = gh; hl = gl; gh = fh; gl = fl; fh = eh; fl = el;
      const el2 = dl + (t1l >>> 0);
      eh = (dh + t1h + ((el2 / 0x100000000) >>> 0)) >>> 0; el = el2 >>> 0;
      dh = ch; dl = cl; ch = bh; cl = bl; bh = ah; bl = al;
      const al2 = (t1l >>> 0) + (t2l >>> 0);
      ah = (t1h + t2h + ((al2 / 0x100000000) >>> 0)) >>> 0; al = al2 >>> 0;
    }
    const add = (i, h, l) => {
      const lo = H[i + 1] + l;
      H[i] = H[i] + h + ((lo / 0x100000000) >>> 0);
      H[i + 1] = lo;
    };
    add(0, ah, al); add(2, bh, bl); add(4, ch, cl); add(6, dh, dl);
    add(8, eh, el); add(10, fh, fl); add(12, gh, gl); add(14, hh, hl);
  }
}

function sha512Of(parts, initial, words) {
  const H = initial.slice();
  sha512Blocks(padded(parts, 128, 16), H);
  const out = new Uint8Array(words * 4);
  const ov = new DataView(out.buffer);
  for (let i = 0; i < words; i++) ov.setUint32(4 * i, H[i]);
  return out;
}

// SHA-512 and SHA-384 of the concatenated parts.
export const sha512 = (...parts) => sha512Of(parts, H512, 16);
export const sha384 = (...parts) => sha512Of(parts, H384, 12);

// Word-level SHA-256 and SHA-512/384, for the R6 hash (hash2b.js), whose
// rounds make their messages as big-endian 32-bit words: buf holds the
// message in its first n words (n a multiple of 16) and room for 32 more,
// which the padding overwrites; the digest goes to out as words. Int32
// arithmetic throughout, no allocation: the hash runs these some 260 times
// for a new file's settings, mostly before the engine has optimised them.
const K256I = Int32Array.from(K256);
const K512I = Int32Array.from(K512);
const H256I = Int32Array.from(H256);
const W256 = new Int32Array(64);
const W512 = new Int32Array(160);
const H64 = new Int32Array(16);

export function sha256Words(buf, n, out) {
  buf.fill(0, n, n + 16);
  buf[n] = 0x80000000 | 0;
  buf[n + 15] = n * 32;
  const W = W256;
  const K = K256I;
  let h0 = H256I[0], h1 = H256I[1], h2 = H256I[2], h3 = H256I[3], h4 = H256I[4], h5 = H256I[5], h6 = H256I[6], h7 = H256I[7];
  for (let off = 0; off < n + 16; off += 16) {
    for (let t = 0; t < 16; t++) W[t] = buf[off + t];
    for (let t = 16; t < 64; t++) {
      const x = W[t - 15];
      const y = W[t - 2];
      const s0 = ((x >>> 7) | (x << 25)) ^ ((x >>> 18) | (x << 14)) ^ (x >>> 3);
      const s1 = ((y >>> 17) | (y << 15)) ^ ((y >>> 19) | (y << 13)) ^ (y >>> 10);
      W[t] = (W[t - 16] + s0 + W[t - 7] + s1) | 0;
    }
    let a = h0, b = h1, c = h2, d = h3, e = h4, f = h5, g = h6, h = h7;
    for (let t = 0; t < 64; t++) {
      const S1 = ((e >>> 6) | (e << 26)) ^ ((e >>> 11) | (e << 21)) ^ ((e >>> 25) | (e << 7));
      const t1 = (h + S1 + ((e & f) ^ (~e & g)) + K[t] + W[t]) | 0;
      const S0 = ((a >>> 2) | (a << 30)) ^ ((a >>> 13) | (a << 19)) ^ ((a >>> 22) | (a << 10));
      const t2 = (S0 + ((a & b) ^ (a & c) ^ (b & c))) | 0;
      h = g; g = f; f = e; e = (d + t1) | 0; d = c; c = b; b = a; a = (t1 + t2) | 0;
    }
    h0 = (h0 + a) | 0; h1 = (h1 + b) | 0; h2 = (h2 + c) | 0; h3 = (h3 + d) | 0;
    h4 = (h4 + e) | 0; h5 = (h5 + f) | 0; h6 = (h6 + g) | 0; h7 = (h7 + h) | 0;
  }
  out[0] = h0; out[1] = h1; out[2] = h2; out[3] = h3; out[4] = h4; out[5] = h5; out[6] = h6; out[7] = h7;
}

const TWO32 = 4294967296;

// SHA-512 (words: 16) or SHA-384 (words: 12) of buf's first n words.
export function sha512Words(buf, n, words, out) {
  const padTo = n + (n % 32 ? 16 : 32);
  buf.fill(0, n, padTo);
  buf[n] = 0x80000000 | 0;
  buf[padTo - 1] = n * 32;
  const W = W512;
  const K = K512I;
  const H = H64;
  H.set(words === 12 ? H384 : H512);
  for (let off = 0; off < padTo; off += 32) {
    for (let t = 0; t < 32; t++) W[t] = buf[off + t];
    for (let t = 32; t < 160; t += 2) {
      const xh = W[t - 30], xl = W[t - 29];
      const yh = W[t - 4], yl = W[t - 3];
      const s0h = ((xh >>> 1) | (xl << 31)) ^ ((xh >>> 8) | (xl << 24)) ^ (xh >>> 7);
      const s0l = ((xl >>> 1) | (xh << 31)) ^ ((xl >>> 8) | (xh << 24)) ^ ((xl >>> 7) | (xh << 25));
      const s1h = ((yh >>> 19) | (yl << 13)) ^ ((yl >>> 29) | (yh << 3)) ^ (yh >>> 6);
      const s1l = ((yl >>> 19) | (yh << 13)) ^ ((yh >>> 29) | (yl << 3)) ^ ((yl >>> 6) | (yh << 26));
      const lo = (W[t - 31] >>> 0) + (s0l >>> 0) + (W[t - 13] >>> 0) + (s1l >>> 0);
      W[t] = (W[t - 32] + s0h + W[t - 14] + s1h + ((lo / TWO32) | 0)) | 0;
      W[t + 1] = lo | 0;
    }
    let ah = H[0], al = H[1], bh = H[2], bl = H[3], ch = H[4], cl = H[5], dh = H[6], dl = H[7];
    let eh = H[8], el = H[9], fh = H[10], fl = H[11], gh = H[12], gl = H[13], hh = H[14], hl = H[15];
    for (let t = 0; t < 160; t += 2) {
      const S1h = ((eh >>> 14) | (el << 18)) ^ ((eh >>> 18) | (el << 14)) ^ ((el >>> 9) | (eh << 23));
      const S1l = ((el >>> 14) | (eh << 18)) ^ ((el >>> 18) | (eh << 14)) ^ ((eh >>> 9) | (el << 23));
      const chh = (eh & fh) ^ (~eh & gh);
      const chl = (el & fl) ^ (~el & gl);
      const t1l = (hl >>> 0) + (S1l >>> 0) + (chl >>> 0) + (K[t + 1] >>> 0) + (W[t + 1] >>> 0);
      const t1h = (hh + S1h + chh + K[t] + W[t] + ((t1l / TWO32) | 0)) | 0;
      const S0h = ((ah >>> 28) | (al << 4)) ^ ((al >>> 2) | (ah << 30)) ^ ((al >>> 7) | (ah << 25));
      const S0l = ((al >>> 28) | (ah << 4)) ^ ((ah >>> 2) | (al << 30)) ^ ((ah >>> 7) | (al << 25));
      const t2l = (S0l >>> 0) + (((al & bl) ^ (al & cl) ^ (bl & cl)) >>> 0);
      const t2h = (S0h + ((ah & bh) ^ (ah & ch) ^ (bh & ch)) + ((t2l / TWO32) | 0)) | 0;
      hh = gh; hl = gl; gh = fh; gl = fl; fh = eh; fl = el;
      const e2 = (dl >>> 0) + (t1l >>> 0);
      eh = (dh + t1h + ((e2 / TWO32) | 0)) | 0; el = e2 | 0;
      dh = ch; dl = cl; ch = bh; cl = bl; bh = ah; bl = al;
      const a2 = (t1l >>> 0) + (t2l >>> 0);
      ah = (t1h + t2h + ((a2 / TWO32) | 0)) | 0; al = a2 | 0;
    }
    const fold = (i, h, l) => {
      const lo = (H[i + 1] >>> 0) + (l >>> 0);
      H[i] = (H[i] + h + ((lo / TWO32) | 0)) | 0;
      H[i + 1] = lo | 0;
    };
    fold(0, ah, al); fold(2, bh, bl); fold(4, ch, cl); fold(6, dh, dl);
    fold(8, eh, el); fold(10, fh, fl); fold(12, gh, gl); fold(14, hh, hl);
  }
  for (let i = 0; i < words; i++) out[i] = H[i];
}
