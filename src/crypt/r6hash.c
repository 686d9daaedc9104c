// The security handler's AES and SHA-2 for the page, as WebAssembly
// (scripts/build-crypt-wasm.mjs builds it into web/orvel/crypt/r6wasm.js):
// the R6 password hash (ISO 32000-2 algorithm 2.B) whole, and AES-CBC
// encryption of the strings and streams of a file. Compiled code from the
// first call on: the same rounds in script ran at a fraction of their
// speed until the engine had optimised them (30-37 ms for the four hashes
// of new settings, 16 ms once optimised). No libc; all memory is static.
#include <stdint.h>

// Exports the function under the given name and keeps the linker from dropping it, as nothing in
// the C code calls it.
#define EXPORT(name) __attribute__((export_name(#name)))

// Shared with the caller: io holds the inputs and outputs of one call.
static uint8_t io[512];
// K1 of the largest round: 64 × (127-byte password, 64-byte K, 48 extra)
// with room for SHA-512 padding; then a chunk of stream data.
#define ROUND_MAX (64 * (127 + 64 + 48))
// Also takes the input of the first hash, at most 127 + 8 + 48 = 183 bytes. The 256 spare bytes
// cover the padding, which the hash functions write straight behind the data.
static uint8_t work[ROUND_MAX + 256];
#define CHUNK 65536
static uint8_t chunk[CHUNK];

// The buffers are static, so their addresses stay the same and the caller needs to ask only once.
EXPORT(io) uint8_t *io_ptr(void) { return io; }
EXPORT(chunk) uint8_t *chunk_ptr(void) { return chunk; }

// ---- AES (FIPS 197), T-table form, encryption only.
static uint32_t T0[256], T1[256], T2[256], T3[256];
static uint8_t SBOX[256];
// Set once the tables are filled; expand() checks it, so the first key pays for building them.
static int ready;

static void tables(void) {
  uint8_t d[256], th[256];
  // d[i] is i doubled in AES's field: for 0x80 the shift gives 0x100, and the XOR with 283 brings
  // it back to 0x1B. d[i] ^ i is i tripled, so th undoes a multiplication by 3: th[0x9B] = 0x80.
  for (int i = 0; i < 256; i++) th[(d[i] = (uint8_t)((i << 1) ^ ((i >> 7) * 283))) ^ i] = (uint8_t)i;
  for (int i = 0; i < 256; i++) SBOX[i] = 0;
  // After 0, x steps through the powers of 3, which reach all 255 nonzero bytes, while xInv is
  // divided by 3 each time and so stays the inverse of x. The walk ends when x is back at 1, whose
  // entry is already filled.
  for (unsigned x = 0, xInv = 0; !SBOX[x]; x ^= d[x] ? d[x] : 1, xInv = th[xInv] ? th[xInv] : 1) {
    unsigned s = xInv ^ (xInv << 1) ^ (xInv << 2) ^ (xInv << 3) ^ (xInv << 4);
    // Folding the high bits down turns the shifts above into rotations of a byte. For x = 1: s is
    // 0x1F, and 0x1F ^ 99 gives 0x7C.
    s = (s >> 8) ^ (s & 255) ^ 99;
    SBOX[x] = (uint8_t)s;
    // Packs the bytes s, s, 3s, 2s. Each rotation by 8 bits below then gives one table: T0 holds
    // 2s, s, s, 3s, for example T0[1] = 0xF87C7C84, and the others are T0 rotated further.
    uint32_t t = ((uint32_t)d[s] * 0x101) ^ (s * 0x1010100u);
    t = (t << 24) ^ (t >> 8); T0[x] = t;
    t = (t << 24) ^ (t >> 8); T1[x] = t;
    t = (t << 24) ^ (t >> 8); T2[x] = t;
    t = (t << 24) ^ (t >> 8); T3[x] = t;
  }
  ready = 1;
}

// Room for the longest schedule, 4 * (8 + 7) = 60 words for a 32-byte key. Every expand()
// overwrites it.
static uint32_t rk[60];
static int rounds; // 10, 12 or 14

