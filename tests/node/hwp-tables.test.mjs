// Tables as the editor lays them out and draws them: cell text inside its
// cell whatever the cell's margins and stored line positions say, captions,
// cells with margins of their own, cell text the author's program carried
// over a page boundary.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import JSZip from 'jszip';
import { openDocument } from '../../rhwp/engine/index.js';
import { paraText, createPara, textRun } from '../../rhwp/engine/model.js';
import { exportHwp, hwp5ToHwpx } from '../../rhwp/engine/hwp5/index.js';
import { Session } from '../../rhwp/engine/edit/session.js';
import { storedTexts, documentPdf, pdfText, recall } from './lib/hwp-recall.mjs';
import { svgPagesPdf } from '../../web/orvel/svgpdf/build.js';
import { webFontDir } from './lib/svgpdf-fixtures.mjs';

const HERE = dirname(fileURLToPath(import.meta.url));
const CORPUS = resolve(HERE, '../../../shared/corpus');
const corpus = (name) => resolve(CORPUS, name.endsWith('.hwpx') ? 'hwpx' : 'hwp', name);
const open = (name) => openDocument(readFileSync(corpus(name)), name);

// An HWPX document whose body is `body` (paragraph XML), on the package and
// section setup of a small corpus document (its header's border fill 3 has
// solid lines on all sides).
async function hwpxWithBody(body, borderFills = '') {
  const zip = await JSZip.loadAsync(readFileSync(corpus('hwpxlib__SimpleTable.hwpx')));
  if (borderFills) {
    const header = await zip.file('Contents/header.xml').async('string');
    zip.file('Contents/header.xml', header.replace('</hh:borderFills>', `${borderFills}</hh:borderFills>`));
  }
  const sec = await zip.file('Contents/section0.xml').async('string');
  const head = sec.slice(0, sec.indexOf('<hp:tbl '));
  zip.file('Contents/section0.xml', `${head}</hp:run></hp:p>${body}</hs:sec>`);
  return zip.generateAsync({ type: 'uint8array' });
}

const seg = (vertpos, horzpos, horzsize) => `<hp:linesegarray><hp:lineseg textpos="0" vertpos="${vertpos}" vertsize="1000" textheight="1000" baseline="850" spacing="600" horzpos="${horzpos}" horzsize="${horzsize}" flags="0"/></hp:linesegarray>`;

function cellXml(col, text, { w = 20000, h = 1000, margin = null, lines = '' } = {}) {
  const m = margin || [510, 510, 141, 141];
  return `<hp:tc header="0" hasMargin="${margin ? 1 : 0}" borderFillIDRef="3"><hp:subList vertAlign="CENTER"><hp:p paraPrIDRef="0" styleIDRef="0"><hp:run charPrIDRef="0"><hp:t>${text}</hp:t></hp:run>${lines}</hp:p></hp:subList>`
    + `<hp:cellAddr colAddr="${col}" rowAddr="0"/><hp:cellSpan colSpan="1" rowSpan="1"/><hp:cellSz width="${w}" height="${h}"/>`
    + `<hp:cellMargin left="${m[0]}" right="${m[1]}" top="${m[2]}" bottom="${m[3]}"/></hp:tc>`;
}

// A two-cell table set like a character.
function inlineTable(cells, { inMargin = [510, 510, 141, 141], w = 40000, h = 2000 } = {}) {
  return `<hp:p paraPrIDRef="0" styleIDRef="0"><hp:run charPrIDRef="0"><hp:tbl rowCnt="1" colCnt="2" cellSpacing="0" borderFillIDRef="3" textWrap="TOP_AND_BOTTOM">`
    + `<hp:sz width="${w}" height="${h}"/><hp:pos treatAsChar="1" vertRelTo="PARA" horzRelTo="COLUMN" vertAlign="TOP" horzAlign="LEFT" vertOffset="0" horzOffset="0"/>`
    + `<hp:outMargin left="0" right="0" top="0" bottom="0"/><hp:inMargin left="${inMargin[0]}" right="${inMargin[1]}" top="${inMargin[2]}" bottom="${inMargin[3]}"/>`
    + `<hp:tr>${cells}</hp:tr></hp:tbl></hp:run></hp:p>`;
}

