// Hollow fonts: every glyph id kept, only the outlines asked for (and the
// components they are built from) kept, and damaged fonts handled without
// reading outside their bytes. Fonts are built with fontTools at test time.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { hollowFont, FontError } from '../../web/orvel/pdf/hollow.js';
import { tempDir, py } from './lib/annot-fixtures.mjs';

// Glyphs: .notdef, A (outline), B = A, C = B at a slant (two-by-two), D = E
// scaled and far off (word arguments), E (outline), F = C, G (outline, unused).
const BUILD = String.raw`
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
order = ['.notdef', 'A', 'B', 'C', 'D', 'E', 'F', 'G']
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x41 + i: n for i, n in enumerate(order[1:])})
def box(s):
    p = TTGlyphPen(None); p.moveTo((0, 0)); p.lineTo((0, s)); p.lineTo((s, s)); p.lineTo((s, 0)); p.closePath(); return p.glyph()
def comp(name, t):
    p = TTGlyphPen({n: None for n in order}); p.addComponent(name, t); return p.glyph()
glyphs = {'.notdef': box(400), 'A': box(500), 'B': comp('A', (1, 0, 0, 1, 10, 0)), 'C': comp('B', (1, 0.2, 0.1, 1, 0, 0)),
          'D': comp('E', (0.5, 0, 0, 0.5, 1000, -2000)), 'E': box(600), 'F': comp('C', (1, 0, 0, 1, 0, 0)), 'G': box(700)}
fb.setupGlyf(glyphs)
fb.setupHorizontalMetrics({n: (600, 0) for n in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupOS2()
fb.setupPost()
fb.setupNameTable({'familyName': 'Hollow Test', 'styleName': 'Regular'})
fb.save(sys.argv[1])
`;

// Per glyph: number of contours (0 = empty), read back by fontTools with
// checksums verified.
const INSPECT = String.raw`
import sys, json
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], checkChecksums=2)
g = f['glyf']
print(json.dumps({'n': f['maxp'].numGlyphs, 'post': f['post'].formatType, 'loca': f['head'].indexToLocFormat,
  'glyphs': {n: (g[n].numberOfContours if hasattr(g[n], 'numberOfContours') else 0) for n in f.getGlyphOrder()}}))
`;

const ID = { notdef: 0, A: 1, B: 2, C: 3, D: 4, E: 5, F: 6, G: 7 };

function tables(bytes) {
  const dv = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const out = {};
  for (let k = 0; k < dv.getUint16(4); k++) {
    const at = 12 + k * 16;
    out[String.fromCharCode(...bytes.subarray(at, at + 4))] = { at, offset: dv.getUint32(at + 8), length: dv.getUint32(at + 12) };
  }
  return { dv, t: out };
}

// Start of glyph g in the file (the test font's 'loca' is short or long).
function glyphStart(bytes, g) {
  const { dv, t } = tables(bytes);
  const long = dv.getInt16(t.head.offset + 50) === 1;
  const off = long ? dv.getUint32(t.loca.offset + g * 4) : dv.getUint16(t.loca.offset + g * 2) * 2;
  return t.glyf.offset + off;
}

// Outline length of every glyph of a hollowed font (its 'loca' is long).
function outlineSizes(bytes) {
  const { dv, t } = tables(bytes);
  const n = t.loca.length / 4 - 1;
  return Array.from({ length: n }, (_, g) => dv.getUint32(t.loca.offset + (g + 1) * 4) - dv.getUint32(t.loca.offset + g * 4));
}

test('only the asked glyphs and their nested components keep outlines; ids, count and checksums hold', () => {
  const tmp = tempDir();
  try {
    py(BUILD, tmp.path('src.ttf'));
    const src = new Uint8Array(readFileSync(tmp.path('src.ttf')));
    const out = hollowFont(src, [ID.F, ID.D, 99, -1, 'x']);
    writeFileSync(tmp.path('out.ttf'), out);
    const r = JSON.parse(py(INSPECT, tmp.path('out.ttf')));
    assert.equal(r.n, 8);
    assert.equal(r.post, 3);
    assert.equal(r.loca, 1);
    // F → C → B → A and D → E are kept whole; G (unused) is emptied.
    assert.deepEqual(r.glyphs, { '.notdef': 1, A: 1, B: -1, C: -1, D: -1, E: 1, F: -1, G: 0 });
  } finally { tmp.remove(); }
});

test('damaged and circular composites end inside the glyph; broken tables are refused', () => {
  const tmp = tempDir();
  try {
    py(BUILD, tmp.path('src.ttf'));
    const src = new Uint8Array(readFileSync(tmp.path('src.ttf')));
    const cases = [
      ['a composite that claims more components past its end', (b) => { const s = glyphStart(b, ID.C); b[s + 11] |= 0x20; }, [ID.C], { A: true, B: true, C: true, G: false }],
      ['a composite built from itself', (b) => { const s = glyphStart(b, ID.D); new DataView(b.buffer).setUint16(s + 12, ID.D); }, [ID.D], { D: true, E: false }],
      ['a component id past the glyph count', (b) => { const s = glyphStart(b, ID.B); new DataView(b.buffer).setUint16(s + 12, 5000); }, [ID.B], { A: false, B: true }],
    ];
    for (const [name, damage, ask, want] of cases) {
      const b = src.slice();
      damage(b);
      const got = outlineSizes(hollowFont(b, ask));
      for (const [g, kept] of Object.entries(want)) assert.equal(got[ID[g]] > 0, kept, name + ': ' + g);
    }

    const { t } = tables(src);
    const past = src.slice();
    new DataView(past.buffer).setUint32(t.glyf.at + 8, src.length - 4);
    assert.throws(() => hollowFont(past, [1]), FontError, 'a table past the end of the file');
    const shortLoca = src.slice();
    new DataView(shortLoca.buffer).setUint32(t.loca.at + 12, 4);
    assert.throws(() => hollowFont(shortLoca, [1]), FontError, 'a loca table too short for the glyph count');
    assert.throws(() => hollowFont(src.subarray(0, 20), [1]), FontError, 'a truncated directory');

    // Without 'glyf' (outlines in CFF) the font goes in as it is.
    const cff = src.slice();
    cff.set([0x67, 0x6c, 0x79, 0x78], t.glyf.at); // "glyx"
    assert.equal(hollowFont(cff, [1]), cff);
  } finally { tmp.remove(); }
});
