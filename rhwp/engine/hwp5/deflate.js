// Raw deflate (RFC 1951) encoder: LZ77 over a 32 KiB window with hash
// chains, one block with the fixed Huffman codes. Smaller and simpler than a
// dynamic-code encoder; the output is plain raw deflate any inflater reads.
// Synchronous and DOM-free, so saving works the same in Node and the frame.

const LEN_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258];
const LEN_EXTRA = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];
const DIST_BASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073,
  4097, 6145, 8193, 12289, 16385, 24577];
const DIST_EXTRA = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13];

const WINDOW = 32768;
const HASH_BITS = 15;
const MAX_CHAIN = 48;

const reverse = (code, len) => {
  let r = 0;
  for (let i = 0; i < len; i++) { r = (r << 1) | (code & 1); code >>= 1; }
  return r;
};

// Fixed literal/length codes, bit-reversed for LSB-first output: [code, length].
const LIT_CODE = new Uint16Array(288);
const LIT_LEN = new Uint8Array(288);
for (let s = 0; s < 288; s++) {
  let code; let len;
  if (s < 144) { code = 0x30 + s; len = 8; } else if (s < 256) { code = 0x190 + s - 144; len = 9; } else if (s < 280) { code = s - 256; len = 7; } else { code = 0xc0 + s - 280; len = 8; }
  LIT_CODE[s] = reverse(code, len);
  LIT_LEN[s] = len;
}
const LEN_SYM = new Uint16Array(259);
for (let i = 0; i < 29; i++) for (let l = LEN_BASE[i]; l < (i === 28 ? 259 : LEN_BASE[i + 1]); l++) LEN_SYM[l] = i;
LEN_SYM[258] = 28;

function distIndex(d) {
  let lo = 0; let hi = 29;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (DIST_BASE[mid] <= d) lo = mid; else hi = mid - 1;
  }
  return lo;
}

/** @param {Uint8Array} data @returns {Uint8Array} raw deflate */
export function deflateRaw(data) {
  const n = data.length;
  let out = new Uint8Array(Math.max(64, (n >> 1) + 64));
  let outLen = 0;
  let bitBuf = 0;
  let bitCnt = 0;
  const put = (value, len) => {
    bitBuf |= value << bitCnt;
    bitCnt += len;
    while (bitCnt >= 8) {
      if (outLen >= out.length) { const b = new Uint8Array(out.length * 2); b.set(out); out = b; }
      out[outLen++] = bitBuf & 0xff;
      bitBuf >>>= 8;
      bitCnt -= 8;
    }
  };
  put(1, 1); // final block
  put(1, 2); // fixed codes
  const head = new Int32Array(1 << HASH_BITS).fill(-1);
  const prev = new Int32Array(WINDOW);
  const hash = (i) => (((data[i] << 10) ^ (data[i + 1] << 5) ^ data[i + 2]) & ((1 << HASH_BITS) - 1));
  const insert = (i) => {
    if (i + 2 >= n) return;
    const h = hash(i);
    prev[i & (WINDOW - 1)] = head[h];
    head[h] = i;
  };
  let i = 0;
  while (i < n) {
    let bestLen = 0;
    let bestDist = 0;
    if (i + 2 < n) {
      let cand = head[hash(i)];
      const limit = Math.min(258, n - i);
      for (let chain = 0; cand >= 0 && i - cand <= WINDOW && chain < MAX_CHAIN; chain++) {
        if (data[cand + bestLen] === data[i + bestLen]) {
          let l = 0;
          while (l < limit && data[cand + l] === data[i + l]) l++;
          if (l > bestLen) { bestLen = l; bestDist = i - cand; if (l === limit) break; }
        }
        const p = prev[cand & (WINDOW - 1)];
        if (p >= cand) break;
        cand = p;
      }
    }
    if (bestLen >= 3) {
      const li = LEN_SYM[bestLen];
      put(LIT_CODE[257 + li], LIT_LEN[257 + li]);
      if (LEN_EXTRA[li]) put(bestLen - LEN_BASE[li], LEN_EXTRA[li]);
      const di = distIndex(bestDist);
      put(reverse(di, 5), 5);
      if (DIST_EXTRA[di]) put(bestDist - DIST_BASE[di], DIST_EXTRA[di]);
      for (let k = 0; k < bestLen; k++) insert(i + k);
      i += bestLen;
    } else {
      put(LIT_CODE[data[i]], LIT_LEN[data[i]]);
      insert(i);
      i++;
    }
  }
  put(LIT_CODE[256], LIT_LEN[256]);
  if (bitCnt) put(0, 8 - bitCnt);
  return out.slice(0, outLen);
}
