// Raw deflate (RFC 1951) decoder with an output bound. DOM-free and
// synchronous: HWP streams are raw deflate, which the frame's
// DecompressionStream only accepts from Chromium 103 on ('deflate-raw').
//
// inflateRaw(bytes, maxOut) returns the decoded bytes; bytes after the final
// block are ignored. Damaged data, or output beyond maxOut, throws.

export class InflateError extends Error {
  constructor(message) { super(message); this.name = 'InflateError'; }
}

const LEN_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258];
const LEN_EXTRA = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];
const DIST_BASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073,
  4097, 6145, 8193, 12289, 16385, 24577];
const DIST_EXTRA = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13];
const CL_ORDER = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];

// Canonical Huffman table as a lookup of (symbol << 4 | length) indexed by
// the next `bits` input bits (LSB first, codes bit-reversed).
function buildTable(lengths, n) {
  let max = 0;
  for (let i = 0; i < n; i++) if (lengths[i] > max) max = lengths[i];
  const count = new Uint16Array(16);
  for (let i = 0; i < n; i++) count[lengths[i]]++;
  count[0] = 0;
  const nextCode = new Uint16Array(16);
  let code = 0;
  for (let b = 1; b <= 15; b++) {
    code = (code + count[b - 1]) << 1;
    nextCode[b] = code;
  }
  const bits = Math.max(1, max);
  const table = new Int32Array(1 << bits).fill(-1);
  for (let sym = 0; sym < n; sym++) {
    const len = lengths[sym];
    if (!len) continue;
    let c = nextCode[len]++;
    let rev = 0;
    for (let i = 0; i < len; i++) { rev = (rev << 1) | (c & 1); c >>= 1; }
    for (let r = rev; r < table.length; r += 1 << len) table[r] = (sym << 4) | len;
  }
  return { table, bits };
}

let FIXED = null;
function fixedTables() {
  if (FIXED) return FIXED;
  const l = new Uint8Array(288);
  for (let i = 0; i < 144; i++) l[i] = 8;
  for (let i = 144; i < 256; i++) l[i] = 9;
  for (let i = 256; i < 280; i++) l[i] = 7;
  for (let i = 280; i < 288; i++) l[i] = 8;
  const d = new Uint8Array(30).fill(5);
  FIXED = { lit: buildTable(l, 288), dist: buildTable(d, 30) };
  return FIXED;
}

/**
 * @param {Uint8Array} input raw deflate data
 * @param {number} maxOut largest output accepted
 * @returns {Uint8Array}
 */
