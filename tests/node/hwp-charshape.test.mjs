// Character shapes as the document applies them: letter spacing as a share
// of each character's width, the width ratio as a horizontal glyph scale,
// the offset as a shift of the baseline,
// and stored lines kept inside their segment's width — on the page's
// display list and in the PDF that Save as PDF makes (read by pdftotext).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openDocument } from '../../rhwp/engine/index.js';
import { Session } from '../../rhwp/engine/edit/session.js';
import { documentPdf, pdfWordBoxes } from './lib/hwp-recall.mjs';
import { webFontDir } from './lib/svgpdf-fixtures.mjs';

const CORPUS = fileURLToPath(new URL('../../../shared/corpus/', import.meta.url));
const PX = 1 / 75;

const texts = (ed, page) => ed.displayList(page).items.filter((it) => it.t === 'text');

test('numbers given −24 to −31 % letter spacing fill their narrow cells as the stored lines say, in the page and in the PDF', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'rhwp-cs-'));
  try {
    const { file, editor } = await documentPdf(CORPUS + 'hwpx/hwpmcp__table-text.hwpx', dir, webFontDir());
    // Each cell's one stored line is 4,708 units wide (5,729 less 2 × 510 margins).
    const cellPx = 4708 * PX;
    const words = pdfWordBoxes(file);
    for (const number of ['65,063,026,600', '87,804,677,338', '151,459,074,040']) {
      const it = texts(editor, 0).find((t) => t.text === number);
      assert.ok(it, number);
      assert.ok(it.width <= cellPx + 0.5 && it.width >= 0.9 * cellPx, `${number}: ${it.width} px in a ${cellPx.toFixed(1)} px line`);
      // Narrower than the glyphs: they narrow too, on the canvas and in the SVG as in the PDF.
      assert.equal(it.squeeze, true, number);
      assert.ok(editor.pageSvg(0).includes(`lengthAdjust="spacingAndGlyphs">${number}<`), number);
      // The PDF shows the digits one after another across that width, not piled at its start.
      const w = words.find((x) => x.text === number);
      assert.ok(w, `${number} is one word in the PDF`);
      assert.ok(Math.abs(w.x0 - it.x * 0.75) < 0.5 && Math.abs(w.x1 - (it.x + it.width) * 0.75) < 0.75, `${number}: ${w.x0}–${w.x1} pt`);
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a 95 % width ratio scales the glyphs: the run keeps its measured width in the SVG and in the PDF', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'rhwp-cs-'));
  try {
    const { file, editor } = await documentPdf(CORPUS + 'hwp/hwpmcp__landscape-001.hwp', dir, webFontDir());
    const it = texts(editor, 0).find((t) => t.text === '증감률');
    assert.equal(it.ratio, 95);
    assert.match(editor.pageSvg(0), /transform="matrix\(0\.95 0 0 1 [\d.]+ 0\)" textLength="[\d.]+" lengthAdjust="spacing(AndGlyphs)?">증감률</);
    const w = pdfWordBoxes(file).find((x) => x.text === '증감률');
    assert.ok(Math.abs(w.x0 - it.x * 0.75) < 0.3 && Math.abs(w.x1 - (it.x + it.width) * 0.75) < 0.3, `${w.x0}–${w.x1} pt for ${it.x}+${it.width} px`);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a negative character offset raises the glyphs above the stored baseline by that share of their size', async () => {
  const ed = await openDocument(readFileSync(CORPUS + 'hwp/hwpjs__basicsReport.hwp'), 'hwpjs__basicsReport.hwp');
  // The title's lines are stored with baselines at 17,261 and 23,357 units
  // from the paper's top; their char shape is 65 % of 53 pt at −12 %.
  for (const [text, baseline] of [['리포트의 제목', 17261], ['두 줄로 작성', 23357]]) {
    const it = texts(ed, 0).find((t) => t.text === text);
    const size = 5300 * 0.65;
    assert.ok(Math.abs(it.y / PX - (baseline - 0.12 * size)) < 2, `${text}: baseline at ${it.y / PX}`);
  }
});

test('a fixed-width document face is drawn in the fixed-width face its lines were measured with, so words keep their letters together', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'rhwp-cs-'));
  try {
    // 굴림체 throughout: Latin letters half a character wide each.
    const { file } = await documentPdf(CORPUS + 'hwpx/hwpmcp__hwp3-sample13-hwp5.hwpx', dir, webFontDir());
    assert.match(execFileSync('pdffonts', [file], { encoding: 'utf8' }), /D2Coding/);
    const got = new Set(pdfWordBoxes(file).map((w) => w.text));
    for (const w of ['initiator', 'file에서', 'line을', 'direcory를']) assert.ok(got.has(w), w);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('spaces and dots the bundled faces lack take their defined widths, not a wide character\'s', async () => {
  const ed = await openDocument(readFileSync(CORPUS + 'hwpx/hwpxlib__blank.hwpx'), 'hwpxlib__blank.hwpx');
  const adv = (cp) => ed.fonts.advance('sans', cp);
  // [character, what it is as wide as]
  for (const [cp, like] of [[0x2007, adv(0x30)], [0x2024, adv(0x2e)], [0x2027, adv(0xb7)], [0x2009, 200], [0x200b, 0]]) {
    assert.equal(adv(cp), like, cp.toString(16));
  }
});

test('a stored line narrowed to its segment narrows its text, never an inline table beside it', async () => {
  const ed = await openDocument(readFileSync(CORPUS + 'hwp/pyhwp__sample-5017.hwp'), 'pyhwp__sample-5017.hwp');
  let objectLines = 0;
  for (let i = 0; i < ed.pageCount; i++) {
    for (const h of ed.displayList(i).hits) {
      const line = h.lay.lines[h.li];
      const units = h.lay.units.slice(line.start, line.end);
      if (units.some((u) => u.k === 'obj') && units.every((u) => u.k === 'obj' || u.k === 'ctrl' || u.k === 'br')) {
        objectLines++;
        assert.equal(line.fit, 1);
      }
    }
  }
  assert.ok(objectLines >= 2);
});

test('typing in a line of 65 % relative size keeps the line as tall as its char shape, as stored', async () => {
  const ed = await openDocument(readFileSync(CORPUS + 'hwp/hwpjs__basicsReport.hwp'), 'hwpjs__basicsReport.hwp');
  const para = ed.doc.sections[0].paras.find((p) => p.runs.some((r) => r.type === 'text' && r.text.includes('두 줄로 작성')));
  const storedLine = ed.ctx.cache.get(para).result.lines[0];
  assert.equal(storedLine.vertsize, 5300);
  const s = new Session(ed);
  s.setCaret({ para, off: ed.ctx.cache.get(para).result.units.length });
  s.typeText('!');
  const line = ed.ctx.cache.get(para).result.lines[0];
  assert.equal(para.changed, true);
  assert.equal(line.vertsize, 5300);
  assert.equal(line.baseline, storedLine.baseline);
});
