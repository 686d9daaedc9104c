// Saving documents read from HWP back as HWP: untouched streams keep their
// bytes, edits come back on reopening, and outside tools accept the file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { readHwp5, exportHwp } from '../../rhwp/engine/hwp5/index.js';
import { readCfb } from '../../rhwp/engine/shared/cfb.js';
import { paraText, walkParas, markChanged, createPara, textRun, addCharShape, addParaShape } from '../../rhwp/engine/model.js';

const DIR = new URL('../../../shared/corpus/hwp/', import.meta.url);
const corpus = (name) => readFileSync(new URL(name, DIR));
const tmp = mkdtempSync(join(tmpdir(), 'hwp5-save-'));
const PY = '/usr/bin/python3';

const same = (a, b) => a.length === b.length && Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;

// Changes the first word of two or more letters in the document's first such
// paragraph; returns that paragraph.
function changeOneWord(doc, word) {
  const para = walkParas(doc, (p) => p.runs.some((r) => r.type === 'text' && /[가-힣A-Za-z]{2,}/.test(r.text)));
  const run = para.runs.find((r) => r.type === 'text' && /[가-힣A-Za-z]{2,}/.test(r.text));
  run.text = run.text.replace(/[가-힣A-Za-z]{2,}/, word);
  markChanged(doc, para);
  return para;
}

test('saving without changes keeps every stream byte for byte', () => {
  for (const name of ['pyhwp__sample-5017-pics.hwp', 'hwpmcp__table-complex.hwp', 'pyhwp__headerfooter.hwp', 'hwpmcp__mel-001.hwp', 'pyhwp__linespacing.hwp']) {
    const before = readCfb(corpus(name));
    const after = readCfb(exportHwp(readHwp5(corpus(name)).value));
    assert.deepEqual(after.streams().sort(), before.streams().sort(), name);
    for (const path of before.streams()) assert.ok(same(after.get(path), before.get(path)), name + ' ' + path);
  }
});

test('changing one word rewrites only its section; the text comes back and tools accept the file', () => {
  const rows = [
    ['hwpmcp__table-complex.hwp', 'BodyText/Section0'],
    ['pyhwp__sample-5017.hwp', 'BodyText/Section0'],
    ['hwpmcp__footnote-01.hwp', 'BodyText/Section0'],
  ];
  for (const [name, changed] of rows) {
    const original = corpus(name);
    const doc = readHwp5(original).value;
    const para = changeOneWord(doc, '오르벨편집');
    const expected = paraText(para);
    const saved = exportHwp(doc);
    const before = readCfb(original);
    const after = readCfb(saved);
    for (const path of before.streams()) {
      if (path === changed) assert.ok(!same(after.get(path), before.get(path)), name + ': ' + path + ' should change');
      else assert.ok(same(after.get(path), before.get(path)), name + ': ' + path + ' should keep its bytes');
    }
    const again = readHwp5(saved).value;
    assert.ok(walkParas(again, (p) => paraText(p) === expected), name + ': edited paragraph found after reopening');

    const file = join(tmp, name);
    writeFileSync(file, saved);
    assert.equal(execFileSync('file', ['--brief', '--mime-type', file]).toString().trim(), 'application/x-hwp');
    const listed = execFileSync(PY, ['-c', `
import olefile, sys, zlib
o = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
names = ['/'.join(e) for e in o.listdir()]
for s in ('FileHeader', 'DocInfo', 'BodyText/Section0'):
    assert s in names, s
for s in ('DocInfo', 'BodyText/Section0'):
    zlib.decompress(o.openstream(s).read(), -15)
print(o.openstream('FileHeader').read()[:17].decode())`, file]).toString().trim();
    assert.equal(listed, 'HWP Document File', name);
  }
});

