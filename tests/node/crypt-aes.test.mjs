// The handler's own AES and SHA-2 against Node's: every key size, both
// directions, several lengths, padding kept and refused; digests across
// the block and length-field boundaries; the R6 password hash through
// WebCrypto, compiled (WebAssembly) and in script.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createCipheriv, createHash, randomBytes } from 'node:crypto';
import { aesCbc, sha256, sha384, sha512 } from '../../web/orvel/crypt/ciphers.js';
import { hash2B, hash2BAsync, hash2BScript } from '../../web/orvel/crypt/hash2b.js';
import { wasmHash2B, wasmCbcEncrypt } from '../../web/orvel/crypt/wasm.js';
import { expandKey, cbcEncrypt } from '../../web/orvel/crypt/aes.js';
import { compile, moduleText, OUTPUT } from '../../scripts/build-crypt-wasm.mjs';
import { readFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';

test('SHA-256, SHA-384 and SHA-512 give what Node\'s crypto gives, over one part or several', () => {
  for (const len of [0, 1, 55, 56, 63, 64, 65, 111, 112, 127, 128, 129, 1000, 15296]) {
    const data = randomBytes(len);
    for (const [name, fn] of [['sha256', sha256], ['sha384', sha384], ['sha512', sha512]]) {
      const want = createHash(name).update(data).digest('hex');
      assert.equal(Buffer.from(fn(new Uint8Array(data))).toString('hex'), want, `${name}, ${len} bytes`);
      const cut = len >> 1;
      assert.equal(Buffer.from(fn(data.subarray(0, cut), data.subarray(cut))).toString('hex'), want, `${name}, ${len} bytes in two`);
    }
  }
});

test('AES-CBC gives what Node\'s crypto gives, and decrypts it back', () => {
  for (const bits of [128, 192, 256]) {
    for (const len of [0, 1, 15, 16, 17, 31, 32, 100, 4096]) {
      const key = randomBytes(bits / 8);
      const iv = randomBytes(16);
      const data = randomBytes(len);
      const c = createCipheriv(`aes-${bits}-cbc`, key, iv);
      const want = Buffer.concat([c.update(data), c.final()]);
      const got = aesCbc(true, new Uint8Array(key), new Uint8Array(iv), new Uint8Array(data), true);
      assert.deepEqual(Buffer.from(got), want, `${bits} bits, ${len} bytes`);
      assert.deepEqual(Buffer.from(aesCbc(false, new Uint8Array(key), new Uint8Array(iv), got, true)), data);
    }
  }
});

test('whole-block AES-CBC encryption, compiled and in script, gives what Node\'s crypto gives, across the compiled form\'s 64 KB chunks', () => {
  for (const bits of [128, 192, 256]) {
    for (const len of [16, 65536, 65536 + 48, 200000]) {
      const key = randomBytes(bits / 8);
      const iv = randomBytes(16);
      const data = randomBytes(len);
      const c = createCipheriv(`aes-${bits}-cbc`, key, iv).setAutoPadding(false);
      const want = Buffer.concat([c.update(data), c.final()]);
      const k = new Uint8Array(key);
      const v = new Uint8Array(iv);
      const d = new Uint8Array(data);
      assert.deepEqual(Buffer.from(wasmCbcEncrypt(k, v, d)), want, `compiled, ${bits} bits, ${len} bytes`);
      assert.deepEqual(Buffer.from(cbcEncrypt(expandKey(k), v, d)), want, `script, ${bits} bits, ${len} bytes`);
    }
  }
});

test('decrypting with padding refuses data whose padding or length is wrong', () => {
  const key = new Uint8Array(16);
  const iv = new Uint8Array(16);
  const good = aesCbc(true, key, iv, new Uint8Array(20), true);
  const flipped = good.slice();
  flipped[flipped.length - 1] ^= 1;
  assert.equal(aesCbc(false, key, iv, good.subarray(0, 20), true), null);
  assert.equal(aesCbc(false, key, iv, new Uint8Array(0), true), null);
  // A damaged last block almost never ends in valid padding.
  const r = aesCbc(false, key, iv, flipped, true);
  assert.ok(r === null || r.length < 32);
});

test('the R6 password hash gives the same through WebCrypto, compiled and in script', async () => {
  assert.ok(globalThis.crypto && globalThis.crypto.subtle, 'this Node has WebCrypto');
  // Password lengths around the AES block and the 127-byte limit; the
  // owner hashes carry the 48 bytes of /U as extra.
  for (const pwLen of [0, 1, 16, 17, 127]) {
    for (const extraLen of [0, 48]) {
      const pw = new Uint8Array(randomBytes(pwLen));
      const salt = new Uint8Array(randomBytes(8));
      const extra = new Uint8Array(randomBytes(extraLen));
      const platform = await hash2BAsync(pw, salt, extra);
      const what = `password ${pwLen} bytes, extra ${extraLen}`;
      assert.deepEqual(wasmHash2B(pw, salt, extra), platform, 'compiled, ' + what);
      assert.deepEqual(hash2BScript(pw, salt, extra), platform, 'script, ' + what);
      assert.deepEqual(hash2B(pw, salt, extra), platform, what);
    }
  }
});

const has = (tool) => { try { execFileSync(tool, ['--version'], { stdio: 'ignore' }); return true; } catch { return false; } };

test('the committed WebAssembly module is what src/crypt/r6hash.c compiles to', { skip: !(has('clang') && has('wasm-ld')) && 'no clang or wasm-ld here' }, () => {
  assert.equal(readFileSync(OUTPUT, 'utf8'), moduleText(compile()), 'run node scripts/build-crypt-wasm.mjs');
});