export function inflateRaw(input, maxOut) {
  let pos = 0;
  let bitBuf = 0;
  let bitCnt = 0;
  let out = new Uint8Array(Math.min(maxOut, Math.max(1024, input.length * 4)));
  let outLen = 0;

  const need = (n) => {
    while (bitCnt < n) {
      if (pos >= input.length) throw new InflateError('compressed data ends early');
      bitBuf |= input[pos++] << bitCnt;
      bitCnt += 8;
    }
  };
  const bits = (n) => {
    if (!n) return 0;
    need(n);
    const v = bitBuf & ((1 << n) - 1);
    bitBuf >>>= n;
    bitCnt -= n;
    return v;
  };
  const decode = (t) => {
    // Fill as many bits as available (the table may be wider than the code).
    while (bitCnt < t.bits && pos < input.length) { bitBuf |= input[pos++] << bitCnt; bitCnt += 8; }
    const e = t.table[bitBuf & ((1 << t.bits) - 1)];
    if (e < 0 || (e & 15) > bitCnt) throw new InflateError('damaged compressed data (bad code)');
    bitBuf >>>= e & 15;
    bitCnt -= e & 15;
    return e >> 4;
  };
  const grow = (extra) => {
    const want = outLen + extra;
    if (want > maxOut) throw new InflateError('decompressed data larger than ' + maxOut + ' bytes');
    if (want <= out.length) return;
    const n = new Uint8Array(Math.min(maxOut, Math.max(want, out.length * 2)));
    n.set(out.subarray(0, outLen));
    out = n;
  };

  let final = 0;
  do {
    final = bits(1);
    const type = bits(2);
    if (type === 0) {
      bitBuf = 0; bitCnt = 0; // to a byte boundary
      if (pos + 4 > input.length) throw new InflateError('compressed data ends early');
      const len = input[pos] | (input[pos + 1] << 8);
      const nlen = input[pos + 2] | (input[pos + 3] << 8);
      if ((len ^ 0xffff) !== nlen) throw new InflateError('damaged compressed data (stored block length)');
      pos += 4;
      if (pos + len > input.length) throw new InflateError('compressed data ends early');
      grow(len);
      out.set(input.subarray(pos, pos + len), outLen);
      outLen += len;
      pos += len;
      continue;
    }
    let lit;
    let dist;
    if (type === 1) ({ lit, dist } = fixedTables());
    else if (type === 2) {
      const hlit = bits(5) + 257;
      const hdist = bits(5) + 1;
      const hclen = bits(4) + 4;
      const cl = new Uint8Array(19);
      for (let i = 0; i < hclen; i++) cl[CL_ORDER[i]] = bits(3);
      const clt = buildTable(cl, 19);
      const lens = new Uint8Array(hlit + hdist);
      for (let i = 0; i < hlit + hdist;) {
        const sym = decode(clt);
        if (sym < 16) lens[i++] = sym;
        else {
          let rep; let val = 0;
          if (sym === 16) {
            if (!i) throw new InflateError('damaged compressed data (repeat without a length)');
            val = lens[i - 1]; rep = 3 + bits(2);
          } else if (sym === 17) rep = 3 + bits(3);
          else rep = 11 + bits(7);
          if (i + rep > hlit + hdist) throw new InflateError('damaged compressed data (code lengths)');
          lens.fill(val, i, i + rep);
          i += rep;
        }
      }
      lit = buildTable(lens.subarray(0, hlit), hlit);
      dist = buildTable(lens.subarray(hlit), hdist);
    } else throw new InflateError('damaged compressed data (block type 3)');
    // Hot loop with the bit buffer in locals (about five times faster than
    // going through the helpers for every symbol).
    const lt = lit.table; const lmask = (1 << lit.bits) - 1; const lbits = lit.bits;
    const dt = dist.table; const dmask = (1 << dist.bits) - 1; const dbits = dist.bits;
    for (;;) {
      while (bitCnt < lbits && pos < input.length) { bitBuf |= input[pos++] << bitCnt; bitCnt += 8; }
      const e = lt[bitBuf & lmask];
      if (e < 0 || (e & 15) > bitCnt) throw new InflateError('damaged compressed data (bad code)');
      bitBuf >>>= e & 15; bitCnt -= e & 15;
      const sym = e >> 4;
      if (sym < 256) {
        if (outLen >= out.length) grow(1);
        out[outLen++] = sym;
        continue;
      }
      if (sym === 256) break;
      const li = sym - 257;
      if (li >= 29) throw new InflateError('damaged compressed data (length code)');
      const len = LEN_BASE[li] + bits(LEN_EXTRA[li]);
      while (bitCnt < dbits && pos < input.length) { bitBuf |= input[pos++] << bitCnt; bitCnt += 8; }
      const de = dt[bitBuf & dmask];
      if (de < 0 || (de & 15) > bitCnt) throw new InflateError('damaged compressed data (bad code)');
      bitBuf >>>= de & 15; bitCnt -= de & 15;
      const di = de >> 4;
      if (di >= 30) throw new InflateError('damaged compressed data (distance code)');
      const d = DIST_BASE[di] + bits(DIST_EXTRA[di]);
      if (d > outLen) throw new InflateError('damaged compressed data (distance too far back)');
      if (outLen + len > out.length) grow(len);
      if (d >= len) { out.copyWithin(outLen, outLen - d, outLen - d + len); outLen += len; } else {
        for (let k = 0; k < len; k++) { out[outLen] = out[outLen - d]; outLen++; }
      }
    }
  } while (!final);
  return out.slice(0, outLen);
}
