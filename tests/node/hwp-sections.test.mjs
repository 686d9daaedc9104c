// Section page frames of real documents: newspaper columns (a column
// definition may change in the middle of a page, widths may differ, the
// separator line is drawn), checked in the layout and in the PDF that Save
// as PDF makes (pdftotext -bbox for places, pdftoppm for ink).
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import JSZip from 'jszip';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openDocument } from '../../rhwp/engine/index.js';
import { paraText } from '../../rhwp/engine/model.js';
import { readHwp5, exportHwp, hwp5ToHwpx } from '../../rhwp/engine/hwp5/index.js';
import { readHwpx } from '../../rhwp/engine/hwpx/index.js';
import { Session } from '../../rhwp/engine/edit/session.js';
import { storedTexts, documentPdf, pdfText, pdfWordBoxes, recall } from './lib/hwp-recall.mjs';
import { webFontDir } from './lib/svgpdf-fixtures.mjs';
import { svgPagesPdf } from '../../web/orvel/svgpdf/build.js';
import { pageGrey } from './lib/pdf-raster.mjs';

const CORPUS = resolve(dirname(fileURLToPath(import.meta.url)), '../../../shared/corpus');
const open = (name) => openDocument(readFileSync(resolve(CORPUS, name)), name);
const tmp = mkdtempSync(join(tmpdir(), 'orvel-sections-'));
after(() => rmSync(tmp, { recursive: true, force: true }));

// Words of one PDF page with their boxes (points).
const pageWords = (pdf, page) => pdfWordBoxes(pdf, { page });


test('a column definition in a later paragraph starts its own columns below the text before it', async () => {
  const ed = await open('hwp/pyhwp__multicolumns-layout.hwp');
  // One-column heading, two columns of large text, then three columns that
  // begin at the foot of page 2, a page break, two columns again.
  assert.equal(ed.pageCount, 4);
  const [p1, p2] = ed.pages;
  const heading = p1.lines[0];
  assert.match(paraText(heading.para), /1단$/);
  const two = p1.lines.filter((l) => /^2단/.test(paraText(l.para)));
  // The column set starts right under the heading's line (its height and spacing), not over it.
  assert.equal(Math.min(...two.map((l) => l.y)), heading.y + 1000 + 600);
  const xs = [...new Set(two.map((l) => l.x))].sort((a, b) => a - b);
  assert.equal(xs.length, 2, 'two columns on page 1');
  assert.ok(Math.abs(xs[1] - xs[0] - (20124 + 2268)) <= 2, `second column one column width and the gap to the right: ${xs[1] - xs[0]}`);
  const three = p2.lines.filter((l) => /^3단/.test(paraText(l.para)));
  assert.equal(new Set(three.map((l) => l.x)).size, 3, 'three columns at the foot of page 2');
  assert.equal(new Set(three.map((l) => l.y)).size, 1, 'one line each, side by side');
  assert.ok(three[0].y > Math.max(...p2.lines.filter((l) => /^2단/.test(paraText(l.para))).map((l) => l.y)));
});

test('the separator of the last column set runs to the foot of the body however little its columns hold; double page borders are two strokes', async () => {
  const ed = await open('hwpx/hwpxlib__error__20230809__test.hwpx');
  const page = ed.pages[0];
  assert.equal(page.separators.length, 1);
  assert.equal(page.separators[0].y2, page.body.y + page.body.height);
  const items = ed.displayList(0).items;
  const line = items.find((i) => i.t === 'line' && i.x1 === i.x2 && Math.abs(i.y2 - (page.body.y + page.body.height) / 75) < 0.1);
  assert.ok(line, 'drawn');
  // The same document's page border is a double line 5 mm inside the paper: two strokes a side.
  const left = items.filter((i) => i.t === 'line' && i.x1 === i.x2 && i.x1 < 30);
  assert.equal(left.length, 2);
  assert.ok(Math.abs(Math.min(...left.map((i) => i.x1)) - 1417 / 75) < 0.1 && Math.max(...left.map((i) => i.x1)) > 1417 / 75 + 0.5);
});

