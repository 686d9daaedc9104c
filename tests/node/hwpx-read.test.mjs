// Reading HWPX packages into the model: every corpus document opens with the
// text a reader sees, and damaged or hostile packages are refused quickly
// with a message for the user.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import JSZip from 'jszip';
import { setZip, readHwpx, HwpxError } from '../../rhwp/engine/hwpx/index.js';
import { paraText, walkParas, faceName, charShapeOf, langOf } from '../../rhwp/engine/model.js';

setZip(JSZip);
const CORPUS = new URL('../../../shared/corpus/hwpx/', import.meta.url);
const corpus = (name) => readFileSync(new URL(name, CORPUS));

function bodyTexts(doc) {
  return doc.sections.flatMap((s) => s.paras.map(paraText));
}

async function zipOf(entries, opts = {}) {
  const z = new JSZip();
  for (const [name, data] of Object.entries(entries)) z.file(name, data, { compression: name === 'mimetype' ? 'STORE' : 'DEFLATE' });
  return z.generateAsync({ type: 'uint8array', ...opts });
}

const MINIMAL_HEADER = '<hh:head xmlns:hh="h"><hh:refList><hh:charProperties itemCnt="1"><hh:charPr id="0" height="1000"/></hh:charProperties>'
  + '<hh:paraProperties itemCnt="1"><hh:paraPr id="0"><hh:align horizontal="LEFT"/></hh:paraPr></hh:paraProperties></hh:refList></hh:head>';
const minimalSection = (body) => `<hs:sec xmlns:hs="s" xmlns:hp="p">${body}</hs:sec>`;

test('every corpus document opens, with at least one section and paragraph', async () => {
  const names = readdirSync(CORPUS).filter((n) => n.endsWith('.hwpx'));
  assert.ok(names.length >= 30, 'corpus present');
  for (const name of names) {
    const { value: doc, warnings } = await readHwpx(corpus(name));
    assert.equal(doc.format, 'hwpx', name);
    assert.ok(doc.sections.length >= 1 && doc.sections[0].paras.length >= 1, name);
    assert.ok(doc.charShapes.length >= 1 && doc.paraShapes.length >= 1, name);
    assert.ok(Array.isArray(warnings), name);
    walkParas(doc, (p) => {
      assert.ok(p.runs.length >= 1, `${name}: every paragraph keeps a run`);
      for (const r of p.runs) assert.ok(doc.charShapes[r.charShape], `${name}: char shape ${r.charShape} exists`);
      assert.ok(doc.paraShapes[p.paraShape], `${name}: para shape ${p.paraShape} exists`);
    });
  }
});

// Checked by eye against the documents' text once; the first body paragraph
// with text, and the number of body paragraphs.
const TEXTS = [
  ['hwpxlib__multipara.hwpx', 18, "'어썸킴' 김하성(27·샌디에이고 파드리스)이 시원한 3점홈런을 폭발했다."],
  ['hwpmcp__hwp3-sample13-hwp5.hwpx', 71, '1. TCP/IP에서 loopback address(127..0.0.1)의 역할은 무엇인가?'],
  ['hwpxlib__error__20230413__test.hwpx', 23, '서울특별시 강남구 공고 제2023-745호'],
  ['hwpxlib__ParaHead.hwpx', 26, '글머리1-1'],
  ['hwpxlib__sample1.hwpx', 2, '수학'],
  ['hwpmcp__test-image.hwpx', 5, '\uFFFC자리차지'],
];

test('body text and paragraph counts match the documents', async () => {
  for (const [name, count, first] of TEXTS) {
    const { value: doc } = await readHwpx(corpus(name));
    const texts = bodyTexts(doc);
    assert.equal(texts.length, count, name);
    assert.equal(texts.find((t) => t.trim()), first, name);
  }
});

test('text inside a tracked deletion is hidden, inserted text and tabs are shown', async () => {
  const { value: doc } = await readHwpx(corpus('hwpxlib__ChangeTrack.hwpx'));
  const p = doc.sections[0].paras[0];
  assert.equal(paraText(p), '변경 \t인간은');
  const deleted = p.runs.filter((r) => r.deleted && r.type === 'text').map((r) => r.text).join('');
  assert.equal(deleted, ' 추적', 'the deleted words stay in the model for saving');
});

