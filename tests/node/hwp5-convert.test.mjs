// HWP <-> HWPX conversion for the declared feature set, and the list of
// what a conversion would leave out.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import JSZip from 'jszip';
import { readHwpx } from '../../rhwp/engine/hwpx/index.js';
import { readHwp5, exportHwp, hwp5ToHwpx, hwpxToHwp, conversionLosses, exportDocument } from '../../rhwp/engine/hwp5/index.js';
import { paraText, walkParas } from '../../rhwp/engine/model.js';

const corpus = (rel) => readFileSync(new URL('../../../shared/corpus/' + rel, import.meta.url));
const tmp = mkdtempSync(join(tmpdir(), 'hwp5-convert-'));
const openHwpx = async (bytes) => { const r = await readHwpx(bytes, { JSZip }); return r.doc || r.value || r; };

function summary(doc) {
  const texts = [];
  let tables = 0;
  const pictures = [];
  walkParas(doc, (p) => {
    texts.push(paraText(p).replace(/\uFFFC/g, ''));
    for (const r of p.runs) {
      if (r.type === 'table') tables += 1;
      if (r.type === 'picture') pictures.push(doc.binData.get(r.pic.binId).bytes.length);
    }
    return false;
  });
  const s = doc.sections[0];
  return { text: texts.join('\n'), tables, pictures, landscape: s.page.landscape, width: s.page.width,
    headers: s.headers.length, footers: s.footers.length, pageNumber: s.pageNumber && s.pageNumber.pos };
}

test('a document saved by its authoring program in both formats reads into the same shapes, fonts and styles', async () => {
  const paraKey = (p) => [p.align, p.left, p.right, p.indent, p.prev, p.next, p.lineSpacingType, p.lineSpacing, p.tabDef,
    p.borderFill, p.breakLatinWord, p.breakNonLatinWord, p.keepWithNext, p.keepLines, p.widowOrphan, p.pageBreakBefore, p.vertAlign];
  const charKey = (c) => [c.height, c.bold, c.italic, c.underline, c.color, c.shadeColor, c.fontRef, c.ratio, c.spacing, c.relSize,
    c.offset, c.borderFill, c.superscript, c.subscript, c.underlineColor];
  const faces = (d) => Object.values(d.fonts).map((l) => l.map((f) => [f.name, f.type, f.substitute && f.substitute.name]));
  const styles = (d) => d.styles.map((st) => [st.name, st.engName, st.type, st.paraShape, st.charShape, st.next]);
  for (const base of ['hwpmcp__hwp3-sample13-hwp5', 'hwpmcp__landscape-001', 'hwpmcp__chart__원형__2차원원형']) {
    const a = readHwp5(corpus('hwp/' + base + '.hwp')).value;
    const b = await openHwpx(corpus('hwpx/' + base + '.hwpx'));
    assert.deepEqual(a.paraShapes.map(paraKey), b.paraShapes.map(paraKey), base + ' paragraph shapes');
    assert.deepEqual(a.charShapes.map(charKey), b.charShapes.map(charKey), base + ' character shapes');
    assert.deepEqual(faces(a), faces(b), base + ' faces');
    assert.deepEqual(styles(a), styles(b), base + ' styles');
    assert.deepEqual(a.tabDefs.map((t) => t.stops), b.tabDefs.map((t) => t.stops), base + ' tab stops');
    assert.deepEqual(a.borderFills.slice(1).map((f) => f.borders), b.borderFills.slice(1).map((f) => f.borders), base + ' borders');
    assert.deepEqual(a.sections[0].page, b.sections[0].page, base + ' page');
    const body = (d) => {
      const out = [];
      walkParas(d, (p) => {
        out.push({ segs: p.lineSegs, shape: p.paraShape });
        for (const r of p.runs) {
          if (r.type !== 'table') continue;
          const t = r.table;
          out.push({ table: [t.rows, t.cols, t.cellSpacing, t.borderFill, t.width, t.height, t.pos, t.outMargin, t.inMargin, t.repeatHeader],
            cells: t.cells.map((c) => [c.row, c.col, c.rowSpan, c.colSpan, c.width, c.height, c.margin, c.borderFill, c.vertAlign]) });
        }
        return false;
      });
      return out;
    };
    assert.deepEqual(body(a), body(b), base + ' line segments and tables');
  }
});

test('HWP documents saved as HWPX keep text, tables, pictures, page setup, headers, footers and page numbers', async () => {
  for (const name of ['pyhwp__sample-5017-pics.hwp', 'hwpmcp__table-complex.hwp', 'pyhwp__headerfooter.hwp', 'hwpmcp__landscape-001.hwp', 'hwpmcp__footnote-01.hwp']) {
    const doc = readHwp5(corpus('hwp/' + name)).value;
    const bytes = await hwp5ToHwpx(doc, { JSZip });
    assert.deepEqual(summary(await openHwpx(bytes)), summary(doc), name);
  }
});

