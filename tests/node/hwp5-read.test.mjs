// Reading HWP 5.0 documents written by other software into the shared model.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { readHwp5, isHwp5, Hwp5Error } from '../../rhwp/engine/hwp5/index.js';
import { readCfb, writeCfb } from '../../rhwp/engine/shared/cfb.js';
import { paraText, walkParas } from '../../rhwp/engine/model.js';

const DIR = new URL('../../../shared/corpus/hwp/', import.meta.url);
const corpus = (name) => readFileSync(new URL(name, DIR));
const open = (name) => readHwp5(corpus(name)).value;

// All text of a document in reading order, white space collapsed.
function allText(doc) {
  const parts = [];
  walkParas(doc, (p) => { parts.push(paraText(p).replace(/\uFFFC/g, ' ')); return false; });
  return parts.join(' ').replace(/\s+/g, ' ').trim();
}

test('every corpus document opens with its text', () => {
  // Opening words checked once against each file's own preview text.
  const expected = {
    'hwpjs__basicsReport.hwp': '리포트의 제목 두 줄로 작성',
    'hwplib__basic__etc.hwp': '가나다라ABCD',
    'hwplib__extracting_ParaHead.hwp': '1 2 3 4 5',
    'hwplib__finding-all-field.hwp': '또 다른 유력한 지리적 위치 가설을',
    'hwplib__getting_clickhere_text.hwp': 'AA테스트 누름틀ABCD',
    'hwplib__setting-fields.hwp': '필드1 : 이곳을 마우스로 누르고',
    'hwpmcp__eq-01.hwp': '라. 입찰가격 평가',
    'hwpmcp__footnote-01.hwp': '3D 프린팅 기술의 등장과',
    'hwpmcp__hwp3-sample13-hwp5.hwp': '1. TCP/IP에서 loopback address',
    'hwpmcp__inner-table-01.hwp': '대상사업 K-water 디지털플랫폼 구축',
    'hwpmcp__landscape-001.hwp': '구분 2022년 2023년 2024년',
    'hwpmcp__mel-001.hwp': '고용노동부 업무보고 2025. 12. 11.',
    'hwpmcp__table-complex.hwp': '구분 과목 예산액 산출내역',
    'hwpmcp__text-align.hwp': '□ 국어 변화 관측 및 다양성 보존',
    'pyhwp__facename.hwp': 'ko바탕en바탕cn바탕',
    'pyhwp__headerfooter.hwp': '첫 페이지 Header 이것은 머리말입니다.',
    'pyhwp__pagedefs.hwp': 'Section 1: A4 portrait Section 2: A4 lan',
    'pyhwp__sample-5017.hwp': '한글 2005 예제 파일입니다.',
    'pyhwp__tabdef.hwp': 'L L L R R R C C C',
  };
  const names = readdirSync(DIR).filter((n) => n.endsWith('.hwp'));
  assert.ok(names.length >= 40);
  for (const name of names) {
    const bytes = corpus(name);
    assert.ok(isHwp5(bytes), name);
    const { value: doc, warnings } = readHwp5(bytes);
    assert.ok(Array.isArray(warnings), name);
    assert.ok(doc.sections.length >= 1 && doc.charShapes.length && doc.paraShapes.length, name);
    if (expected[name]) assert.ok(allText(doc).startsWith(expected[name]), name + ': ' + allText(doc).slice(0, 40));
  }
});

test('page counts follow the stored line segments', () => {
  const rows = [
    ['hwpmcp__hwp3-sample13-hwp5.hwp', 3],
    ['hwpmcp__mel-001.hwp', 20],
    ['hwpmcp__footnote-01.hwp', 5],
    ['pyhwp__pagedefs.hwp', 2],
    ['hwplib__blank.hwp', 1],
  ];
  for (const [name, pages] of rows) assert.equal(open(name).meta.pageCountHint, pages, name);
});

test('page setup, headers, footers, page numbers, tables and pictures reach the model', () => {
  const land = open('hwpmcp__landscape-001.hwp').sections[0].page;
  assert.deepEqual([land.width, land.height, land.landscape], [84186, 59528, true]);
  const portrait = open('pyhwp__table.hwp').sections[0].page;
  assert.deepEqual([portrait.width, portrait.height, portrait.margin.left, portrait.margin.top], [59528, 84188, 8504, 5668]);

  const hf = open('pyhwp__headerfooter.hwp').sections[0];
  assert.equal(paraText(hf.headers[0].paras[0]).startsWith('Header 이것은 머리말입니다'), true);
  assert.equal(paraText(hf.footers[0].paras[0]), 'Footer 이것은 꼬리말입니다.');
  assert.equal(hf.headers[0].textWidth, 42520);
  assert.deepEqual(open('hwpmcp__footnote-01.hwp').sections[0].pageNumber, { pos: 'BOTTOM_CENTER', format: 'DIGIT', sideChar: '-' });

  // Controls carry the names the XML format gives the same elements.
  const names = (name) => {
    const out = new Set();
    walkParas(open(name), (p) => { for (const r of p.runs) if (r.type === 'ctrl') out.add(r.name); return false; });
    return [...out].sort();
  };
  assert.deepEqual(names('pyhwp__headerfooter.hwp'), ['autoNum', 'colPr', 'footer', 'header', 'secPr']);
  assert.deepEqual(names('pyhwp__footnote-endnote.hwp'), ['colPr', 'endNote', 'footNote', 'secPr']);
  assert.deepEqual(names('pyhwp__shaperect.hwp').filter((n) => !/Pr$/.test(n)), ['rect']);

  const table = open('pyhwp__table.hwp').sections[0].paras[0].runs.find((r) => r.type === 'table').table;
  assert.deepEqual([table.rows, table.cols], [2, 3]);
  assert.deepEqual(table.cells.map((c) => [c.row, c.col, c.rowSpan, c.colSpan]), [[0, 0, 1, 1], [0, 1, 1, 1], [0, 2, 2, 1], [1, 0, 1, 2]]);

  const doc = open('pyhwp__sample-5017-pics.hwp');
  const pics = [];
  walkParas(doc, (p) => { for (const r of p.runs) if (r.type === 'picture') pics.push(r.pic); return false; });
  assert.ok(pics.length >= 3);
  for (const pic of pics) {
    const item = doc.binData.get(pic.binId);
    assert.ok(item, 'bin item ' + pic.binId);
    assert.ok(pic.width > 0 && pic.height > 0);
    // Pictures decompress to real image data.
    const b = item.bytes;
    assert.ok((b[0] === 0x89 && b[1] === 0x50) || (b[0] === 0xff && b[1] === 0xd8) || (b[0] === 0x42 && b[1] === 0x4d) || (b[0] === 0x47 && b[1] === 0x49)
      || (b[0] === 0xd7 && b[1] === 0xcd) || b[0] === 0x01, item.name);
  }
});