test('headers, footers and page numbers belong to their section', async () => {
  const { value: doc } = await readHwpx(corpus('hwpxlib__HeaderFooter.hwpx'));
  const s = doc.sections[0];
  assert.deepEqual(s.headers.map((h) => [h.applyTo, h.paras.map(paraText)]), [['BOTH', ['머리말 테스트']]]);
  assert.deepEqual(s.footers.map((h) => [h.applyTo, h.paras.map(paraText)]), [['BOTH', ['꼬리말', '']]]);
  assert.equal(s.headers[0].textWidth, 42520);
  assert.equal(s.headers[0].anchor, s.paras[0]);
  const { value: numbered } = await readHwpx(corpus('hwpxlib__error__20230809__test.hwpx'));
  assert.deepEqual(numbered.sections[0].pageNumber, { pos: 'BOTTOM_RIGHT', format: 'DIGIT', sideChar: '-' });
});

test('page setup: size, orientation and margins in HWPUNIT', async () => {
  const cases = [
    ['hwpxlib__SimpleTable.hwpx', { width: 59528, height: 84188, landscape: false }, { left: 8504, top: 5668, header: 4252 }],
    ['hwpmcp__landscape-001.hwpx', { width: 84186, height: 59528, landscape: true }, null],
    ['hwpxlib__PageSize_Margin.hwpx', { width: 103180, height: 72852, landscape: true }, { left: 8503, right: 8503, top: 5669, bottom: 4251 }],
  ];
  for (const [name, size, margin] of cases) {
    const { value: doc } = await readHwpx(corpus(name));
    const { page } = doc.sections[0];
    assert.deepEqual({ width: page.width, height: page.height, landscape: page.landscape }, size, name);
    if (margin) for (const [k, v] of Object.entries(margin)) assert.equal(page.margin[k], v, `${name} ${k}`);
  }
});

test('a table with merged cells: addresses, spans, sizes and cell text', async () => {
  const { value: doc } = await readHwpx(corpus('hwpxlib__SimpleTable.hwpx'));
  const run = doc.sections[0].paras[0].runs.find((r) => r.type === 'table');
  const t = run.table;
  assert.equal(t.rows, 3);
  assert.equal(t.cols, 3);
  assert.equal(t.borderFill, 3);
  assert.deepEqual(t.cells.map((c) => [c.row, c.col, c.rowSpan, c.colSpan, paraText(c.paras[0])]), [
    [0, 0, 2, 2, '1'], [0, 2, 1, 1, '2'], [1, 2, 1, 1, '3'], [2, 0, 1, 1, '5'], [2, 1, 1, 2, '4'],
  ]);
  assert.deepEqual([t.cells[0].width, t.cells[0].height, t.cells[0].vertAlign], [12688, 5772, 'CENTER']);
  assert.deepEqual(t.inMargin, { left: 510, right: 510, top: 141, bottom: 141 });
});

test('a picture refers to its bytes under BinData with its shown size and placement', async () => {
  const { value: doc } = await readHwpx(corpus('hwpxlib__SimplePicture.hwpx'));
  const pic = doc.sections[0].paras[0].runs.find((r) => r.type === 'picture').pic;
  assert.equal(pic.binId, 'image1');
  assert.deepEqual([pic.width, pic.height], [25942, 8775]);
  assert.deepEqual([pic.pos.vertRelTo, pic.pos.vertOffset, pic.pos.horzOffset, pic.pos.textWrap], ['PAPER', 11775, 8739, 'SQUARE']);
  const bin = doc.binData.get('image1');
  assert.equal(bin.ext, 'jpg');
  assert.deepEqual([...bin.bytes.slice(0, 2)], [0xFF, 0xD8]);
});

