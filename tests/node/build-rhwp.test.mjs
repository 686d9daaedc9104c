// The editor's font build: a face cut out of a font collection is a
// standalone font that a parser opens as that face.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { faceFromCollection, cleanFont, FACES } from '../../scripts/build-rhwp.mjs';

const fontkit = createRequire(import.meta.url)('@pdf-lib/fontkit');

test('each face taken from a collection opens alone with its own name and glyphs', (t) => {
  const picks = Object.values(FACES).filter((f) => f.face);
  assert.ok(picks.length >= 3);
  for (const { path, face } of picks) {
    if (!existsSync(path)) { t.skip(path + ' is not installed'); continue; }
    const bytes = new Uint8Array(readFileSync(path));
    const font = fontkit.create(Buffer.from(faceFromCollection(bytes, face)));
    assert.equal(font.postscriptName, face);
    assert.ok(font.hasGlyphForCodePoint(0xac00), face + ' has 가');
    assert.ok(font.layout('가A').glyphs.every((g) => g.id > 0), face + ' maps its text');
  }
  const some = picks.find((f) => existsSync(f.path));
  if (some) {
    assert.throws(() => faceFromCollection(new Uint8Array(readFileSync(some.path)), 'NoSuchFace'), /no face NoSuchFace/);
    assert.throws(() => faceFromCollection(new Uint8Array(readFileSync(FACES['NanumGothic-Regular'].path)), 'NanumGothic'), /not a collection/);
    // A directory that points past the end is refused, not read beyond.
    const cut = new Uint8Array(readFileSync(some.path)).subarray(0, 400);
    assert.throws(() => faceFromCollection(cut, some.face), /outside the file|truncated/);
  }
});

// Table tags and lengths of a single font file.
function tables(bytes) {
  const dv = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const out = {};
  for (let i = 0; i < dv.getUint16(4); i++) {
    const r = 12 + i * 16;
    out[String.fromCharCode(...bytes.subarray(r, r + 4))] = dv.getUint32(r + 12);
  }
  return out;
}

test('fonts lose the tables a browser refuses (NanumGothic has an empty TSI3) and keep the rest', (t) => {
  const path = FACES['NanumGothic-Regular'].path;
  if (!existsSync(path)) return t.skip(path + ' is not installed');
  const raw = new Uint8Array(readFileSync(path));
  const before = tables(raw);
  assert.equal(before.TSI3, 0, 'the source still has the empty table');
  const clean = cleanFont(raw);
  const after = tables(clean);
  assert.deepEqual(Object.keys(after).filter((k) => k.startsWith('TSI') || !after[k]), []);
  for (const tag of ['glyf', 'loca', 'cmap', 'hmtx', 'name', 'OS/2', 'head']) assert.equal(after[tag], before[tag], tag);
  const font = fontkit.create(Buffer.from(clean));
  assert.equal(font.numGlyphs, fontkit.create(Buffer.from(raw)).numGlyphs);
  assert.ok(font.layout('한글').glyphs.every((g) => g.id > 0));
});
