// Master pages: page-wide paragraphs drawn behind the body of the pages
// they apply to (both/odd/even, the last page), in the one display list the
// screen, Save as PDF and Print share.

import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import JSZip from 'jszip';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { readCfb } from '../../rhwp/engine/shared/cfb.js';
import { readHwp5, exportHwp } from '../../rhwp/engine/hwp5/index.js';
import { setZip, readHwpx, exportHwpx } from '../../rhwp/engine/hwpx/index.js';
import { openDocument } from '../../rhwp/engine/index.js';
import { markChanged, paraText } from '../../rhwp/engine/model.js';
import { Session } from '../../rhwp/engine/edit/session.js';
import { svgPagesPdf } from '../../web/orvel/svgpdf/build.js';
import { documentPdf, pdfText } from './lib/hwp-recall.mjs';
import { webFontDir } from './lib/svgpdf-fixtures.mjs';

const CORPUS = resolve(dirname(fileURLToPath(import.meta.url)), '../../../shared/corpus');
const ETC = join(CORPUS, 'hwp/hwplib__basic__etc.hwp');
const tmp = mkdtempSync(join(tmpdir(), 'orvel-master-'));
after(() => rmSync(tmp, { recursive: true, force: true }));

setZip(JSZip);

const texts = (dl) => dl.items.filter((t) => t.t === 'text').map((t) => t.text);

test('HWP: the section\'s master pages (both, odd, last page) reach the PDF, drawn before the body', async () => {
  const { file, editor } = await documentPdf(ETC, tmp, webFontDir());
  const words = pdfText(file).split(/\s+/);
  for (const w of ['A', 'C', 'D']) assert.ok(words.includes(w), w + ' in the PDF');
  const order = texts(editor.displayList(0));
  assert.deepEqual(order.slice(0, 3), ['A', 'C', 'D'], 'master page text comes first in the content order');
  assert.ok(order.slice(3).some((t) => t.startsWith('가나다라')), 'the body follows');
  // Not editable: no caret line of the page is a master page's.
  const masterParas = new Set(editor.doc.sections[0].masterPages.flatMap((m) => m.paras));
  assert.ok(!editor.displayList(0).hits.some((h) => masterParas.has(h.para)));
});

test('HWP: a document with master pages saves unchanged byte for byte', () => {
  const bytes = readFileSync(ETC);
  const before = readCfb(bytes);
  const after = readCfb(exportHwp(readHwp5(bytes).value));
  for (const path of before.streams()) assert.deepEqual(after.get(path), before.get(path), path);
});

test('HWP: a paragraph added at the end keeps the last-page master page after it when saved', async () => {
  const ed = await openDocument(readFileSync(ETC), 'etc.hwp');
  const s = new Session(ed);
  const last = ed.doc.sections[0].paras.at(-1);
  s.setCaret({ para: last, off: paraText(last).length });
  s.enter();
  s.typeText('새줄');
  const again = await openDocument(await ed.exportHwp(), 'etc.hwp');
  assert.deepEqual(again.doc.sections[0].masterPages.map((m) => m.type), ['BOTH', 'ODD', 'LAST_PAGE']);
  const order = texts(again.displayList(0));
  assert.deepEqual(order.slice(0, 3), ['A', 'C', 'D']);
  assert.equal(order.at(-1), '새줄');
});

test('HWP saved as HWPX keeps its master pages as parts the section names', async () => {
  const ed = await openDocument(readFileSync(ETC), 'etc.hwp');
  const out = await ed.exportHwpx();
  const zip = await JSZip.loadAsync(out);
  const hpf = await zip.file('Contents/content.hpf').async('string');
  for (const i of [0, 1, 2]) {
    assert.ok(zip.file('Contents/masterpage' + i + '.xml'), 'part ' + i);
    assert.ok(hpf.includes('href="Contents/masterpage' + i + '.xml"'), 'manifest ' + i);
  }
  const again = await openDocument(out, 'etc.hwpx');
  assert.deepEqual(again.doc.sections[0].masterPages.map((m) => m.type), ['BOTH', 'ODD', 'LAST_PAGE']);
  assert.deepEqual(texts(again.displayList(0)).slice(0, 3), ['A', 'C', 'D']);
});

