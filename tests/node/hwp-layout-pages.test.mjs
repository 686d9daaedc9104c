// Pagination of real documents: while nothing is edited, pages break where
// the stored line segments say the author's program broke them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openDocument } from '../../rhwp/engine/index.js';
import { paraText } from '../../rhwp/engine/model.js';

const CORPUS = resolve(dirname(fileURLToPath(import.meta.url)), '../../../shared/corpus/hwpx');
const open = (name) => openDocument(readFileSync(resolve(CORPUS, name)), name);

// Pages the stored layout has: a body line whose stored vertical position
// is above the one before starts a page, as does a paragraph flagged
// pageBreak (single-column sections only).
function storedPages(doc) {
  let pages = 0;
  for (const s of doc.sections) {
    pages += 1;
    let last = null;
    for (const p of s.paras) {
      if (p.pageBreak && last !== null) { pages += 1; last = null; }
      for (const seg of p.lineSegs) {
        if (last !== null && seg.vertpos < last) pages += 1;
        last = seg.vertpos;
      }
    }
  }
  return pages;
}

test('page counts follow the stored line segments', async () => {
  const cases = [
    ['hwpmcp__hwp3-sample13-hwp5.hwpx', 3],
    ['hwpmcp__test-image.hwpx', 5],
    ['hwpxlib__error__20230413__test.hwpx', 2],
    ['hwpxlib__error__20241104__mot.hwpx', 2],
    ['hwpxlib__Table.hwpx', 1],
    ['hwpxlib__multipara.hwpx', 1],
    ['hwpxlib__blank.hwpx', 1],
  ];
  for (const [name, pages] of cases) {
    const ed = await open(name);
    assert.equal(storedPages(ed.doc), pages, `${name}: stored layout`);
    assert.equal(ed.pageCount, pages, `${name}: laid out`);
  }
});

test('a page starts with the line the stored layout puts at its top, even inside a paragraph', async () => {
  const ed = await open('hwpmcp__hwp3-sample13-hwp5.hwpx');
  const first = (i) => ed.pages[i].lines[0];
  assert.equal(paraText(first(1).para).trim(), '- division');
  // Page 3 begins with the third line of question 32.
  assert.match(paraText(first(2).para), /^32\. NFS Server/);
  assert.equal(first(2).li, 2);
  assert.equal(first(2).y, ed.pages[2].body.y);
});

test('newspaper columns fill before a new page starts', async () => {
  const ed = await open('hwpxlib__MultiColumn.hwpx');
  assert.ok(ed.doc.sections[0].columns.count > 1);
  assert.equal(ed.pageCount, 2);
});

test('pages take the size of their section: A4 at 96 dpi is 794 by 1123 pixels, landscape turns it', async () => {
  const a4 = await open('hwpxlib__multipara.hwpx');
  assert.deepEqual([a4.displayList(0).width, a4.displayList(0).height], [794, 1123]);
  const land = await open('hwpmcp__landscape-001.hwpx');
  const l = land.displayList(0);
  assert.ok(l.width > l.height, `landscape page ${l.width}x${l.height}`);
});

test('table cells, headers and page numbers reach the display list', async () => {
  const t = await open('hwpxlib__Table.hwpx');
  const texts = t.displayList(0).items.filter((i) => i.t === 'text').map((i) => i.text);
  for (const word of ['이름', '국어', '개똥이', '89', '합계']) assert.ok(texts.includes(word), word);
  const borders = t.displayList(0).items.filter((i) => i.t === 'line');
  assert.ok(borders.length >= 4 * 6, 'cell borders drawn');
  const mot = await open('hwpxlib__error__20241104__mot.hwpx');
  const p2 = mot.displayList(1).items.filter((i) => i.t === 'text').map((i) => i.text);
  assert.ok(p2.some((s) => /^-\s*2\s*-$/.test(s) || s === '2'), 'page number on page 2: ' + p2.slice(-3).join('|'));
});

test('HWP 5.0 documents paginate by their stored lines too', async () => {
  const dir = resolve(CORPUS, '../hwp');
  for (const name of ['hwpjs__basicsReport.hwp', 'hwplib__extracting_ParaHead.hwp', 'hwplib__getting_clickhere_text.hwp']) {
    const ed = await openDocument(readFileSync(resolve(dir, name)), name);
    assert.equal(ed.doc.format, 'hwp');
    assert.equal(ed.pageCount, storedPages(ed.doc), name);
  }
});

test('bytes that are no HWP or HWPX document are refused with a message for the user', async () => {
  const cases = [
    [new Uint8Array([1, 2, 3]), /not an HWP or HWPX document/],
    [new TextEncoder().encode('%PDF-1.7\n%âãÏÓ\n1 0 obj'), /not an HWP or HWPX document/],
    [new TextEncoder().encode('HWP Document File V3.00 \x1a\x01\x02\x03\x04\x05'), /HWP 3\.0/],
    [new Uint8Array([0x50, 0x4b, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0]), /could not be read/],
  ];
  for (const [bytes, message] of cases) await assert.rejects(openDocument(bytes, 'x'), message);
});