static uint32_t be32(const uint8_t *b) { return ((uint32_t)b[0] << 24) | ((uint32_t)b[1] << 16) | ((uint32_t)b[2] << 8) | b[3]; }
static void put32(uint8_t *b, uint32_t v) { b[0] = (uint8_t)(v >> 24); b[1] = (uint8_t)(v >> 16); b[2] = (uint8_t)(v >> 8); b[3] = (uint8_t)v; }
// Puts each byte of a word through the S-box without moving it.
static uint32_t sub(uint32_t t) {
  return ((uint32_t)SBOX[t >> 24] << 24) | ((uint32_t)SBOX[(t >> 16) & 255] << 16) | ((uint32_t)SBOX[(t >> 8) & 255] << 8) | SBOX[t & 255];
}

static void expand(const uint8_t *key, int n) { // n: key words, 4, 6 or 8
  if (!ready) tables();
  int total = 4 * (n + 7);
  for (int i = 0; i < n; i++) rk[i] = be32(key + 4 * i);
  uint32_t rcon = 1;
  for (int i = n; i < total; i++) {
    uint32_t t = rk[i - 1];
    if (i % n == 0) {
      t = sub(t);
      // The standard rotates first and substitutes second; as sub() treats each byte alone, the
      // order makes no difference.
      t = (t << 8) ^ (t >> 24) ^ (rcon << 24);
      // Doubling in the same field as above: after 0x80 comes 0x1B, which a 16-byte key needs for
      // its last two steps.
      rcon = (rcon << 1) ^ ((rcon >> 7) * 283);
    } else if (n == 8 && i % n == 4) {
      // Only a 32-byte key has this extra substitution halfway through each group of 8 words.
      t = sub(t);
    }
    rk[i] = rk[i - n] ^ t;
  }
  // cbc() takes both rk and rounds from here, so expand() must have run with the right key before
  // it.
  rounds = n + 6;
}

// CBC encryption in place of m[0, len) (len a multiple of 16); iv[0, 16)
// is replaced by the last ciphertext block, for the next chunk.
static void cbc(uint8_t *m, int len, uint8_t *iv) {
  // c0 to c3 hold the previous ciphertext block, at first the iv, and are mixed into the next
  // plaintext block.
  uint32_t c0 = be32(iv), c1 = be32(iv + 4), c2 = be32(iv + 8), c3 = be32(iv + 12);
  const int last = 4 * rounds;
  for (int o = 0; o < len; o += 16) {
    uint32_t a = be32(m + o) ^ c0 ^ rk[0], b = be32(m + o + 4) ^ c1 ^ rk[1];
    uint32_t c = be32(m + o + 8) ^ c2 ^ rk[2], d = be32(m + o + 12) ^ c3 ^ rk[3];
    // One table lookup does substitution, row shift and column mix together. With 10 rounds, last
    // is 40 and this loop does nine of them.
    for (int k = 4; k < last; k += 4) {
      uint32_t a2 = T0[a >> 24] ^ T1[(b >> 16) & 255] ^ T2[(c >> 8) & 255] ^ T3[d & 255] ^ rk[k];
      uint32_t b2 = T0[b >> 24] ^ T1[(c >> 16) & 255] ^ T2[(d >> 8) & 255] ^ T3[a & 255] ^ rk[k + 1];
      uint32_t c2_ = T0[c >> 24] ^ T1[(d >> 16) & 255] ^ T2[(a >> 8) & 255] ^ T3[b & 255] ^ rk[k + 2];
      // d can be written directly because this is its last use in the round. The old a, b and c
      // are still read here, which is why their new values wait in temporaries.
      d = T0[d >> 24] ^ T1[(a >> 16) & 255] ^ T2[(b >> 8) & 255] ^ T3[c & 255] ^ rk[k + 3];
      a = a2; b = b2; c = c2_;
    }
    // The last round has no column mix, so it uses the plain S-box in place of the T tables.
    c0 = ((uint32_t)SBOX[a >> 24] << 24 | (uint32_t)SBOX[(b >> 16) & 255] << 16 | (uint32_t)SBOX[(c >> 8) & 255] << 8 | SBOX[d & 255]) ^ rk[last];
    c1 = ((uint32_t)SBOX[b >> 24] << 24 | (uint32_t)SBOX[(c >> 16) & 255] << 16 | (uint32_t)SBOX[(d >> 8) & 255] << 8 | SBOX[a & 255]) ^ rk[last + 1];
    c2 = ((uint32_t)SBOX[c >> 24] << 24 | (uint32_t)SBOX[(d >> 16) & 255] << 16 | (uint32_t)SBOX[(a >> 8) & 255] << 8 | SBOX[b & 255]) ^ rk[last + 2];
    c3 = ((uint32_t)SBOX[d >> 24] << 24 | (uint32_t)SBOX[(a >> 16) & 255] << 16 | (uint32_t)SBOX[(b >> 8) & 255] << 8 | SBOX[c & 255]) ^ rk[last + 3];
    put32(m + o, c0); put32(m + o + 4, c1); put32(m + o + 8, c2); put32(m + o + 12, c3);
  }
  // With len 0 this writes the iv back unchanged.
  put32(iv, c0); put32(iv + 4, c1); put32(iv + 8, c2); put32(iv + 12, c3);
}