test('columns of unequal widths take their stored shares of the body', async () => {
  const ed = await open('hwpx/hwpxlib__MultiColumn.hwpx');
  const xs = [...new Set(ed.pages[0].lines.map((l) => l.x))].sort((a, b) => a - b);
  assert.equal(xs.length, 3);
  // Widths 6552, 12234, 12236 and gaps 873 of 32768 in a 42520 wide body,
  // as the stored line widths (8502, 15875, 15878) show.
  const k = 42520 / 32768;
  assert.ok(Math.abs(xs[1] - xs[0] - (6552 + 873) * k) <= 2, `second column at ${xs[1] - xs[0]}`);
  assert.ok(Math.abs(xs[2] - xs[0] - (6552 + 873 + 12234 + 873) * k) <= 2, `third column at ${xs[2] - xs[0]}`);
  assert.equal(ed.pageCount, 2);
});

test('newspaper columns side by side in Save as PDF, with the separator line between them', async () => {
  const name = 'hwp/pyhwp__multicolumns.hwp';
  const path = resolve(CORPUS, name);
  const { file } = await documentPdf(path, tmp, webFontDir());
  const r = recall(storedTexts([path])[path], pdfText(file));
  assert.equal(r.found, r.total, `missing: ${r.missing.slice(0, 8).join(' ')}`);
  // Page 2 holds two columns: words left and right of the page's middle on the same lines.
  const words = pageWords(file, 2);
  const mid = 595.28 / 2;
  const left = words.filter((w) => w.x1 < mid);
  const right = words.filter((w) => w.x0 > mid);
  assert.ok(left.length > 100 && right.length > 100, `${left.length} left, ${right.length} right`);
  const rows = (ws) => new Set(ws.map((w) => Math.round(w.y0)));
  const shared = [...rows(left)].filter((y) => rows(right).has(y));
  assert.ok(shared.length >= 30, `${shared.length} lines with text in both columns`);
  // The solid separator runs down the gap, which holds no text.
  const g = pageGrey(file, 2, 72);
  const gapX = Math.round(((8504 + 20124 + 1134) / 7200) * 72);
  const top = Math.round(((5668 + 4252 + 2000) / 7200) * 72);
  const bottom = Math.round(((5668 + 4252 + 60000) / 7200) * 72);
  let inked = 0;
  for (let y = top; y < bottom; y++) if (Math.min(g.at(gapX - 1, y), g.at(gapX, y), g.at(gapX + 1, y)) < 128) inked++;
  assert.ok(inked > (bottom - top) * 0.95, `separator ink on ${inked} of ${bottom - top} rows`);
  assert.ok(!words.some((w) => w.x0 < gapX && w.x1 > gapX), 'no word crosses the gap');
  // Page 3 has three columns: two separators, the middle one where two columns meet.
  const g3 = pageGrey(file, 3, 72);
  const sep2 = Math.round(((8504 + 2 * 13416 + 1134 + 567) / 7200) * 72);
  let ink3 = 0;
  for (let y = top; y < bottom; y++) if (Math.min(g3.at(sep2 - 1, y), g3.at(sep2, y), g3.at(sep2 + 1, y)) < 128) ink3++;
  assert.ok(ink3 > (bottom - top) * 0.5, `second separator ink on ${ink3} rows`);
});

async function headerFooterPackage() {
  return JSZip.loadAsync(readFileSync(resolve(CORPUS, 'hwpx/hwpxlib__HeaderFooter.hwpx')));
}