test('the HWPX packages written are well-formed XML with mimetype first and stored', async () => {
  const bytes = await hwp5ToHwpx(readHwp5(corpus('hwp/pyhwp__sample-5017-pics.hwp')).value, { JSZip });
  assert.equal(Buffer.from(bytes.subarray(30, 38)).toString(), 'mimetype');
  assert.equal(new DataView(bytes.buffer, bytes.byteOffset).getUint16(8, true), 0, 'stored');
  const zip = await JSZip.loadAsync(bytes);
  const xmlParts = Object.keys(zip.files).filter((n) => /\.(xml|hpf)$/.test(n));
  assert.ok(xmlParts.includes('Contents/header.xml') && xmlParts.includes('Contents/section0.xml') && xmlParts.includes('Contents/content.hpf'));
  for (const n of xmlParts) {
    const file = join(tmp, n.replace(/\//g, '_'));
    writeFileSync(file, await zip.file(n).async('uint8array'));
    execFileSync('xmllint', ['--noout', file]);
  }
});

test('HWPX documents saved as HWP keep their content and are accepted by olefile and file', async () => {
  for (const name of ['hwpmcp__test-image.hwpx', 'hwpmcp__table-text.hwpx', 'hwpxlib__HeaderFooter.hwpx', 'hwpmcp__landscape-001.hwpx', 'hwpxlib__MultiColumn.hwpx']) {
    const doc = await openHwpx(corpus('hwpx/' + name));
    const bytes = exportHwp(doc);
    const back = readHwp5(bytes).value;
    assert.deepEqual(summary(back), summary(doc), name);
    assert.equal(back.sections[0].columns.count, doc.sections[0].columns.count, name + ' columns');
    const file = join(tmp, name.replace(/x$/, ''));
    writeFileSync(file, bytes);
    assert.equal(execFileSync('file', ['--brief', '--mime-type', file]).toString().trim(), 'application/x-hwp');
    execFileSync('/usr/bin/python3', ['-c', `
import olefile, sys, zlib
o = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
for e in o.listdir():
    if e[0] not in ('FileHeader', 'PrvText'):
        zlib.decompress(o.openstream(e).read(), -15)`, file]);
  }
  // Shapes come across: the same character shapes by size, boldness and colour.
  const doc = await openHwpx(corpus('hwpx/hwpmcp__hwp3-sample13-hwp5.hwpx'));
  const back = readHwp5(hwpxToHwp(doc)).value;
  const key = (c) => [c.height, c.bold, c.italic, c.color, c.fontRef.hangul].join();
  assert.deepEqual(back.charShapes.map(key), doc.charShapes.map(key));
  assert.deepEqual(back.fonts.hangul.map((f) => f.name), doc.fonts.hangul.map((f) => f.name));
  assert.deepEqual(back.paraShapes.map((p) => p.align), doc.paraShapes.map((p) => p.align));
});

test('one export entry saves either format from either source', async () => {
  const hwp = readHwp5(corpus('hwp/pyhwp__table.hwp')).value;
  const hwpx = await openHwpx(corpus('hwpx/hwpxlib__SimpleTable.hwpx'));
  const rows = [
    [hwp, 'hwp', (b) => readHwp5(b).value],
    [hwp, 'hwpx', openHwpx],
    [hwpx, 'hwp', (b) => readHwp5(b).value],
    [hwpx, 'hwpx', openHwpx],
  ];
  for (const [doc, target, reopen] of rows) {
    const again = await reopen(await exportDocument(doc, target, { JSZip }));
    assert.deepEqual(summary(again), summary(doc), doc.format + ' -> ' + target);
  }
});

test('conversion losses name what the other format would not get', async () => {
  const hwp = (name) => readHwp5(corpus('hwp/' + name)).value;
  const keys = (doc, target) => conversionLosses(doc, target).map((l) => l.key).sort();
  const rows = [
    ['footnotes and endnotes are carried', hwp('pyhwp__footnote-endnote.hwp'), []],
    ['equations', hwp('hwpmcp__eq-01.hwp'), ['equations']],
    ['form fields', hwp('hwpmcp__form-01.hwp'), ['fields']],
    ['drawing objects and text boxes are carried', hwp('pyhwp__shaperect.hwp'), []],
    ['only the declared features', hwp('pyhwp__sample-5017-pics.hwp'), []],
    ['tables, headers and page numbers', hwp('hwpmcp__landscape-001.hwp'), []],
  ];
  for (const [what, doc, expected] of rows) assert.deepEqual(keys(doc, 'hwpx'), expected, what);
  const tracked = await openHwpx(corpus('hwpx/hwpxlib__ChangeTrack.hwpx'));
  assert.ok(keys(tracked, 'hwp').includes('trackedChanges'));
  // Drawing objects go across the other way too; text art does not.
  assert.deepEqual(keys(await openHwpx(corpus('hwpx/hwpxlib__SimpleRectangle.hwpx')), 'hwp'), []);
  assert.deepEqual(conversionLosses(hwp('pyhwp__footnote-endnote.hwp'), 'hwp'), [], 'same format loses nothing');
  const [loss] = conversionLosses(hwp('hwpmcp__eq-01.hwp'), 'hwpx');
  assert.deepEqual(loss, { key: 'equations', label: 'Equations', count: 3 });
});