test('a new character shape and a new paragraph shape are added to DocInfo with their counts', () => {
  const doc = readHwp5(corpus('hwpmcp__hwp3-sample13-hwp5.hwp')).value;
  const para = changeOneWord(doc, '굵게');
  const run = para.runs.find((r) => r.type === 'text' && r.text.includes('굵게'));
  const charCount = doc.charShapes.length;
  const paraCount = doc.paraShapes.length;
  run.charShape = addCharShape(doc, run.charShape, { bold: true, color: '#c00000', height: 1400 });
  para.paraShape = addParaShape(doc, para.paraShape, { align: 'CENTER', left: 1000 });
  const again = readHwp5(exportHwp(doc)).value;
  assert.equal(again.charShapes.length, charCount + 1);
  assert.equal(again.paraShapes.length, paraCount + 1);
  const p2 = walkParas(again, (p) => paraText(p).includes('굵게'));
  const cs = again.charShapes[p2.runs.find((r) => r.type === 'text' && r.text.includes('굵게')).charShape];
  assert.deepEqual([cs.bold, cs.color, cs.height], [true, '#c00000', 1400]);
  const ps = again.paraShapes[p2.paraShape];
  assert.deepEqual([ps.align, ps.left], ['CENTER', 1000]);
  // A face added to one language lands in that language's list only.
  const doc2 = readHwp5(corpus('hwpmcp__hwp3-sample13-hwp5.hwp')).value;
  doc2.fonts.latin.push({ id: doc2.fonts.latin.length, name: 'Noto Sans', type: 'TTF', substitute: null });
  doc2.charShapes[0].fontRef.latin = doc2.fonts.latin.length - 1;
  const back = readHwp5(exportHwp(doc2)).value;
  assert.deepEqual(back.fonts.latin.map((f) => f.name), doc2.fonts.latin.map((f) => f.name));
  assert.deepEqual(back.fonts.hanja.map((f) => f.name), doc2.fonts.hanja.map((f) => f.name));
  assert.equal(back.charShapes[0].fontRef.latin, 4);
  // Shapes nobody touched keep their values.
  assert.deepEqual(again.charShapes.slice(0, charCount).map((c) => c.height), doc.charShapes.slice(0, charCount).map((c) => c.height));
});

test('paragraphs added to a cell, a header and the body, and a table row added, survive reopening', () => {
  const doc = readHwp5(corpus('pyhwp__headerfooter.hwp')).value;
  const section = doc.sections[0];
  const bodyCount = section.paras.length;
  const added = createPara({ paraShape: section.paras[0].paraShape, runs: [textRun(0, '끝에 붙인 문단')] });
  section.paras.push(added);
  markChanged(doc, added);
  const head = createPara({ runs: [textRun(0, '머리말 둘째 줄')] });
  section.headers[0].paras.push(head);
  markChanged(doc, head);
  const again = readHwp5(exportHwp(doc)).value;
  assert.equal(again.sections[0].paras.length, bodyCount + 1);
  assert.equal(paraText(again.sections[0].paras[bodyCount]), '끝에 붙인 문단');
  assert.deepEqual(again.sections[0].headers[0].paras.map(paraText).slice(-1), ['머리말 둘째 줄']);

  const tdoc = readHwp5(corpus('pyhwp__table.hwp')).value;
  const table = tdoc.sections[0].paras[0].runs.find((r) => r.type === 'table').table;
  const first = table.cells[0];
  const inCell = createPara({ runs: [textRun(0, '셀 안 둘째 문단')] });
  first.paras.push(inCell);
  markChanged(tdoc, inCell);
  table.cells.push({ ...first, row: 2, col: 0, colSpan: 3, src: null, paras: [createPara({ runs: [textRun(0, '새 행')], changed: true })] });
  table.rows += 1;
  table.changed = true;
  const t2 = readHwp5(exportHwp(tdoc)).value.sections[0].paras[0].runs.find((r) => r.type === 'table').table;
  assert.equal(t2.rows, 3);
  assert.deepEqual(t2.cells[0].paras.map(paraText), ['', '셀 안 둘째 문단']);
  assert.deepEqual(t2.cells.at(-1).paras.map(paraText), ['새 행']);
  assert.deepEqual([t2.cells.at(-1).row, t2.cells.at(-1).colSpan], [2, 3]);
});

test('a table whose cells were replaced by copies (as undo does) saves the copies\' contents', () => {
  const doc = readHwp5(corpus('pyhwp__table.hwp')).value;
  const table = doc.sections[0].paras[0].runs.find((r) => r.type === 'table').table;
  table.cells = table.cells.map((c) => ({ ...c }));
  const para = createPara({ runs: [textRun(0, '되돌린 뒤 입력')] });
  table.cells[1].paras = [para];
  markChanged(doc, para);
  const t2 = readHwp5(exportHwp(doc)).value.sections[0].paras[0].runs.find((r) => r.type === 'table').table;
  assert.deepEqual(t2.cells.map((c) => c.paras.map(paraText).join('|')), ['', '되돌린 뒤 입력', '', '']);
});

test('text with tabs, line breaks and the special spaces round-trips through a changed paragraph', () => {
  const doc = readHwp5(corpus('pyhwp__tabdef.hwp')).value;
  const para = walkParas(doc, (p) => p.runs.some((r) => r.type === 'tab'));
  para.runs.push(textRun(para.runs[0].charShape, 'A\u00A0B\u2007C\u00AD'), { type: 'lineBreak', charShape: 0 }, textRun(0, '다음 줄'));
  const expected = paraText(para);
  markChanged(doc, para);
  const again = readHwp5(exportHwp(doc)).value;
  assert.ok(walkParas(again, (p) => paraText(p) === expected));
});