// An HWPX document of two pages whose section names master pages for both,
// odd and even pages and its last page, each in its own part.
async function masterFixture({ hideFirst = false, hideSecond = false, manifest = true } = {}) {
  const zip = await JSZip.loadAsync(readFileSync(join(CORPUS, 'hwpx/hwpxlib__blank.hwpx')));
  const NS = 'xmlns:hm="http://www.hancom.co.kr/hwpml/2011/master-page" xmlns:hp="http://www.hancom.co.kr/hwpml/2011/paragraph"';
  const para = (t) => '<hp:p id="0" paraPrIDRef="0" styleIDRef="0" pageBreak="0" columnBreak="0" merged="0"><hp:run charPrIDRef="0">'
    + (t ? '<hp:t>' + t + '</hp:t>' : '') + '</hp:run></hp:p>';
  // Each master page's word on its own line, below the body's first line.
  const masters = [['BOTH', '양쪽바탕', 3], ['ODD', '홀수바탕', 5], ['EVEN', '짝수바탕', 7], ['LAST_PAGE', '끝쪽바탕', 9]];
  masters.forEach(([type, word, lead], i) => {
    zip.file('Contents/masterpage' + i + '.xml', '<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>'
      + '<hm:masterPage ' + NS + ' id="masterpage' + i + '" type="' + type + '" pageNumber="0" pageDuplicate="1" pageFront="0">'
      + '<hp:subList id="" textDirection="HORIZONTAL" lineWrap="BREAK" vertAlign="TOP" linkListIDRef="0" linkListNextIDRef="0" textWidth="42520" textHeight="65764" hasTextRef="0" hasNumRef="0">'
      + para('').repeat(lead) + para(word) + '</hp:subList></hm:masterPage>');
  });
  let hpf = await zip.file('Contents/content.hpf').async('string');
  if (manifest) hpf = hpf.replace('</opf:manifest>', masters.map((_, i) => '<opf:item id="masterpage' + i + '" href="Contents/masterpage' + i + '.xml" media-type="application/xml"/>').join('') + '</opf:manifest>');
  zip.file('Contents/content.hpf', hpf);
  let sec = await zip.file('Contents/section0.xml').async('string');
  sec = sec.replace('masterPageCnt="0"', 'masterPageCnt="4"')
    .replace('hideFirstMasterPage="0"', 'hideFirstMasterPage="' + (hideFirst ? 1 : 0) + '"')
    .replace('</hp:secPr>', masters.map((_, i) => '<hp:masterPage idRef="masterpage' + i + '"/>').join('') + '</hp:secPr>')
    .replace('<hp:t/>', '<hp:t>본문하나</hp:t>')
    .replace('</hs:sec>', para('본문둘').replace('pageBreak="0"', 'pageBreak="1"')
      .replace('<hp:t>', hideSecond ? '<hp:ctrl><hp:pageHiding hideHeader="0" hideFooter="0" hideMasterPage="1" hideBorder="0" hideFill="0" hidePageNum="0"/></hp:ctrl><hp:t>' : '<hp:t>') + '</hs:sec>');
  zip.file('Contents/section0.xml', sec);
  return new Uint8Array(await zip.generateAsync({ type: 'uint8array' }));
}

const pageWords = (file, page) => execFileSync('pdftotext', ['-f', String(page), '-l', String(page), '-enc', 'UTF-8', file, '-'], { encoding: 'utf8' }).split(/\s+/).filter(Boolean);

test('HWPX: master pages show on the pages they apply to, behind the body, in the PDF', async () => {
  const rows = [
    // what the section or a page hides, per page: the words drawn, in drawing order
    [{}, [['양쪽바탕', '홀수바탕', '본문하나'], ['양쪽바탕', '짝수바탕', '끝쪽바탕', '본문둘']]],
    [{ hideFirst: true }, [['본문하나'], ['양쪽바탕', '짝수바탕', '끝쪽바탕', '본문둘']]],
    [{ hideSecond: true }, [['양쪽바탕', '홀수바탕', '본문하나'], ['본문둘']]],
  ];
  for (const [opts, expected] of rows) {
    const tag = JSON.stringify(opts).replace(/\W/g, '');
    const ed = await openDocument(await masterFixture(opts), 'masters.hwpx');
    assert.equal(ed.pageCount, 2);
    const got = [0, 1].map((i) => texts(ed.displayList(i)).filter((t) => /\S/.test(t)));
    assert.deepEqual(got, expected, tag);
    const file = join(tmp, 'masters-' + tag + '.pdf');
    writeFileSync(file, (await svgPagesPdf([0, 1].map((i) => ed.pageSvg(i)), { fontDir: webFontDir(), localFonts: null })).bytes);
    for (const i of [0, 1]) assert.deepEqual(pageWords(file, i + 1).sort(), expected[i].slice().sort(), 'PDF page ' + (i + 1));
  }
});

test('HWPX: a master page part the manifest leaves out is found by its id, a missing one is a warning', async () => {
  const zip = await JSZip.loadAsync(await masterFixture({ manifest: false }));
  zip.remove('Contents/masterpage3.xml');
  const { value: doc, warnings } = await readHwpx(await zip.generateAsync({ type: 'uint8array' }));
  assert.deepEqual(doc.sections[0].masterPages.map((m) => m.type), ['BOTH', 'ODD', 'EVEN']);
  assert.ok(warnings.some((w) => /masterpage3/.test(w)));
});

test('HWPX saved as HWP keeps its master pages, each on its pages', async () => {
  const ed = await openDocument(await masterFixture(), 'masters.hwpx');
  const hwp = await openDocument(await ed.exportHwp(), 'masters.hwp');
  assert.deepEqual(hwp.doc.sections[0].masterPages.map((m) => m.type), ['BOTH', 'EVEN', 'ODD', 'LAST_PAGE']);
  assert.deepEqual([0, 1].map((i) => texts(hwp.displayList(i)).filter((t) => /\S/.test(t))),
    [['양쪽바탕', '홀수바탕', '본문하나'], ['양쪽바탕', '짝수바탕', '끝쪽바탕', '본문둘']]);
});

test('HWPX: the master page parts save as stored, unedited and after a body edit', async () => {
  const bytes = await masterFixture();
  const { value: doc } = await readHwpx(bytes);
  const parts = async (b) => { const z = await JSZip.loadAsync(b); const out = {}; for (const n of Object.keys(z.files)) if (!z.files[n].dir) out[n] = Buffer.from(await z.file(n).async('uint8array')).toString('hex'); return out; };
  const original = await parts(bytes);
  assert.deepEqual(await parts(await exportHwpx(doc)), original);
  const run = doc.sections[0].paras[0].runs.find((r) => r.type === 'text' && r.text);
  run.text = '바뀐본문';
  markChanged(doc, doc.sections[0].paras[0]);
  const edited = await parts(await exportHwpx(doc));
  for (const n of Object.keys(original)) if (n !== 'Contents/section0.xml') assert.equal(edited[n], original[n], n);
  const { value: again } = await readHwpx(await exportHwpx(doc));
  assert.deepEqual(again.sections[0].masterPages.map((m) => m.type), ['BOTH', 'ODD', 'EVEN', 'LAST_PAGE']);
});