// Four pages made from a corpus document's own parts: a header for both
// pages and one for even pages (with the page number field), a footer, the
// first page's header and page number hidden, the page number outside at
// the bottom in capital Roman figures, page numbers restarted at 7 on page
// 3, the footer hidden on page 4 and its number moved to the top centre in
// small Roman figures, a border on odd pages (not on the first) and a
// background on even ones.
async function framedDocument() {
  const zip = await headerFooterPackage();
  let head = await zip.file('Contents/header.xml').async('string');
  const fill = (id, border, face) => `<hh:borderFill id="${id}" threeD="0" shadow="0" centerLine="NONE" breakCellSeparateLine="0">`
    + ['left', 'right', 'top', 'bottom'].map((s) => `<hh:${s}Border type="${border}" width="0.5 mm" color="#FF0000"/>`).join('')
    + (face ? `<hc:fillBrush><hc:winBrush faceColor="${face}" hatchColor="#000000" alpha="0"/></hc:fillBrush>` : '') + '</hh:borderFill>';
  head = head.replace('</hh:borderFills>', fill(3, 'SOLID', null) + fill(4, 'NONE', '#C0E0FF') + '</hh:borderFills>');
  let sec = await zip.file('Contents/section0.xml').async('string');
  sec = sec.replace('hideFirstHeader="0"', 'hideFirstHeader="1"').replace('hideFirstPageNum="0"', 'hideFirstPageNum="1"')
    .replace('border="SHOW_ALL"', 'border="HIDE_FIRST"')
    .replace(/(<hp:pageBorderFill type="EVEN" borderFillIDRef=")1/, '$14').replace(/(<hp:pageBorderFill type="ODD" borderFillIDRef=")1/, '$13');
  const even = '<hp:ctrl><hp:header id="2" applyPageType="EVEN"><hp:subList id="" textDirection="HORIZONTAL" lineWrap="BREAK" vertAlign="TOP" linkListIDRef="0" linkListNextIDRef="0" textWidth="42520" textHeight="4252" hasTextRef="0" hasNumRef="0">'
    + '<hp:p id="0" paraPrIDRef="2" styleIDRef="10" pageBreak="0" columnBreak="0" merged="0"><hp:run charPrIDRef="2"><hp:t>짝수쪽머리말</hp:t><hp:ctrl><hp:autoNum num="1" numType="PAGE"><hp:autoNumFormat type="DIGIT" userChar="" prefixChar="" suffixChar="" supscript="0"/></hp:autoNum></hp:ctrl><hp:t>쪽</hp:t></hp:run></hp:p></hp:subList></hp:header></hp:ctrl>'
    + '<hp:ctrl><hp:pageNum pos="OUTSIDE_BOTTOM" formatType="ROMAN_CAPITAL" sideChar="-"/></hp:ctrl>';
  sec = sec.replace('<hp:t/></hp:run>', `${even}<hp:t>첫쪽</hp:t></hp:run>`);
  const page = (text, ctrl) => `<hp:p id="0" paraPrIDRef="0" styleIDRef="0" pageBreak="1" columnBreak="0" merged="0"><hp:run charPrIDRef="0">${ctrl}<hp:t>${text}</hp:t></hp:run>`
    + '<hp:linesegarray><hp:lineseg textpos="0" vertpos="0" vertsize="1000" textheight="1000" baseline="850" spacing="600" horzpos="0" horzsize="42520" flags="393216"/></hp:linesegarray></hp:p>';
  sec = sec.replace('</hs:sec>', page('둘째쪽', '') + page('셋째쪽', '<hp:ctrl><hp:newNum num="7" numType="PAGE"/></hp:ctrl>')
    + page('넷째쪽', '<hp:ctrl><hp:pageHiding hideHeader="0" hideFooter="1" hideMasterPage="0" hideBorder="0" hideFill="0" hidePageNum="0"/></hp:ctrl>'
      + '<hp:ctrl><hp:pageNum pos="TOP_CENTER" formatType="ROMAN_SMALL" sideChar=""/></hp:ctrl>') + '</hs:sec>');
  zip.file('Contents/header.xml', head);
  zip.file('Contents/section0.xml', sec);
  return openDocument(await zip.generateAsync({ type: 'uint8array' }), 'framed.hwpx');
}