test('shapes and fonts: stored paragraph margins, line spacing and tab stops are halved to HWPUNIT, faces are grouped by language', () => {
  const doc = open('hwpmcp__hwp3-sample13-hwp5.hwp');
  // The same document saved as HWPX says left 1752, prev 424, indent -744 in HWPUNIT.
  const ps1 = doc.paraShapes[1];
  assert.deepEqual([ps1.left, ps1.right, ps1.prev, ps1.next, ps1.lineSpacing], [1752, 1752, 424, 424, 165]);
  assert.equal(doc.paraShapes[2].indent, -744);
  assert.equal(doc.tabDefs[1].stops[0].pos, 4032);
  // Line spacing other than percent is halved too: the paragraphs say what they hold.
  const ls = open('pyhwp__linespacing.hwp');
  const spacingOf = (label) => {
    const p = ls.sections[0].paras.find((q) => paraText(q).includes(label));
    const ps = ls.paraShapes[p.paraShape];
    return [ps.lineSpacingType, ps.lineSpacing];
  };
  assert.deepEqual(spacingOf('고정 값 15pt'), ['FIXED', 1500]);
  assert.deepEqual(spacingOf('여백만 지정 5pt'), ['BETWEEN_LINES', 500]);
  assert.deepEqual(spacingOf('글자에 따라 150%'), ['PERCENT', 150]);
  assert.deepEqual(doc.fonts.hangul.map((f) => f.name), ['한양견고딕', '한양신명조', '한양중고딕', '굴림체']);
  assert.deepEqual(doc.fonts.user.map((f) => f.name), ['명조', '굴림체']);
  assert.deepEqual(doc.charShapes[1].ratio.hangul, 95);
  assert.deepEqual(doc.charShapes[1].spacing.hangul, -5);
  assert.equal(doc.charShapes[6].height, 1200);
  const flags = (name) => ['bold', 'italic', 'underline', 'strike', 'superscript'].filter((k) => open(name).charShapes.some((c) => c[k]));
  assert.deepEqual(flags('hwpmcp__mel-001.hwp'), ['bold', 'italic', 'strike', 'superscript']);
  assert.deepEqual(flags('hwpjs__basicsReport.hwp'), ['bold', 'underline', 'superscript']);
});

// The corpus file with one FileHeader flag set, as another writer would save it.
function withFlags(name, flags) {
  const cfb = readCfb(corpus(name));
  const streams = cfb.streams().map((path) => {
    let bytes = cfb.get(path);
    if (path === 'FileHeader') {
      bytes = bytes.slice();
      const dv = new DataView(bytes.buffer);
      dv.setUint32(36, dv.getUint32(36, true) | flags, true);
    }
    return { path, bytes };
  });
  return writeCfb(streams);
}

test('encrypted, distribution-only and DRM documents are refused with messages naming which', () => {
  const rows = [
    [1 << 1, 'encrypted', /password/],
    [1 << 2, 'distribution', /distribution/],
    [1 << 4, 'drm', /DRM/],
  ];
  for (const [flag, code, message] of rows) {
    assert.throws(() => readHwp5(withFlags('pyhwp__table.hwp', flag)), (e) => e instanceof Hwp5Error && e.code === code && message.test(e.message), code);
  }
});

test('files that are not HWP 5.0 or are damaged give a clear error', () => {
  const table = corpus('pyhwp__table.hwp');
  const noHeader = writeCfb([{ path: 'DocInfo', bytes: new Uint8Array(10) }]);
  const cfb = readCfb(table);
  const badSection = writeCfb(cfb.streams().map((path) => ({ path, bytes: path === 'BodyText/Section0' ? Uint8Array.of(1, 2, 3, 4, 5) : cfb.get(path) })));
  const rows = [
    ['a zip', Uint8Array.of(0x50, 0x4b, 3, 4, 0, 0, 0, 0), /not an OLE compound file/],
    ['no FileHeader', noHeader, /FileHeader/],
    ['section that does not inflate', badSection, /Section0/],
    ['truncated', table.subarray(0, 3000), /damaged|truncated/],
  ];
  for (const [what, bytes, message] of rows) {
    assert.throws(() => readHwp5(bytes), (e) => e instanceof Hwp5Error && message.test(e.message), what);
  }
  assert.equal(isHwp5(Uint8Array.of(0x50, 0x4b, 3, 4)), false);
});