test('cell text stays whole and inside its cell whatever the margins and stored positions say', async () => {
  const wide = [15000, 15000, 141, 141];
  const cases = [
    ['margins as the table gives them', inlineTable(cellXml(0, 'alpha beta') + cellXml(1, 'gamma delta'))],
    ['cell margins wider than the cell', inlineTable(cellXml(0, 'alpha beta', { margin: wide }) + cellXml(1, 'gamma delta', { margin: wide }))],
    ['table inner margins wider than the cells', inlineTable(cellXml(0, 'alpha beta') + cellXml(1, 'gamma delta'), { inMargin: [12000, 12000, 2000, 2000] })],
    ['cell lines stored relative to the page', inlineTable(cellXml(0, 'alpha beta', { lines: seg(60000, 0, 18980) }) + cellXml(1, 'gamma delta', { lines: seg(60000, 0, 18980) }))],
    ['cell lines stored with a start past the cell', inlineTable(cellXml(0, 'alpha beta', { lines: seg(0, 50000, 18980) }) + cellXml(1, 'gamma delta'))],
    ['no stored sizes at all', inlineTable(cellXml(0, 'alpha beta', { w: 0, h: 0 }) + cellXml(1, 'gamma delta', { w: 0, h: 0 }), { w: 0, h: 0 })],
  ];
  for (const [what, body] of cases) {
    const ed = await openDocument(await hwpxWithBody(body), 'cells.hwpx');
    const items = ed.displayList(0).items;
    const borders = items.filter((i) => i.t === 'line');
    const top = Math.min(...borders.map((b) => Math.min(b.y1, b.y2)));
    const bottom = Math.max(...borders.map((b) => Math.max(b.y1, b.y2)));
    const left = Math.min(...borders.map((b) => Math.min(b.x1, b.x2)));
    const right = Math.max(...borders.map((b) => Math.max(b.x1, b.x2)));
    for (const word of ['alpha beta', 'gamma delta']) {
      const t = items.find((i) => i.t === 'text' && i.text === word);
      assert.ok(t, `${what}: "${word}" drawn as one run (got ${items.filter((i) => i.t === 'text').map((i) => i.text).join('|')})`);
      assert.ok(t.y > top && t.y < bottom && t.x >= left && t.x + t.width <= right + 1, `${what}: "${word}" inside the table (${t.x},${t.y} in ${left}-${right} x ${top}-${bottom})`);
    }
  }
});