test('headers, footers and page numbers by page: first page hidden, odd and even, restarted numbers, a page hiding its footer', async () => {
  const ed = await framedDocument();
  assert.equal(ed.pageCount, 4);
  const texts = (i) => ed.displayList(i).items.filter((t) => t.t === 'text');
  const has = (i, s) => texts(i).some((t) => t.text === s);
  const cases = [
    // page, header text (null: none), page number text (null: none), footer shown
    [0, null, null, true],
    [1, '짝수쪽머리말', '- II -', true],
    [2, '머리말 테스트', '- VII -', true],
    [3, '짝수쪽머리말', 'viii', false],
  ];
  for (const [i, header, number, footer] of cases) {
    for (const h of ['머리말 테스트', '짝수쪽머리말']) assert.equal(has(i, h) || has(i, h.split(' ')[0]), h === header, `page ${i + 1}: ${h}`);
    const numbers = texts(i).filter((t) => /^(- [IVX]+ -|[ivx]+)$/.test(t.text)).map((t) => t.text);
    assert.deepEqual(numbers, number ? [number] : [], `page ${i + 1} number`);
    // The even header's field shows the page's own number, between its two words.
    if (header === '짝수쪽머리말') {
      const [before, field, after] = ['짝수쪽머리말', String(ed.pages[i].number), '쪽'].map((s) => texts(i).find((t) => t.text === s));
      assert.ok(field && before && after, `page ${i + 1} field`);
      assert.ok(field.x >= before.x + before.width - 0.5 && after.x >= field.x + field.width - 0.5, `page ${i + 1} field in its place`);
    }
    assert.equal(has(i, '꼬리말'), footer, `page ${i + 1} footer`);
  }
  // Outside: the right edge on odd pages, the left one on even pages (as the PDF shows).
  const pdf = join(tmp, 'framed.pdf');
  writeFileSync(pdf, (await svgPagesPdf([0, 1, 2, 3].map((i) => ed.pageSvg(i)), { fontDir: webFontDir(), localFonts: null })).bytes);
  const num = (p) => pageWords(pdf, p).filter((w) => /^[IVX]+$/.test(w.text));
  assert.ok(num(2)[0].x1 < 595.28 / 3, `page 2 number at the left: ${num(2)[0].x0}`);
  assert.ok(num(3)[0].x0 > (595.28 * 2) / 3, `page 3 number at the right: ${num(3)[0].x0}`);
  assert.ok(num(3)[0].y0 > 841.89 * 0.85, 'at the bottom');
  const top = pageWords(pdf, 4).find((w) => w.text === 'viii');
  assert.ok(Math.abs((top.x0 + top.x1) / 2 - 595.28 / 2) < 10 && top.y1 < 841.89 * 0.15, 'page 4: top centre');
  // Border on odd pages from the second on, 5 mm (1417) inside the paper; background on even pages.
  const edge = Math.round((1417 / 7200) * 72);
  const grey = [1, 2, 3, 4].map((p) => pageGrey(pdf, p, 72));
  const redRows = (g) => { let n = 0; for (let y = 100; y < 700; y++) if (Math.min(g.at(edge, y), g.at(edge + 1, y), g.at(edge - 1, y)) < 200) n++; return n; };
  assert.deepEqual(grey.map((g) => redRows(g) > 550), [false, false, true, false], 'left border ink per page');
  assert.deepEqual(grey.map((g) => g.at(300, 400) < 250 && g.at(300, 400) > 150), [false, true, false, true], 'background per page');
});

test('page borders, backgrounds and first-page hiding carry across Save as HWP and back', async () => {
  const ed = await framedDocument();
  const src = ed.doc.sections[0];
  const hwp = exportHwp(ed.doc);
  const back = await openDocument(hwp, 'framed.hwp');
  const s = back.doc.sections[0];
  assert.deepEqual(s.hideFirst, src.hideFirst);
  assert.deepEqual(s.pageBorderShow, src.pageBorderShow);
  assert.deepEqual(s.pageBorders, src.pageBorders);
  // Page 3 (odd, not the first) shows the red border; page 1 does not.
  const red = (i) => back.displayList(i).items.filter((t) => t.t === 'line' && t.stroke === '#ff0000').length;
  assert.equal(red(0), 0);
  assert.equal(red(2), 4);
  const again = await readHwpx(await hwp5ToHwpx(readHwp5(hwp).value, { JSZip }), { JSZip });
  const x = (again.doc || again.value || again).sections[0];
  assert.deepEqual([x.hideFirst, x.pageBorderShow, x.pageBorders], [src.hideFirst, src.pageBorderShow, src.pageBorders], 'and on to HWPX');
});

test('a footer aligned to the bottom of its band sits on the bottom margin', async () => {
  const ed = await open('hwpx/hwpxlib__HeaderFooter.hwpx');
  const pdf = join(tmp, 'hf.pdf');
  writeFileSync(pdf, (await svgPagesPdf([ed.pageSvg(0)], { fontDir: webFontDir(), localFonts: null })).bytes);
  const w = pageWords(pdf, 1).find((x) => x.text === '꼬리말');
  // Two stored lines (900 high at 0 and 1352) end 4252 above the paper's
  // foot; the first baseline is 765 below their top.
  const want = (84188 - 4252 - (1352 + 900) + 765) / 100;
  const base = w.y0 + (0.92 / 1.15) * (w.y1 - w.y0);
  assert.ok(Math.abs(base - want) <= 2, `footer baseline ${base.toFixed(1)} pt, stored ${want}`);
});

