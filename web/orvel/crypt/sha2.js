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

