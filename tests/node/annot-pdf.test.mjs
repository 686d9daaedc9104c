// Comments into PDFs and back: the mapping for turned and cropped pages,
// appearance streams checked by poppler, other programs' comments carried
// through open → change → save, flattening, signed files left alone, and
// the Korean font embedded hollow.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, statSync } from 'node:fs';
import { PDFDocument } from '../../web/vendor/pdf-lib/pdf-lib.esm.min.js';
import { pageMap, pdfMapper, unmapperOf, userRect, hexOfRgb, pdfDate, nfmt } from '../../web/orvel/pdf/geometry.js';
import { bakeRecords } from '../../web/orvel/pdf/bake.js';
import { readAnnots } from '../../web/orvel/pdf/import.js';
import { corpus, tempDir, run, py, qpdfCheck, tenKinds, listAnnots } from './lib/annot-fixtures.mjs';

let lastId = 0;
const nextId = () => ++lastId;
const near = (a, b, eps = 0.01) => Math.abs(a - b) <= eps;

test('display corners land on the shown corners of the crop box for every rotation', () => {
  // Crop box 50 40 450 340: W = 400, H = 300.
  const cases = [
    // rot, display top-left → user, display bottom-right (of the shown page) → user
    [0, [50, 340], [450, 40]],
    [90, [50, 40], [450, 340]],
    [180, [450, 40], [50, 340]],
    [270, [450, 340], [50, 40]],
  ];
  for (const [rot, tl, br] of cases) {
    const map = pdfMapper(rot, 400, 300, 50, 40);
    const shown = rot % 180 ? [300, 400] : [400, 300];
    assert.deepEqual(map(0, 0), tl, 'top-left at ' + rot);
    assert.deepEqual(map(shown[0], shown[1]), br, 'bottom-right at ' + rot);
    const back = unmapperOf(map)(...map(12.5, 80));
    assert.ok(near(back[0], 12.5) && near(back[1], 80), 'round trip at ' + rot);
  }
});

test('pageMap reads inherited /Rotate, ignores odd angles and clips the crop box to the media box', async () => {
  const doc = await PDFDocument.load(readFileSync(corpus('pdf/qpdf__inherited-rotate.pdf')));
  const rots = doc.getPages().map((p) => pageMap(p).rot);
  const want = run('qpdf', '--show-npages', corpus('pdf/qpdf__inherited-rotate.pdf')).trim();
  assert.equal(rots.length, Number(want));
  const info = run('pdfinfo', '-f', '1', '-l', '99', corpus('pdf/qpdf__inherited-rotate.pdf'));
  const popplerRots = [...info.matchAll(/^Page +\d+ rot: +(\d+)/gm)].map((m) => Number(m[1]));
  assert.deepEqual(rots, popplerRots);

  const d2 = await PDFDocument.create();
  const p = d2.addPage([600, 800]);
  p.node.set(d2.context.obj('CropBox'), d2.context.obj([-100, 100, 500, 900]));
  p.node.set(d2.context.obj('Rotate'), d2.context.obj(45));
  const m = pageMap(p);
  assert.deepEqual([m.rot, m.x0, m.y0, m.W, m.H], [0, 0, 100, 500, 700]);
});

test('small conversions: colours in and out, dates, numbers', () => {
  const cases = [[[0.5], '#808080'], [[1, 0, 0], '#ff0000'], [[0, 1, 0, 0], '#ff00ff'], [[], null], [[1, 2], null], [['x', 0, 0], null]];
  for (const [arr, hex] of cases) assert.equal(hexOfRgb(arr), hex, JSON.stringify(arr));
  assert.equal(pdfDate(new Date(Date.UTC(2024, 0, 2, 3, 4, 5))), 'D:20240102030405Z');
  assert.deepEqual([nfmt(1 / 3), nfmt(-0.0001), nfmt(2), nfmt(1e-9)], ['0.333', '0', '2', '0']);
});