test('a later column set stored from the page top is placed where stored, not below its own top again', async () => {
  const zip = await headerFooterPackage();
  let sec = await zip.file('Contents/section0.xml').async('string');
  const seg = (v) => `<hp:linesegarray><hp:lineseg textpos="0" vertpos="${v}" vertsize="1000" textheight="1000" baseline="850" spacing="600" horzpos="0" horzsize="20126" flags="393216"/></hp:linesegarray>`;
  const para = (ctrl, text, v) => `<hp:p id="0" paraPrIDRef="0" styleIDRef="0" pageBreak="0" columnBreak="0" merged="0"><hp:run charPrIDRef="0">${ctrl}<hp:t>${text}</hp:t></hp:run>${seg(v)}</hp:p>`;
  const cols = '<hp:ctrl><hp:colPr id="" type="NEWSPAPER" layout="LEFT" colCount="2" sameSz="1" sameGap="2268"/></hp:ctrl>';
  sec = sec.replace('</hs:sec>', para(cols, '왼쪽단', 1600) + para('', '오른쪽단', 1600) + '</hs:sec>');
  zip.file('Contents/section0.xml', sec);
  const ed = await openDocument(await zip.generateAsync({ type: 'uint8array' }), 'cols.hwpx');
  const [, left, right] = ed.pages[0].lines;
  assert.equal(ed.pageCount, 1);
  assert.equal(left.y - ed.pages[0].body.y, 1600);
  assert.equal(right.y, left.y, 'the second column starts at the top of the set');
  assert.ok(right.x > left.x + 20000);
});

test('columns laid out afresh are balanced where a new column set follows and at the end of a balanced section', async () => {
  // column type, a set after it, a column break before line n, lines per column
  const cases = [['NEWSPAPER', true, 0, [5, 5]], ['BALANCED_NEWSPAPER', false, 0, [5, 5]], ['NEWSPAPER', true, 3, [3, 7]]];
  for (const [type, tail, breakAt, counts] of cases) {
    const zip = await headerFooterPackage();
    let sec = await zip.file('Contents/section0.xml').async('string');
    // No stored line segments: the text is laid out by the editor.
    const para = (ctrl, text, brk = false) => `<hp:p id="0" paraPrIDRef="0" styleIDRef="0" pageBreak="0" columnBreak="${brk ? 1 : 0}" merged="0"><hp:run charPrIDRef="0">${ctrl}<hp:t>${text}</hp:t></hp:run></hp:p>`;
    const cols = (n) => `<hp:ctrl><hp:colPr id="" type="${type}" layout="LEFT" colCount="${n}" sameSz="1" sameGap="2268"><hp:colLine type="SOLID" width="0.12 mm" color="#000000"/></hp:colPr></hp:ctrl>`;
    let body = para(cols(2), '줄0');
    for (let i = 1; i < 10; i++) body += para('', '줄' + i, i === breakAt);
    if (tail) body += para(cols(1), '아래');
    sec = sec.replace('</hs:sec>', body + '</hs:sec>');
    zip.file('Contents/section0.xml', sec);
    const ed = await openDocument(await zip.generateAsync({ type: 'uint8array' }), 'balance.hwpx');
    const lines = ed.pages[0].lines.filter((l) => /^줄/.test(paraText(l.para)));
    const xs = [...new Set(lines.map((l) => l.x))].sort((a, b) => a - b);
    assert.equal(xs.length, 2, `${type}: two columns used`);
    assert.deepEqual(xs.map((x) => lines.filter((l) => l.x === x).length), counts, `${type} ${breakAt}: lines per column`);
    assert.equal(paraText(lines.find((l) => l.x === xs[1]).para), '줄' + counts[0], `${type}: the second column goes on from the first`);
    // The separator ends with the balanced columns.
    const [sep] = ed.pages[0].separators;
    const last = Math.max(...lines.map((l) => l.y));
    assert.ok(sep.y2 > last && sep.y2 - last < 4000, `${type}: separator down to ${sep.y2}, last line at ${last}`);
    if (tail) {
      const below = ed.pages[0].lines.find((l) => paraText(l.para) === '아래');
      assert.ok(below.y > last && below.y - last < 4000, `${type}: the next set starts under the balanced columns`);
      assert.equal(below.x, ed.pages[0].body.x);
    }
  }
});