test('captions are drawn above, below and beside their tables, and reach the PDF', async () => {
  const ed = await open('pyhwp__table-caption.hwp');
  const cap = ed.doc.sections[0].paras[0].runs.find((r) => r.type === 'table').table.caption;
  assert.equal(cap.side, 'TOP');
  assert.match(paraText(cap.paras[0]), /위 캡션/);
  const items = ed.displayList(0).items;
  const at = (s) => items.find((i) => i.t === 'text' && i.text === s);
  const lines = items.filter((i) => i.t === 'line' && i.y1 === i.y2);
  // The caption above the first table lies above its top border; the one
  // below the second lies below that table's bottom border.
  const above = at('위 캡션');
  const below = at('아래 캡션');
  assert.ok(above && below);
  assert.ok(lines.some((l) => l.y1 > above.y && l.y1 - above.y < 40), 'a border just below the caption above');
  assert.ok(lines.some((l) => l.y1 < below.y && below.y - l.y1 < 40), 'a border just above the caption below');
  const dir = mkdtempSync(join(tmpdir(), 'orvel-tables-'));
  try {
    const path = corpus('pyhwp__table-caption.hwp');
    const stored = storedTexts([path])[path];
    const { file } = await documentPdf(path, dir, webFontDir());
    const r = recall(stored, pdfText(file));
    assert.equal(r.found, r.total, `missing: ${r.missing.join(' ')}`);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('cells marked to keep margins of their own keep them; the others take the table\'s', async () => {
  const ed = await open('hwpmcp__inner-table-01.hwp');
  let inner = null;
  const visit = (paras) => {
    for (const p of paras) for (const r of p.runs) {
      if (r.type !== 'table') continue;
      if (r.table.cells.some((c) => paraText(c.paras[0]).includes('요구사항 번호'))) inner = r.table;
      for (const c of r.table.cells) visit(c.paras);
    }
  };
  visit(ed.doc.sections[0].paras);
  assert.ok(inner, 'the nested table');
  const head = inner.cells.find((c) => paraText(c.paras[0]).includes('요구사항 번호'));
  const body = inner.cells.find((c) => paraText(c.paras[0]).includes('SFR-CLOUD-001'));
  assert.deepEqual(inner.inMargin, { left: 141, right: 141, top: 141, bottom: 141 });
  assert.deepEqual(head.margin, { left: 283, right: 283, top: 283, bottom: 283 });
  assert.deepEqual(body.margin, { left: 141, right: 141, top: 141, bottom: 141 });
});

test('cell text the author\'s program carried over a page flows on instead of overlapping', async () => {
  const ed = await open('hwpmcp__inner-table-01.hwp');
  ed.pageCount; // lays out
  let cell = null;
  for (const pg of ed.pages) for (const pl of pg.lines) {
    const line = pl.lay.lines[pl.li];
    for (let i = line.start; i < line.end; i++) {
      const u = pl.lay.units[i];
      if (u.table) cell = cell || u.table.cells.find((c) => c.block.lines.some((l) => paraText(l.para).includes('사 업 명')));
    }
  }
  assert.ok(cell, 'the cell that runs over a page');
  const ys = cell.block.lines.map((l) => l.y);
  for (let i = 1; i < ys.length; i++) assert.ok(ys[i] > ys[i - 1], `line ${i} at ${ys[i]} below line ${i - 1} at ${ys[i - 1]}`);
});

// Border fills 4 (a red fill) and 5 (both diagonals), solid lines around.
const solid = (side) => `<hh:${side} type="SOLID" width="0.12 mm" color="#000000"/>`;
const sides = ['leftBorder', 'rightBorder', 'topBorder', 'bottomBorder'].map(solid).join('');
const FILLS = `<hh:borderFill id="4" threeD="0" shadow="0" centerLine="NONE" breakCellSeparateLine="0"><hh:slash type="NONE" Crooked="0" isCounter="0"/><hh:backSlash type="NONE" Crooked="0" isCounter="0"/>${sides}<hh:diagonal type="SOLID" width="0.12 mm" color="#000000"/><hc:fillBrush><hc:winBrush faceColor="#FF0000" hatchColor="#000000" alpha="0"/></hc:fillBrush></hh:borderFill>`
  + `<hh:borderFill id="5" threeD="0" shadow="0" centerLine="NONE" breakCellSeparateLine="0"><hh:slash type="CENTER" Crooked="0" isCounter="0"/><hh:backSlash type="CENTER" Crooked="0" isCounter="0"/>${sides}<hh:diagonal type="SOLID" width="0.5 mm" color="#000000"/></hh:borderFill>`;

// A 2 x 40 table set like a character, 3000 HWPUNIT a row (about two
// pages), its first row marked as the heading: "Head" cells, a red cell in
// row 1 and a crossed-out one in row 2.
function longTable() {
  let rows = '';
  for (let r = 0; r < 40; r++) {
    let tr = '';
    for (let c = 0; c < 2; c++) {
      const text = r === 0 ? `Head${c}` : `R${r}C${c}`;
      const fill = r === 1 && c === 0 ? 4 : r === 2 && c === 1 ? 5 : 3;
      tr += `<hp:tc header="${r === 0 ? 1 : 0}" hasMargin="0" borderFillIDRef="${fill}"><hp:subList vertAlign="CENTER"><hp:p paraPrIDRef="0" styleIDRef="0"><hp:run charPrIDRef="0"><hp:t>${text}</hp:t></hp:run></hp:p></hp:subList>`
        + `<hp:cellAddr colAddr="${c}" rowAddr="${r}"/><hp:cellSpan colSpan="1" rowSpan="1"/><hp:cellSz width="20000" height="3000"/><hp:cellMargin left="510" right="510" top="141" bottom="141"/></hp:tc>`;
    }
    rows += `<hp:tr>${tr}</hp:tr>`;
  }
  return `<hp:p paraPrIDRef="0" styleIDRef="0"><hp:run charPrIDRef="0"><hp:tbl rowCnt="40" colCnt="2" cellSpacing="0" borderFillIDRef="3" textWrap="TOP_AND_BOTTOM" pageBreak="CELL" repeatHeader="1">`
    + '<hp:sz width="40000" height="120000"/><hp:pos treatAsChar="1" vertRelTo="PARA" horzRelTo="COLUMN" vertAlign="TOP" horzAlign="LEFT" vertOffset="0" horzOffset="0"/>'
    + `<hp:outMargin left="0" right="0" top="0" bottom="0"/><hp:inMargin left="510" right="510" top="141" bottom="141"/>${rows}</hp:tbl></hp:run></hp:p>`
    + '<hp:p paraPrIDRef="0" styleIDRef="0"><hp:run charPrIDRef="0"><hp:t>After the table</hp:t></hp:run></hp:p>';
}

test('a table taller than its page runs on to the next under its heading row; fills and diagonals show in the PDF', async () => {
  const ed = await openDocument(await hwpxWithBody(longTable(), FILLS), 'long.hwpx');
  assert.equal(ed.pageCount, 2);
  const texts = (i) => ed.displayList(i).items.filter((t) => t.t === 'text').map((t) => t.text);
  const all = [...texts(0), ...texts(1)];
  for (let r = 1; r < 40; r++) assert.equal(all.filter((t) => t === `R${r}C0`).length, 1, `row ${r} drawn once`);
  assert.deepEqual(texts(1).slice(0, 2), ['Head0', 'Head1'], 'the heading row opens page 2');
  assert.ok(texts(1).includes('After the table'));
  // The caret reaches a cell of the continued part and clicks find it there.
  const session = new Session(ed);
  const row30 = ed.doc.sections[0].paras[1].runs.find((r) => r.type === 'table').table.cells.find((c) => paraText(c.paras[0]) === 'R30C0');
  session.setCaret({ para: row30.paras[0], off: 1 });
  const rect = session.caretRect();
  assert.equal(rect.page, 1);
  const back = session.hit(rect.page, rect.x + 0.2, rect.y + rect.h / 2);
  assert.equal(back.para, row30.paras[0]);
  assert.equal(back.off, 1);
  // Typing there redraws that part: the new text on page 2, page 1 as it was.
  const page1 = JSON.stringify(ed.displayList(0).items);
  session.typeText('x');
  assert.ok(ed.displayList(1).items.some((i) => i.t === 'text' && i.text === 'Rx30C0'));
  assert.equal(JSON.stringify(ed.displayList(0).items), page1);
  const dir = mkdtempSync(join(tmpdir(), 'orvel-tables-'));
  try {
    const svgs = [0, 1].map((i) => ed.pageSvg(i));
    const { bytes } = await svgPagesPdf(svgs, { fontDir: webFontDir(), localFonts: null });
    const pdf = join(dir, 'long.pdf');
    writeFileSync(pdf, bytes);
    const words = execFileSync('pdftotext', ['-enc', 'UTF-8', pdf, '-'], { encoding: 'utf8' });
    const [p1, p2] = words.split('\f');
    assert.match(p1, /Head0/);
    assert.match(p2, /Head0[\s\S]*R\d+C0/);
    execFileSync('pdftoppm', ['-r', '48', '-png', pdf, join(dir, 'p')]);
    const raster = (i) => execFileSync('convert', [join(dir, `p-${i}.png`), '-depth', '8', 'rgb:-'], { maxBuffer: 1 << 26 });
    // Pixels of page 1 (48 dpi: 1 px = 150 HWPUNIT) inside the boxes the
    // display list gives, by kind: red in the filled cell, dark on the
    // crossing diagonals away from the cell's borders.
    const rgb = raster(1);
    const width = Math.round(ed.displayList(0).width / 2);
    const px = (x, y) => { const o = (Math.round(y) * width + Math.round(x)) * 3; return [rgb[o], rgb[o + 1], rgb[o + 2]]; };
    const items = ed.displayList(0).items;
    const red = items.find((i) => i.t === 'rect' && /^#ff0000$/i.test(i.fill));
    assert.ok(red, 'the fill reaches the display list');
    const [r, g, b] = px((red.x + red.w / 2) / 2, (red.y + red.h / 4) / 2);
    assert.ok(r > 200 && g < 80 && b < 80, `red inside the filled cell, got ${r},${g},${b}`);
    const diag = items.filter((i) => i.t === 'line' && i.x1 !== i.x2 && i.y1 !== i.y2);
    assert.equal(diag.length, 2, 'two diagonals');
    let dark = 0;
    for (const d of diag) {
      for (const t of [0.3, 0.7]) {
        const x = (d.x1 + (d.x2 - d.x1) * t) / 2; const y = (d.y1 + (d.y2 - d.y1) * t) / 2;
        let best = 255;
        for (let dx = -1; dx <= 1; dx++) for (let dy = -1; dy <= 1; dy++) best = Math.min(best, px(x + dx, y + dy)[0]);
        if (best < 128) dark++;
      }
    }
    assert.equal(dark, 4, 'ink along both diagonals');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a line that breaks before an inline table is not stretched across the column', async () => {
  // "표끝" stands between two tables set like characters, each on a line of
  // its own: the line keeps the two characters together.
  const ed = await open('pyhwp__sample-5017.hwp');
  const texts = ed.displayList(0).items.filter((i) => i.t === 'text');
  const end = texts.find((i) => i.text === '끝');
  const before = texts.find((i) => i.text === '표' && i.y === end.y);
  assert.ok(before, '"표" on the line of "끝"');
  assert.ok(Math.abs(end.x - (before.x + before.width)) < 2, `"끝" at ${end.x} right after "표" ending at ${before.x + before.width}`);
});

// A table `depth` deep: each cell holds its level's word and the next table.
function nestedTables(depth) {
  let inner = '<hp:t>deepest</hp:t>';
  for (let d = depth; d >= 1; d--) {
    inner = `<hp:tbl rowCnt="1" colCnt="1" cellSpacing="0" borderFillIDRef="3" textWrap="TOP_AND_BOTTOM" pageBreak="CELL"><hp:sz width="${30000 - d * 400}" height="1000"/>`
      + '<hp:pos treatAsChar="1" vertRelTo="PARA" horzRelTo="COLUMN" vertAlign="TOP" horzAlign="LEFT" vertOffset="0" horzOffset="0"/><hp:outMargin left="0" right="0" top="0" bottom="0"/><hp:inMargin left="100" right="100" top="50" bottom="50"/>'
      + `<hp:tr><hp:tc header="0" hasMargin="0" borderFillIDRef="3"><hp:subList vertAlign="TOP"><hp:p paraPrIDRef="0" styleIDRef="0"><hp:run charPrIDRef="0"><hp:t>level${d}</hp:t>${inner}</hp:run></hp:p></hp:subList>`
      + `<hp:cellAddr colAddr="0" rowAddr="0"/><hp:cellSpan colSpan="1" rowSpan="1"/><hp:cellSz width="${30000 - d * 400}" height="1000"/><hp:cellMargin left="100" right="100" top="50" bottom="50"/></hp:tc></hp:tr></hp:tbl>`;
  }
  return `<hp:p paraPrIDRef="0" styleIDRef="0"><hp:run charPrIDRef="0">${inner}</hp:run></hp:p>`;
}

test('HWP documents with tables nested 31 deep open and draw the innermost; past 32 the rest is kept, not shown, and said so', async () => {
  const x = await openDocument(await hwpxWithBody(nestedTables(31)), 'nested.hwpx');
  const hwp31 = exportHwp(x.doc);
  const ed = await openDocument(hwp31, 'nested.hwp');
  const textOf = (e) => Array.from({ length: e.pageCount }, (_, i) => e.displayList(i).items).flat().filter((i) => i.t === 'text').map((i) => i.text);
  const texts = textOf(ed);
  for (const w of ['level1', 'level30', 'level31deepest']) assert.ok(texts.includes(w), w);
  // Five more levels around it, made in the model and saved as HWP.
  const body = x.doc.sections[0].paras[1];
  for (let k = 0; k < 5; k++) {
    const run = body.runs.find((r) => r.type === 'table');
    const outer = { ...run.table, src: null, cells: [{ ...run.table.cells[0], src: null, paras: [createPara({ runs: [textRun(0, `outer${k}`)] }), createPara({ runs: [{ ...run }] })] }] };
    body.runs[body.runs.indexOf(run)] = { type: 'table', charShape: 0, table: outer };
  }
  const deep = await openDocument(exportHwp(x.doc), 'deeper.hwp');
  const shown = textOf(deep);
  assert.ok(shown.includes('outer4') && shown.includes('level1'), 'the outer levels are drawn');
  assert.ok(!shown.includes('level31deepest'), 'levels past 32 are not');
  assert.ok(deep.warnings.some((w) => /tables nested too deep/.test(w)), deep.warnings.join('; '));
  // Saved again untouched, the file keeps every level's records.
  const again = await openDocument(exportHwp(deep.doc), 'again.hwp');
  assert.deepEqual(textOf(again), shown);
});

test('cells filled with a gradation show its nearest solid colour, in both formats', async () => {
  // HWP 5: fills of #3f7fff to black; HWPX: red to blue.
  const hwp = await open('pyhwp__borderfill.hwp');
  const fills = hwp.displayList(0).items.filter((i) => i.t === 'rect').map((i) => i.fill);
  assert.ok(fills.includes('#204080'), fills.join(' '));
  const grad = `<hh:borderFill id="6" threeD="0" shadow="0" centerLine="NONE" breakCellSeparateLine="0"><hh:slash type="NONE" Crooked="0" isCounter="0"/><hh:backSlash type="NONE" Crooked="0" isCounter="0"/>${sides}<hh:diagonal type="SOLID" width="0.12 mm" color="#000000"/>`
    + '<hc:fillBrush><hc:gradation type="LINEAR" angle="90" centerX="0" centerY="0" step="50" colorNum="2" stepCenter="50" alpha="0"><hc:color value="#FF0000"/><hc:color value="#0000FF"/></hc:gradation></hc:fillBrush></hh:borderFill>';
  const body = inlineTable(cellXml(0, 'alpha') + cellXml(1, 'beta')).replace('borderFillIDRef="3"><hp:subList', 'borderFillIDRef="6"><hp:subList');
  const x = await openDocument(await hwpxWithBody(body, grad), 'grad.hwpx');
  const xf = x.displayList(0).items.filter((i) => i.t === 'rect').map((i) => i.fill);
  assert.deepEqual(xf, ['#800080']);
});

test('laid out afresh, text flows below a floating table it may not stand beside', async () => {
  // No stored lines: the paragraph's own text and the next paragraph go
  // below the table placed from the paragraph, its outer margins included.
  const table = inlineTable(cellXml(0, 'alpha') + cellXml(1, 'beta'), { h: 6000 })
    .replace('treatAsChar="1"', 'treatAsChar="0"').replace('<hp:outMargin left="0" right="0" top="0" bottom="0"/>', '<hp:outMargin left="0" right="0" top="500" bottom="500"/>')
    .replace('</hp:tbl></hp:run>', '</hp:tbl><hp:t>below</hp:t></hp:run>');
  // A table the text would flow beside goes the same way when no stored
  // line boxes narrow the lines.
  for (const wrap of ['TOP_AND_BOTTOM', 'SQUARE']) {
    const xml = table.replace('textWrap="TOP_AND_BOTTOM"', `textWrap="${wrap}"`);
    const ed = await openDocument(await hwpxWithBody(xml + '<hp:p paraPrIDRef="0" styleIDRef="0"><hp:run charPrIDRef="0"><hp:t>next</hp:t></hp:run></hp:p>'), 'float.hwpx');
    const items = ed.displayList(0).items;
    const bottom = Math.max(...items.filter((i) => i.t === 'line').map((l) => Math.max(l.y1, l.y2)));
    const at = (s) => items.find((i) => i.t === 'text' && i.text === s);
    assert.ok(at('below').y - 10 > bottom, `${wrap}: "below" at ${at('below').y} under the table ending at ${bottom}`);
    assert.ok(at('next').y > at('below').y);
  }
});

test('an HWPX table caption is drawn on its side of the grid and saved as it was', async () => {
  const caption = '<hp:caption side="TOP" fullSz="0" width="8504" gap="850" lastWidth="40000"><hp:subList vertAlign="TOP"><hp:p paraPrIDRef="0" styleIDRef="0"><hp:run charPrIDRef="0"><hp:t>Caption words</hp:t></hp:run></hp:p></hp:subList></hp:caption>';
  const body = inlineTable(cellXml(0, 'alpha') + cellXml(1, 'beta')).replace('<hp:inMargin', `${caption}<hp:inMargin`);
  const bytes = await hwpxWithBody(body);
  const ed = await openDocument(bytes, 'caption.hwpx');
  const items = ed.displayList(0).items;
  const cap = items.find((i) => i.t === 'text' && i.text === 'Caption words');
  const top = Math.min(...items.filter((i) => i.t === 'line').map((l) => Math.min(l.y1, l.y2)));
  assert.ok(cap && cap.y < top, 'the caption above the grid');
  assert.ok(items.find((i) => i.t === 'text' && i.text === 'alpha').y > top);
  const saved = await JSZip.loadAsync(await ed.exportHwpx());
  const orig = await JSZip.loadAsync(bytes);
  assert.equal(await saved.file('Contents/section0.xml').async('string'), await orig.file('Contents/section0.xml').async('string'));
});

test('captions and page-break settings go across when a document is saved in the other format', async () => {
  const capTexts = (ed) => ed.displayList(0).items.filter((i) => i.t === 'text').map((i) => i.text).join(' ');
  const hwp = await open('pyhwp__table-caption.hwp');
  const asHwpx = await openDocument(await hwp5ToHwpx(hwp.doc, { JSZip }), 'caption.hwpx');
  for (const w of ['위 캡션', '아래 캡션', '왼쪽', '오른쪽']) assert.ok(capTexts(asHwpx).includes(w), `HWP to HWPX: ${w}`);
  const t = (ed) => ed.doc.sections[0].paras.flatMap((p) => p.runs).find((r) => r.type === 'table').table;
  assert.equal(t(asHwpx).caption.side, 'TOP');
  const caption = '<hp:caption side="BOTTOM" fullSz="0" width="8504" gap="850" lastWidth="40000"><hp:subList vertAlign="TOP"><hp:p paraPrIDRef="0" styleIDRef="0"><hp:run charPrIDRef="0"><hp:t>Caption words</hp:t></hp:run></hp:p></hp:subList></hp:caption>';
  const body = inlineTable(cellXml(0, 'alpha') + cellXml(1, 'beta')).replace('<hp:inMargin', `${caption}<hp:inMargin`).replace('textWrap="TOP_AND_BOTTOM"', 'textWrap="TOP_AND_BOTTOM" pageBreak="NONE"');
  const x = await openDocument(await hwpxWithBody(body), 'caption.hwpx');
  const asHwp = await openDocument(exportHwp(x.doc), 'caption.hwp');
  const texts = Array.from({ length: asHwp.pageCount }, (_, i) => capTexts({ displayList: () => asHwp.displayList(i) })).join(' ');
  assert.ok(texts.includes('Caption words'), texts);
  assert.equal(t(asHwp).caption.side, 'BOTTOM');
  assert.equal(t(asHwp).pageBreak, 'NONE');
  // Diagonals: the crossed-out cell of the long table, saved as HWP and back as HWPX.
  const long = await openDocument(await hwpxWithBody(longTable(), FILLS), 'long.hwpx');
  const viaHwp = await openDocument(exportHwp(long.doc), 'long.hwp');
  const viaBoth = await openDocument(await hwp5ToHwpx(viaHwp.doc, { JSZip }), 'long2.hwpx');
  for (const ed of [viaHwp, viaBoth]) {
    const crossed = t(ed).cells.find((c) => c.row === 2 && c.col === 1);
    const bf = ed.doc.borderFills[crossed.borderFill];
    assert.deepEqual([bf.slash !== 'NONE', bf.backSlash !== 'NONE'], [true, true], ed.doc.format);
  }
});

test('a table placed behind the text is drawn under every text line of its page, one in front over them', async () => {
  const table = (wrap) => inlineTable(cellXml(0, 'alpha') + cellXml(1, 'beta'), { h: 6000 })
    .replace('treatAsChar="1"', 'treatAsChar="0"').replace('textWrap="TOP_AND_BOTTOM"', `textWrap="${wrap}"`)
    .replace('borderFillIDRef="3"><hp:subList', 'borderFillIDRef="4"><hp:subList');
  for (const [wrap, under] of [['BEHIND_TEXT', true], ['IN_FRONT_OF_TEXT', false]]) {
    const ed = await openDocument(await hwpxWithBody(table(wrap) + '<hp:p paraPrIDRef="0" styleIDRef="0"><hp:run charPrIDRef="0"><hp:t>over or under</hp:t></hp:run></hp:p>', FILLS), 'layer.hwpx');
    const items = ed.displayList(0).items;
    const fill = items.findIndex((i) => i.t === 'rect' && /^#ff0000$/i.test(i.fill));
    const text = items.findIndex((i) => i.t === 'text' && i.text === 'over or under');
    assert.ok(fill >= 0 && text >= 0);
    assert.equal(fill < text, under, `${wrap}: fill at ${fill}, text at ${text}`);
  }
});

test('double border lines are drawn as two strokes, dashed ones dashed', async () => {
  const kinds = ['DOUBLE_SLIM', 'DASH'];
  const fills = kinds.map((k, i) => `<hh:borderFill id="${7 + i}" threeD="0" shadow="0" centerLine="NONE" breakCellSeparateLine="0"><hh:slash type="NONE" Crooked="0" isCounter="0"/><hh:backSlash type="NONE" Crooked="0" isCounter="0"/>`
    + ['leftBorder', 'rightBorder', 'topBorder', 'bottomBorder'].map((s) => `<hh:${s} type="${k}" width="0.7 mm" color="#000000"/>`).join('') + '<hh:diagonal type="SOLID" width="0.12 mm" color="#000000"/></hh:borderFill>').join('');
  const body = inlineTable(cellXml(0, 'alpha') + cellXml(1, 'beta'))
    .replace('borderFillIDRef="3"><hp:subList', 'borderFillIDRef="7"><hp:subList').replace('borderFillIDRef="3"><hp:subList', 'borderFillIDRef="8"><hp:subList');
  const ed = await openDocument(await hwpxWithBody(body, fills), 'borders.hwpx');
  const lines = ed.displayList(0).items.filter((i) => i.t === 'line' && i.y1 === i.y2);
  const solid = lines.filter((l) => !l.dash);
  const dashed = lines.filter((l) => l.dash);
  assert.equal(solid.length, 4);
  assert.equal(new Set(solid.map((l) => l.y1)).size, 4, 'top and bottom edges of the double-lined cell: two strokes each');
  assert.equal(dashed.length, 2, 'the dashed cell: one dashed stroke a side');
});

test('cell spacing sets the cells apart inside the table\'s own frame', async () => {
  const body = inlineTable(cellXml(0, 'alpha', { w: 19250 }) + cellXml(1, 'beta', { w: 19250 })).replace('cellSpacing="0"', 'cellSpacing="500"');
  const ed = await openDocument(await hwpxWithBody(body), 'spacing.hwpx');
  const vertical = ed.displayList(0).items.filter((i) => i.t === 'line' && i.x1 === i.x2).map((l) => l.x1);
  const xs = [...new Set(vertical)].sort((a, b) => a - b);
  // Frame, cell 0 left and right, cell 1 left and right, frame: 500 HWPUNIT
  // (6.67 px) between each pair.
  assert.equal(xs.length, 6, xs.join(' '));
  for (const [a, b] of [[0, 1], [2, 3], [4, 5]]) assert.ok(Math.abs(xs[b] - xs[a] - 500 / 75) < 0.05, `gap ${xs[a]}-${xs[b]}`);
});