test('header shapes: faces per language, char and para shapes, styles, border fills', async () => {
  const { value: doc } = await readHwpx(corpus('hwpxlib__HeaderFooter.hwpx'));
  assert.deepEqual(doc.fonts.hangul.map((f) => f.name), ['함초롬돋움', '함초롬바탕']);
  const cs = charShapeOf(doc, 0);
  assert.equal(cs.height, 1000);
  assert.equal(faceName(doc, cs, langOf('가'.codePointAt(0))), '함초롬바탕');
  assert.equal(doc.styles[0].name, '바탕글');
  assert.equal(doc.styles[0].paraShape, 3);
  assert.equal(doc.paraShapes[0].align, 'LEFT');
  assert.equal(doc.paraShapes[0].lineSpacing, 130);
  assert.deepEqual(doc.borderFills[1].borders.diagonal, { type: 'SOLID', width: 28, color: '#000000' });
  doc.charShapes.forEach((s, i) => assert.equal(s.id, i));
  doc.paraShapes.forEach((s, i) => assert.equal(s.id, i));
});

test('paragraph lengths are HWPUNIT: the newer-unit branch as stored, the legacy branch halved', async () => {
  // Paragraph 11 of this notice: "prev" stored as 1600 in the legacy branch and 800
  // in the newer one; the line segments leave 800 between it and paragraph 10.
  const { value: doc } = await readHwpx(corpus('hwpxlib__error__20230413__test.hwpx'));
  const [a, b] = [doc.sections[0].paras[10], doc.sections[0].paras[11]];
  const last = a.lineSegs[a.lineSegs.length - 1];
  const gap = b.lineSegs[0].vertpos - (last.vertpos + last.vertsize + last.spacing);
  assert.equal(doc.paraShapes[b.paraShape].prev, gap);
  assert.equal(doc.paraShapes[b.paraShape].prev, 800);
  const { value: tabs } = await readHwpx(corpus('hwpmcp__hwp3-sample13-hwp5.hwpx'));
  assert.equal(tabs.tabDefs[1].stops[0].pos, 4032);
});

test('damaged and hostile packages are refused with a message for the user', async () => {
  const good = corpus('hwpxlib__SimpleTable.hwpx');
  const bytes = {
    notZip: new TextEncoder().encode('%PDF-1.7 this is no package at all'),
    truncated: good.slice(0, Math.floor(good.length / 2)),
    noSections: await zipOf({ mimetype: 'application/hwp+zip', 'Contents/header.xml': MINIMAL_HEADER }),
    badXml: await zipOf({ mimetype: 'application/hwp+zip', 'Contents/header.xml': MINIMAL_HEADER, 'Contents/section0.xml': '<hs:sec><hp:p></hs:sec>' }),
    odf: await zipOf({ mimetype: 'application/vnd.oasis.opendocument.text', 'content.xml': '<a/>' }),
    encrypted: await zipOf({
      mimetype: 'application/hwp+zip', 'Contents/header.xml': MINIMAL_HEADER, 'Contents/section0.xml': minimalSection(''),
      'META-INF/manifest.xml': '<manifest><file-entry><encryption-data/></file-entry></manifest>',
    }),
  };
  const expect = {
    notZip: ['notzip', /not an HWPX document/],
    truncated: ['damaged', /damaged/],
    noSections: ['notHwpx', /not an HWPX document/],
    badXml: ['damaged', /section0\.xml.*not well-formed/],
    odf: ['notHwpx', /opendocument/],
    encrypted: ['encrypted', /password/],
  };
  for (const [k, data] of Object.entries(bytes)) {
    await assert.rejects(readHwpx(data), (e) => e instanceof HwpxError && e.code === expect[k][0] && expect[k][1].test(e.message), k);
  }
});

// Sizes in the local header (offset 22) and central directory (offset 24 of
// each entry) can say anything; the reader must not trust them. Only entries
// over 64 KiB (the bomb) are changed.
function setDeclaredSizes(zipBytes, size) {
  const b = Buffer.from(zipBytes);
  for (let i = 0; i < b.length - 30; i++) {
    const sig = b.readUInt32LE(i);
    if (sig === 0x04034b50 && b.readUInt32LE(i + 22) > 65536) b.writeUInt32LE(size, i + 22);
    else if (sig === 0x02014b50 && b.readUInt32LE(i + 24) > 65536) b.writeUInt32LE(size, i + 24);
  }
  return new Uint8Array(b);
}