test('the caret goes down from the foot of a column to the top of the next, and back up', async () => {
  const ed = await open('hwp/pyhwp__multicolumns.hwp');
  const s = new Session(ed);
  const lines = ed.pages[1].lines; // two columns of one paragraph
  const k = lines.findIndex((l, i) => i > 0 && l.x !== lines[i - 1].x);
  const [foot, top] = [lines[k - 1], lines[k]];
  const lineAt = (pos) => ed.pages[1].lines.find((l) => l.para === pos.para && pos.off >= l.lay.lines[l.li].start && pos.off < l.lay.lines[l.li].end);
  const start = foot.lay.lines[foot.li].start + 2;
  s.setCaret({ para: foot.para, off: start });
  assert.ok(s.move('down'));
  assert.equal(lineAt(s.caret), top, 'down: the first line of the second column');
  assert.equal(s.caret.off - top.lay.lines[top.li].start, 2, 'at the same place in the line');
  assert.ok(s.move('up'));
  assert.equal(lineAt(s.caret), foot, 'up: back to the foot of the first column');
  // Within a column the caret steps line by line as before.
  assert.ok(s.move('up'));
  assert.equal(lineAt(s.caret), lines[k - 2]);
});

test('headers, footers and page numbers go on into a later section that defines none of its own', async () => {
  const zip = await headerFooterPackage();
  const sec0 = await zip.file('Contents/section0.xml').async('string');
  const withNumber = sec0.replace('<hp:t/></hp:run>', '<hp:ctrl><hp:pageNum pos="BOTTOM_RIGHT" formatType="DIGIT" sideChar=""/></hp:ctrl><hp:t>첫구역</hp:t></hp:run>');
  // The second section: the same page setup, no header, footer or page number control.
  const sec1 = sec0.replace(/<hp:ctrl><hp:footer.*<\/hp:header><\/hp:ctrl>/, '').replace('<hp:t/></hp:run>', '<hp:t>둘째구역</hp:t></hp:run>');
  assert.notEqual(sec1, sec0);
  zip.file('Contents/section0.xml', withNumber);
  zip.file('Contents/section1.xml', sec1);
  let hpf = await zip.file('Contents/content.hpf').async('string');
  hpf = hpf.replace('<opf:itemref idref="section0"/>', '<opf:itemref idref="section0"/><opf:itemref idref="section1"/>')
    .replace(/(<opf:item id="section0"[^>]*>)/, '$1<opf:item id="section1" href="Contents/section1.xml" media-type="application/xml"/>');
  zip.file('Contents/content.hpf', hpf);
  const ed = await openDocument(await zip.generateAsync({ type: 'uint8array' }), 'two.hwpx');
  assert.equal(ed.doc.sections.length, 2);
  assert.equal(ed.pageCount, 2);
  const texts = ed.displayList(1).items.filter((t) => t.t === 'text').map((t) => t.text);
  for (const want of ['둘째구역', '머리말 테스트', '꼬리말', '2']) assert.ok(texts.includes(want), `page 2 shows ${want}: ${texts.join(' ')}`);
});

test('each column definition, with its separator line, survives Save as HWPX and Save as HWP', async () => {
  const defs = (doc) => doc.sections.flatMap((s) => s.paras.flatMap((p) => p.runs.filter((r) => r.columns)
    .map((r) => [r.columns.count, r.columns.gap, r.columns.type, r.columns.line ? r.columns.line.type : 'NONE', r.columns.line && r.columns.line.type !== 'NONE' ? r.columns.line.color : ''])));
  const src = readHwp5(readFileSync(resolve(CORPUS, 'hwp/pyhwp__multicolumns.hwp'))).value;
  assert.deepEqual(defs(src), [[1, 2268, 'NEWSPAPER', 'NONE', ''], [2, 2268, 'NEWSPAPER', 'SOLID', '#000000'], [3, 1134, 'NEWSPAPER', 'SOLID', '#000000']]);
  const hwpx = await readHwpx(await hwp5ToHwpx(src, { JSZip }), { JSZip });
  const x = hwpx.doc || hwpx.value || hwpx;
  assert.deepEqual(defs(x), defs(src), 'as HWPX');
  assert.deepEqual(defs(readHwp5(exportHwp(x)).value), defs(src), 'and back as HWP');
});