test('comments of the ten kinds from another program survive open → change → save', async () => {
  const t = tempDir();
  try {
    const src = tenKinds(t.path('ten.pdf'));
    const r = await readAnnots(new Uint8Array(src), { nextId });
    const recs = r.annos[0];
    const byNm = Object.fromEntries(recs.map((x) => [x.meta.NM, x]));
    assert.deepEqual(Object.keys(byNm).sort(), ['nm-ci', 'nm-ft', 'nm-hl', 'nm-ink', 'nm-li', 'nm-note', 'nm-so', 'nm-sq', 'nm-st', 'nm-ul']);
    // What stayed behind in the file: the thread, the other program's stamp, the link.
    writeFileSync(t.path('left.pdf'), r.bytes);
    assert.deepEqual(listAnnots(t.path('left.pdf')).map((a) => a['/NM']).sort(), ['nm-foreign', 'nm-link', 'nm-reply', 'nm-root']);

    // Read as the other program meant them.
    assert.equal(byNm['nm-ft'].size, 12);
    assert.equal(byNm['nm-ft'].color, '#0000ff');
    assert.equal(byNm['nm-hl'].alpha, 0.5);
    assert.equal(byNm['nm-hl'].contents, 'remark');
    assert.equal(byNm['nm-ul'].mark, 'underline');
    assert.equal(byNm['nm-li'].kind, 'arrow');
    const sq = byNm['nm-sq'];
    assert.deepEqual([sq.x1, sq.y1, sq.x2, sq.y2].map((v) => Math.round(v)), [53, 445, 147, 539]);
    const ids = recs.map((x) => x.id);
    assert.equal(new Set(ids).size, ids.length);

    // A change, then save as comments.
    sq.x1 += 10; sq.x2 += 10;
    const out = await bakeRecords(r.bytes, r.annos, { flatten: false, author: 'Park' });
    writeFileSync(t.path('out.pdf'), out);
    assert.ok(qpdfCheck(t.path('out.pdf')), 'qpdf --check is clean');
    const after = listAnnots(t.path('out.pdf'));
    const count = {};
    for (const a of after) count[a['/Subtype']] = (count[a['/Subtype']] || 0) + 1;
    assert.deepEqual(count, { '/Link': 1, '/Text': 3, '/Stamp': 2, '/Highlight': 1, '/Underline': 1, '/StrikeOut': 1, '/Ink': 1,
      '/FreeText': 1, '/Square': 1, '/Circle': 1, '/Line': 1 });
    const a = Object.fromEntries(after.map((x) => [x['/NM'], x]));
    assert.ok(after.filter((x) => x['/NM'].startsWith('nm-') && x['/NM'] !== 'nm-link' && x['/NM'] !== 'nm-foreign').every((x) => x.hasAP || x['/NM'].startsWith('nm-r')));
    assert.equal(a['nm-hl']['/F'], 6, 'hidden stays hidden');
    assert.equal(a['nm-ul']['/F'], 0, 'no-print stays unprinted');
    assert.equal(a['nm-st']['/F'], 4);
    assert.equal(a['nm-hl']['/T'], 'Lee');
    assert.equal(a['nm-hl']['/Subj'], 'Highlight');
    assert.equal(a['nm-hl']['/CreationDate'], 'D:20200102030405Z');
    assert.equal(a['nm-hl']['/Contents'], 'remark');
    assert.equal(a['nm-ul']['/T'], 'Park', 'the page\'s author for comments that came without one');
    assert.deepEqual(a['nm-sq']['/IC'].map((v) => Math.round(v * 100) / 100), [0.9, 0.9, 1]);
    assert.deepEqual(a['nm-sq']['/BE'], { '/S': '/C', '/I': 1 });
    assert.equal(a['nm-ft']['/Q'], 1);
    assert.equal(a['nm-ft']['/RC'], '<body><p>free text</p></body>');
    assert.equal(a['nm-note']['/Name'], '/Key');
    assert.equal(a['nm-note']['/T'], '<img src=x onerror="window.__pwned=1">Kim');
    assert.deepEqual(a['nm-li']['/LE'], ['/Circle', '/OpenArrow']);
    assert.equal(a['nm-st']['/OrvelLabel'], 'APPROVED');
    assert.equal(a['nm-sq']['/Rect'][0] - 10, 50 - 0, 'the moved square moved by 10 pt');
    assert.ok(a['nm-reply'].hasIRT);
    assert.equal(after.filter((x) => x['/Subtype'] === '/Popup').length, 0, 'the taken note\'s popup went with it');

    // And the written file reads back to the same records.
    const again = await readAnnots(out, { nextId });
    const sq2 = again.annos[0].find((x) => x.meta.NM === 'nm-sq');
    assert.deepEqual([sq2.x1, sq2.y1, sq2.x2, sq2.y2].map((v) => Math.round(v)), [63, 445, 157, 539]);
  } finally { t.remove(); }
});

