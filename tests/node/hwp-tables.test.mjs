// Tables as the editor lays them out and draws them: cell text inside its
// cell whatever the cell's margins and stored line positions say, captions,
// cells with margins of their own, cell text the author's program carried
// over a page boundary.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import JSZip from 'jszip';
import { openDocument } from '../../rhwp/engine/index.js';
import { paraText } from '../../rhwp/engine/model.js';
import { storedTexts, documentPdf, pdfText, recall } from './lib/hwp-recall.mjs';
import { webFontDir } from './lib/svgpdf-fixtures.mjs';

const HERE = dirname(fileURLToPath(import.meta.url));
const CORPUS = resolve(HERE, '../../../shared/corpus');
const corpus = (name) => resolve(CORPUS, name.endsWith('.hwpx') ? 'hwpx' : 'hwp', name);
const open = (name) => openDocument(readFileSync(corpus(name)), name);

// An HWPX document whose body is `body` (paragraph XML), on the package and
// section setup of a small corpus document (its header's border fill 3 has
// solid lines on all sides).
async function hwpxWithBody(body) {
  const zip = await JSZip.loadAsync(readFileSync(corpus('hwpxlib__SimpleTable.hwpx')));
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