// io: [0, 32) key, [32, 48) iv (replaced by the last block); chunk[0, len)
// encrypted in place. keyLen: 16, 24 or 32.
EXPORT(cbc_encrypt) void cbc_encrypt(int keyLen, int len) {
  expand(io, keyLen / 4);
  cbc(chunk, len, io + 32);
}

// ---- SHA-2 (FIPS 180-4).
static const uint32_t K256[64] = {
  0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
  0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
  0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
  0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
  0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
  0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
  0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
  0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
static const uint64_t K512[80] = {
  0x428a2f98d728ae22, 0x7137449123ef65cd, 0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc, 0x3956c25bf348b538,
  0x59f111f1b605d019, 0x923f82a4af194f9b, 0xab1c5ed5da6d8118, 0xd807aa98a3030242, 0x12835b0145706fbe,
  0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2, 0x72be5d74f27b896f, 0x80deb1fe3b1696b1, 0x9bdc06a725c71235,
  0xc19bf174cf692694, 0xe49b69c19ef14ad2, 0xefbe4786384f25e3, 0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
  0x2de92c6f592b0275, 0x4a7484aa6ea6e483, 0x5cb0a9dcbd41fbd4, 0x76f988da831153b5, 0x983e5152ee66dfab,
  0xa831c66d2db43210, 0xb00327c898fb213f, 0xbf597fc7beef0ee4, 0xc6e00bf33da88fc2, 0xd5a79147930aa725,
  0x06ca6351e003826f, 0x142929670a0e6e70, 0x27b70a8546d22ffc, 0x2e1b21385c26c926, 0x4d2c6dfc5ac42aed,
  0x53380d139d95b3df, 0x650a73548baf63de, 0x766a0abb3c77b2a8, 0x81c2c92e47edaee6, 0x92722c851482353b,
  0xa2bfe8a14cf10364, 0xa81a664bbc423001, 0xc24b8b70d0f89791, 0xc76c51a30654be30, 0xd192e819d6ef5218,
  0xd69906245565a910, 0xf40e35855771202a, 0x106aa07032bbd1b8, 0x19a4c116b8d2d0c8, 0x1e376c085141ab53,
  0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8, 0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb, 0x5b9cca4f7763e373,
  0x682e6ff3d6b2b8a3, 0x748f82ee5defb2fc, 0x78a5636f43172f60, 0x84c87814a1f0ab72, 0x8cc702081a6439ec,
  0x90befffa23631e28, 0xa4506cebde82bde9, 0xbef9a3f7b2c67915, 0xc67178f2e372532b, 0xca273eceea26619c,
  0xd186b8c721c0c207, 0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178, 0x06f067aa72176fba, 0x0a637dc5a2c898a6,
  0x113f9804bef90dae, 0x1b710b35131c471b, 0x28db77f523047d84, 0x32caab7b40c72493, 0x3c9ebe0a15c9bebc,
  0x431d67c49c100d4c, 0x4cc5d4becb3e42b6, 0x597f299cfc657e2a, 0x5fcb6fab3ad6faec, 0x6c44198c4a475817};
static const uint32_t H256[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
static const uint64_t H512[8] = {0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
  0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179};
static const uint64_t H384[8] = {0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17, 0x152fecd8f70e5939,
  0x67332667ffc00b31, 0x8eb44a8768581511, 0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4};

// n must lie between 1 and 31 (63 for the 64-bit form): a shift by the full width is undefined in
// C.
#define ROR32(x, n) (((x) >> (n)) | ((x) << (32 - (n))))
#define ROR64(x, n) (((x) >> (n)) | ((x) << (64 - (n))))

// SHA-256 of m[0, len); m has 72 bytes of room past len for the padding.
static void sha256(uint8_t *m, int len, uint8_t *out) {
  // The smallest multiple of 64 with room for the 0x80 byte and the 8-byte length: 55 bytes still
  // fit in one block, 56 need two.
  int total = ((len + 9 + 63) / 64) * 64;
  m[len] = 0x80;
  for (int i = len + 1; i < total - 8; i++) m[i] = 0;
  uint64_t bits = (uint64_t)len * 8;
  // Writes the length in bits from the last byte backwards, which makes it big-endian.
  for (int i = 0; i < 8; i++) m[total - 1 - i] = (uint8_t)(bits >> (8 * i));
  uint32_t h[8], w[64];
  for (int i = 0; i < 8; i++) h[i] = H256[i];
  for (int off = 0; off < total; off += 64) {
    for (int t = 0; t < 16; t++) w[t] = be32(m + off + 4 * t);
    // Only the first 16 words come from the message; each later one is made from four earlier
    // ones.
    for (int t = 16; t < 64; t++) {
      uint32_t s0 = ROR32(w[t - 15], 7) ^ ROR32(w[t - 15], 18) ^ (w[t - 15] >> 3);
      uint32_t s1 = ROR32(w[t - 2], 17) ^ ROR32(w[t - 2], 19) ^ (w[t - 2] >> 10);
      w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int t = 0; t < 64; t++) {
      uint32_t t1 = hh + (ROR32(e, 6) ^ ROR32(e, 11) ^ ROR32(e, 25)) + ((e & f) ^ (~e & g)) + K256[t] + w[t];
      uint32_t t2 = (ROR32(a, 2) ^ ROR32(a, 13) ^ ROR32(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      // The order of these assignments matters: each variable takes its neighbour's old value
      // before that neighbour is overwritten.
      hh = g; g = f; f = e; e = d + t1; d = c; c = b; b = a; a = t1 + t2;
    }
    h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
  }
  for (int i = 0; i < 8; i++) put32(out + 4 * i, h[i]);
}

// SHA-512 (outLen 64) or SHA-384 (48) of m[0, len); m has 144 bytes of
// room past len.
static void sha512(uint8_t *m, int len, uint8_t *out, int outLen) {
  // As in sha256(), but with 128-byte blocks and a 16-byte length field: 111 bytes fit in one
  // block, 112 need two.
  int total = ((len + 17 + 127) / 128) * 128;
  m[len] = 0x80;
  // The zeros run on through the upper half of the length field, since an int length never needs
  // more than the lower 8 bytes.
  for (int i = len + 1; i < total - 8; i++) m[i] = 0;
  uint64_t bits = (uint64_t)len * 8;
  for (int i = 0; i < 8; i++) m[total - 1 - i] = (uint8_t)(bits >> (8 * i));
  uint64_t h[8], w[80];
  // SHA-384 is the same computation from other starting values, with the last two words left out
  // of the result.
  for (int i = 0; i < 8; i++) h[i] = outLen == 48 ? H384[i] : H512[i];
  for (int off = 0; off < total; off += 128) {
    for (int t = 0; t < 16; t++) w[t] = ((uint64_t)be32(m + off + 8 * t) << 32) | be32(m + off + 8 * t + 4);
    for (int t = 16; t < 80; t++) {
      uint64_t s0 = ROR64(w[t - 15], 1) ^ ROR64(w[t - 15], 8) ^ (w[t - 15] >> 7);
      uint64_t s1 = ROR64(w[t - 2], 19) ^ ROR64(w[t - 2], 61) ^ (w[t - 2] >> 6);
      w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    uint64_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int t = 0; t < 80; t++) {
      uint64_t t1 = hh + (ROR64(e, 14) ^ ROR64(e, 18) ^ ROR64(e, 41)) + ((e & f) ^ (~e & g)) + K512[t] + w[t];
      uint64_t t2 = (ROR64(a, 28) ^ ROR64(a, 34) ^ ROR64(a, 39)) + ((a & b) ^ (a & c) ^ (b & c));
      hh = g; g = f; f = e; e = d + t1; d = c; c = b; b = a; a = t1 + t2;
    }
    h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
  }
  for (int i = 0; i < outLen / 8; i++) { put32(out + 8 * i, (uint32_t)(h[i] >> 32)); put32(out + 8 * i + 4, (uint32_t)h[i]); }
}

// ---- The R6 hash. io: [0, pwLen) password (at most 127 bytes), then
// 8 salt bytes, then extraLen (0 or 48) extra bytes; the 32-byte hash is
// written to io[0, 32).
EXPORT(hash2b) void hash2b(int pwLen, int extraLen) {
  uint8_t pw[127], extra[48], K[64];
  // On lengths out of range io is left as it was, with no hash written.
  if (pwLen < 0 || pwLen > 127 || (extraLen != 0 && extraLen != 48)) return;
  for (int i = 0; i < pwLen; i++) pw[i] = io[i];
  for (int i = 0; i < extraLen; i++) extra[i] = io[pwLen + 8 + i];
  int first = pwLen + 8 + extraLen;
  for (int i = 0; i < first; i++) work[i] = io[i];
  // The salt goes in only here; the rounds below see it only through K.
  sha256(work, first, K);
  int kLen = 32;
  for (int round = 0;; round++) {
    // Changes from round to round with kLen. A 6-byte password with a 32-byte K and no extra gives
    // 38, so the round encrypts 64 * 38 = 2432 bytes. The factor 64 makes len a multiple of 16 for
    // any password, as cbc() needs.
    int one = pwLen + kLen + extraLen;
    uint8_t *m = work;
    for (int i = 0; i < pwLen; i++) m[i] = pw[i];
    for (int i = 0; i < kLen; i++) m[pwLen + i] = K[i];
    for (int i = 0; i < extraLen; i++) m[pwLen + kLen + i] = extra[i];
    for (int r = 1; r < 64; r++) __builtin_memcpy(m + r * one, m, one);
    int len = 64 * one;
    uint8_t iv[16];
    for (int i = 0; i < 16; i++) iv[i] = K[16 + i];
    // AES-128 with the first 16 bytes of K as the key and the next 16 as the iv. K has at least 32
    // bytes in every round.
    expand(K, 4);
    cbc(m, len, iv);
    unsigned sum = 0;
    // Stands for the first 16 bytes read as one big number modulo 3. As 256 leaves 1 when divided
    // by 3, the sum of the bytes leaves the same remainder: bytes 1, 2 make 258, and both 258 and
    // 3 leave 0.
    for (int i = 0; i < 16; i++) sum += m[i];
    unsigned last = m[len - 1];
    switch (sum % 3) {
      case 0: sha256(m, len, K); kLen = 32; break;
      case 1: sha512(m, len, K, 48); kLen = 48; break;
      default: sha512(m, len, K, 64); kLen = 64; break;
    }
    // round starts at 0, so at least 64 rounds are run, and the 64th is the last if the final
    // encrypted byte is at most 32. The bound rises by one each round and reaches 255 at round
    // 286, so the loop ends after 287 rounds at the latest.
    if (round >= 63 && (int)last <= round - 31) break;
  }
  // Takes the first 32 bytes even when K has 48 or 64. They overwrite the start of the input, so
  // the caller must write the password, salt and extra bytes again before another call.
  for (int i = 0; i < 32; i++) io[i] = K[i];
  // Static memory would otherwise keep the last round's data after the call.
  for (int i = 0; i < ROUND_MAX; i++) work[i] = 0;
}