test('an Ink with three paths comes back as three strokes; a damaged or unreadable file is left as it is', async () => {
  const t = tempDir();
  try {
    py(String.raw`
import sys, pikepdf
from pikepdf import Name, Dictionary, String
pdf = pikepdf.open(sys.argv[1])
pdf.pages[0].Annots = pdf.make_indirect([pdf.make_indirect(Dictionary(Type=Name.Annot, Subtype=Name.Ink, Rect=[0, 0, 300, 300],
  InkList=[[10, 10, 20, 20], [30, 30, 40, 40, 50, 50], [60, 60, 70, 70], [5, 5]], NM=String('ink3'))),
  pdf.make_indirect(Dictionary(Type=Name.Annot, Subtype=Name.Line, Rect=[0, 0, 10, 10])),
  pdf.make_indirect(Dictionary(Type=Name.Annot, Subtype=Name.Square))])
pdf.save(sys.argv[2])`, corpus('pdf/qpdf__minimal.pdf'), t.path('ink.pdf'));
    const r = await readAnnots(readFileSync(t.path('ink.pdf')), { nextId });
    assert.deepEqual(r.annos[0].map((x) => x.pts.length), [2, 3, 2]);
    assert.deepEqual(r.annos[0].map((x) => x.meta.NM), ['ink3', undefined, undefined]);
    writeFileSync(t.path('left.pdf'), r.bytes);
    assert.deepEqual(listAnnots(t.path('left.pdf')).map((x) => x['/Subtype']), ['/Line', '/Square'], 'a Line without /L and a Square without /Rect stay');
    assert.equal(await readAnnots(new TextEncoder().encode('not a pdf'), { nextId }), null);
  } finally { t.remove(); }
});

test('signed files keep their comments in the file and save byte for byte when nothing changed', async () => {
  const t = tempDir();
  try {
    py(String.raw`
import sys, pikepdf
from pikepdf import Name, Dictionary
pdf = pikepdf.open(sys.argv[1])
pdf.pages[0].Annots = pdf.make_indirect(list(pdf.pages[0].get('/Annots', [])) + [pdf.make_indirect(Dictionary(Type=Name.Annot,
  Subtype=Name.Highlight, Rect=[10, 10, 90, 30], QuadPoints=[10, 30, 90, 30, 10, 10, 90, 10]))])
pdf.save(sys.argv[2])`, corpus('pdf-signed/signpdf__signed.pdf'), t.path('signed-hl.pdf'));
    assert.equal(await readAnnots(readFileSync(t.path('signed-hl.pdf')), { nextId }), null, 'a highlight in a signed file stays in it');
  } finally { t.remove(); }
  for (const f of ['pdf-signed/pdfjs__signed_verified.pdf', 'pdf-signed/signpdf__signed-twice.pdf', 'pdf-signed/pyhanko__separate-annots-kids-indir.pdf']) {
    const bytes = new Uint8Array(readFileSync(corpus(f)));
    assert.equal(await readAnnots(bytes, { nextId }), null, f);
    assert.equal(await bakeRecords(bytes, new Map(), { flatten: false }), bytes, f);
    assert.equal(await bakeRecords(bytes, new Map([[0, [{ id: 1, type: 'redact', x: 0, y: 0, w: 9, h: 9 }]]]), { flatten: true }), bytes, 'redaction marks are not written');
  }
});

// Mean colour of a pixel box of a PPM rendered by pdftoppm.
function meanColour(ppmFile, x, y, w, h) {
  const buf = readFileSync(ppmFile);
  const head = buf.toString('latin1', 0, 64).split(/\s+/);
  const W = Number(head[1]);
  const start = buf.indexOf('255', 0, 'latin1') + 4;
  const sum = [0, 0, 0];
  let n = 0;
  for (let yy = Math.round(y); yy < Math.round(y + h); yy++) {
    for (let xx = Math.round(x); xx < Math.round(x + w); xx++) {
      const o = start + (yy * W + xx) * 3;
      for (let c = 0; c < 3; c++) sum[c] += buf[o + c];
      n++;
    }
  }
  return sum.map((v) => v / n);
}