test('a zip bomb is refused while inflating, whatever sizes it declares', async () => {
  const bomb = await zipOf({
    mimetype: 'application/hwp+zip', 'Contents/header.xml': MINIMAL_HEADER,
    'Contents/section0.xml': minimalSection(`<hp:p><hp:run><hp:t>${'a'.repeat(4 * 1024 * 1024)}</hp:t></hp:run></hp:p>`),
  }, { compression: 'DEFLATE' });
  assert.ok(bomb.length < 64 * 1024);
  const limits = { maxEntryBytes: 1024 * 1024, maxTotalBytes: 2 * 1024 * 1024 };
  const t0 = Date.now();
  await assert.rejects(readHwpx(bomb, { limits }), (e) => e.code === 'toolarge' && /too large/.test(e.message), 'declared sizes');
  await assert.rejects(readHwpx(setDeclaredSizes(bomb, 100), { limits }), (e) => e.code === 'toolarge', 'lying sizes');
  await assert.rejects(readHwpx(setDeclaredSizes(bomb, 0xFFFFFFF0)), (e) => e.code === 'toolarge', 'huge declared entry, default limits');
  await assert.rejects(readHwpx(bomb, { limits: { maxEntries: 2 } }), (e) => e.code === 'toolarge' && /too many entries/.test(e.message), 'entry count');
  assert.ok(Date.now() - t0 < 5000, 'refused quickly');
});

test('a package of minimal parts opens; what it lacks becomes warnings, not failures', async () => {
  const data = await zipOf({
    'Contents/header.xml': MINIMAL_HEADER,
    'Contents/section0.xml': minimalSection('<hp:p paraPrIDRef="0"><hp:run charPrIDRef="0"><hp:t>a&amp;b<hp:tab/>c<hp:lineBreak/>d<hp:nbSpace/>e</hp:t></hp:run></hp:p>'),
  });
  const { value: doc, warnings } = await readHwpx(data);
  assert.equal(paraText(doc.sections[0].paras[0]), 'a&b\tc\nd\u00A0e');
  assert.ok(warnings.some((w) => /mimetype/.test(w)));
  assert.ok(warnings.some((w) => /container\.xml/.test(w)));
});

test('a table whose counts, addresses or spans are damaged is cut back to what its cells cover', async () => {
  const cell = (addr, span) => `<hp:tc><hp:subList><hp:p><hp:run><hp:t>x</hp:t></hp:run></hp:p></hp:subList>${addr}${span}<hp:cellSz width="100" height="100"/></hp:tc>`;
  const table = '<hp:tbl rowCnt="99999999" colCnt="-4"><hp:tr>'
    + cell('<hp:cellAddr colAddr="-7" rowAddr="0"/>', '<hp:cellSpan colSpan="0" rowSpan="2"/>')
    + cell('<hp:cellAddr colAddr="1" rowAddr="1"/>', '<hp:cellSpan colSpan="1" rowSpan="4294967295"/>')
    + '</hp:tr></hp:tbl>';
  const data = await zipOf({
    mimetype: 'application/hwp+zip', 'Contents/header.xml': MINIMAL_HEADER,
    'Contents/section0.xml': minimalSection(`<hp:p><hp:run charPrIDRef="0">${table}</hp:run></hp:p>`),
  });
  const { value: doc, warnings } = await readHwpx(data);
  const t = doc.sections[0].paras[0].runs[0].table;
  assert.deepEqual(t.cells.map((c) => [c.row, c.col, c.rowSpan, c.colSpan]), [[0, 0, 2, 1], [1, 1, 9999, 1]]);
  assert.deepEqual([t.rows, t.cols], [10000, 2]);
  assert.ok(warnings.some((w) => /99999999 × -4/.test(w)));
});