test('a highlight on a page turned by qpdf is written with QuadPoints and an appearance, and shows where it was drawn', async () => {
  const t = tempDir();
  try {
    run('qpdf', corpus('pdf/qpdf__minimal.pdf'), '--rotate=+90:1', t.path('rot.pdf'));
    // Display space of the turned page: 792 wide, 612 high.
    const hl = { id: nextId(), type: 'highlight', rects: [{ x: 500, y: 100, w: 200, h: 40 }], color: '#ffe14d', alpha: 0.4 };
    const out = await bakeRecords(readFileSync(t.path('rot.pdf')), { 0: [hl] }, { flatten: false });
    writeFileSync(t.path('hl.pdf'), out);
    const [a] = listAnnots(t.path('hl.pdf'));
    assert.equal(a['/Subtype'], '/Highlight');
    assert.ok(a.hasAP);
    const doc = await PDFDocument.load(out);
    const m = pageMap(doc.getPage(0));
    assert.deepEqual(a['/Rect'], userRect(m.map, hl.rects[0]));
    assert.equal(a['/QuadPoints'].length, 8);
    run('pdftoppm', '-r', '72', '-f', '1', '-l', '1', t.path('hl.pdf'), t.path('r'));
    const ppm = t.path('r-1.ppm');
    const inside = meanColour(ppm, 510, 110, 180, 20);
    const outside = meanColour(ppm, 510, 200, 180, 20);
    assert.ok(inside[2] < 200 && inside[0] > 220, 'yellow inside: ' + inside);
    assert.ok(outside[2] > 240, 'white outside: ' + outside);
    const back = await readAnnots(out, { nextId });
    const q = back.annos[0][0].rects[0];
    assert.ok(near(q.x, 500) && near(q.y, 100) && near(q.w, 200) && near(q.h, 40), JSON.stringify(q));
  } finally { t.remove(); }
});

test('Korean text is written with an embedded NanumGothic that keeps every glyph id and inks inside its box', async () => {
  const t = tempDir();
  try {
    const src = readFileSync(corpus('pdf/qpdf__minimal.pdf'));
    const text = { id: nextId(), type: 'text', x: 100, y: 300, size: 24, color: '#171a21', text: '한글 주석입니다\nLatin too' };
    const latin = { id: nextId(), type: 'text', x: 100, y: 500, size: 12, color: '#171a21', text: 'Only Latin' };
    const out = await bakeRecords(src, { 0: [text] }, { flatten: false });
    writeFileSync(t.path('ko.pdf'), out);
    assert.ok(qpdfCheck(t.path('ko.pdf')));
    const fonts = run('pdffonts', t.path('ko.pdf'));
    assert.match(fonts, /NanumGothic\S*\s+CID TrueType\s+Identity-H\s+yes\s+no\s+yes/);
    assert.ok(out.length - src.length <= 300 * 1024, 'grew by ' + (out.length - src.length));
    run('pdftoppm', '-r', '72', '-f', '1', '-l', '1', t.path('ko.pdf'), t.path('k'));
    const ink = meanColour(t.path('k-1.ppm'), 100, 300, 150, 28);
    const blank = meanColour(t.path('k-1.ppm'), 100, 370, 150, 28);
    assert.ok(ink[0] < 235, 'ink inside the box: ' + ink);
    assert.ok(blank[0] > 250, 'nothing below it: ' + blank);
    // The embedded font program has as many glyphs as NanumGothic itself.
    const glyphs = py(String.raw`
import sys, io, pikepdf
from fontTools.ttLib import TTFont
pdf = pikepdf.open(sys.argv[1])
for obj in pdf.objects:
    if isinstance(obj, pikepdf.Dictionary) and obj.get('/Type') == '/FontDescriptor' and '/FontFile2' in obj:
        f = TTFont(io.BytesIO(obj.FontFile2.read_bytes()))
        print(f['maxp'].numGlyphs, TTFont(sys.argv[2])['maxp'].numGlyphs)
`, t.path('ko.pdf'), '/usr/share/fonts/truetype/nanum/NanumGothic.ttf').trim().split(/\s+/).map(Number);
    assert.equal(glyphs.length, 2);
    assert.equal(glyphs[0], glyphs[1]);

    const lat = await bakeRecords(src, { 0: [latin] }, { flatten: false });
    writeFileSync(t.path('lat.pdf'), lat);
    assert.doesNotMatch(run('pdffonts', t.path('lat.pdf')), /Nanum/);
  } finally { t.remove(); }
});

test('flattening leaves no comments of the ten kinds and looks the same as the comments', async () => {
  const t = tempDir();
  try {
    run('qpdf', corpus('pdf/qpdf__minimal.pdf'), '--rotate=+270:1', t.path('rot.pdf'));
    const src = readFileSync(t.path('rot.pdf'));
    const id = () => nextId();
    const recs = [
      { id: id(), type: 'highlight', rects: [{ x: 40, y: 40, w: 120, h: 16 }], color: '#8be38f', alpha: 0.4 },
      { id: id(), type: 'highlight', mark: 'strike', rects: [{ x: 40, y: 70, w: 120, h: 12 }], color: '#c5362b' },
      { id: id(), type: 'highlight', mark: 'underline', rects: [{ x: 40, y: 90, w: 120, h: 12 }], color: '#2b50e0' },
      { id: id(), type: 'stroke', pts: [{ x: 200, y: 40 }, { x: 260, y: 90 }, { x: 320, y: 50 }], color: '#2b50e0', width: 3 },
      { id: id(), type: 'stroke', pts: [{ x: 200, y: 120 }, { x: 320, y: 130 }], color: '#ffe14d', width: 14, alpha: 0.4 },
      { id: id(), type: 'shape', kind: 'rect', x1: 40, y1: 150, x2: 140, y2: 220, color: '#1c824f', width: 3 },
      { id: id(), type: 'shape', kind: 'ellipse', x1: 160, y1: 150, x2: 260, y2: 220, color: '#1c824f', width: 3 },
      { id: id(), type: 'shape', kind: 'arrow', x1: 300, y1: 150, x2: 400, y2: 220, color: '#171a21', width: 2 },
      { id: id(), type: 'text', x: 40, y: 260, size: 14, color: '#c5362b', text: 'Flat 텍스트' },
      { id: id(), type: 'note', x: 300, y: 260, color: '#ffd84d', text: 'n' },
      { id: id(), type: 'stamp', x: 40, y: 320, w: 140, h: 44, label: 'DRAFT', color: '#e0a000' },
    ];
    const kept = await bakeRecords(src, { 0: recs }, { flatten: false });
    const flat = await bakeRecords(src, { 0: recs }, { flatten: true });
    writeFileSync(t.path('kept.pdf'), kept);
    writeFileSync(t.path('flat.pdf'), flat);
    assert.ok(qpdfCheck(t.path('flat.pdf')));
    assert.equal(listAnnots(t.path('flat.pdf')).length, 0);
    assert.equal(new Set(listAnnots(t.path('kept.pdf')).map((a) => a['/Subtype'])).size, 10);
    run('pdftoppm', '-r', '72', '-png', '-singlefile', t.path('kept.pdf'), t.path('kept'));
    run('pdftoppm', '-r', '72', '-png', '-singlefile', t.path('flat.pdf'), t.path('flat'));
    run('pdftoppm', '-r', '72', '-png', '-singlefile', t.path('rot.pdf'), t.path('plain'));
    // Poppler keeps a note's icon upright on turned pages (as if it had
    // the no-rotate flag), so the icon's square is left out of the pixel
    // comparison.
    for (const f of ['kept', 'flat', 'plain']) run('convert', t.path(f + '.png'), '-fill', 'white', '-draw', 'rectangle 285,245 335,295', t.path(f + '.png'));
    const diff = (a, b) => {
      try { return Number(run('compare', '-metric', 'AE', '-fuzz', '8%', a, b, 'null:')); } catch (e) { return Number(String(e.stderr).trim()); }
    };
    const d = diff(t.path('kept.png'), t.path('flat.png'));
    assert.ok(d < 400, 'flattened looks like the comments (' + d + ' pixels differ; antialiasing only)');
    assert.ok(diff(t.path('plain.png'), t.path('flat.png')) > 2000, 'and the comments are really drawn');
  } finally { t.remove(); }
});
