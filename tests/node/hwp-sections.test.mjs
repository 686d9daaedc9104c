// Section page frames of real documents: newspaper columns (a column
// definition may change in the middle of a page, widths may differ, the
// separator line is drawn), checked in the layout and in the PDF that Save
// as PDF makes (pdftotext -bbox for places, pdftoppm for ink).
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, mkdtempSync, rmSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openDocument } from '../../rhwp/engine/index.js';
import { paraText } from '../../rhwp/engine/model.js';
import { storedTexts, documentPdf, pdfText, recall } from './lib/hwp-recall.mjs';
import { webFontDir } from './lib/svgpdf-fixtures.mjs';

const CORPUS = resolve(dirname(fileURLToPath(import.meta.url)), '../../../shared/corpus');
const open = (name) => openDocument(readFileSync(resolve(CORPUS, name)), name);
const tmp = mkdtempSync(join(tmpdir(), 'orvel-sections-'));
after(() => rmSync(tmp, { recursive: true, force: true }));

// Words of one PDF page with their boxes (points).
function pageWords(pdf, page) {
  const xml = execFileSync('pdftotext', ['-bbox', '-f', String(page), '-l', String(page), pdf, '-'], { encoding: 'utf8' });
  return [...xml.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)]
    .map((m) => ({ x0: +m[1], y0: +m[2], x1: +m[3], y1: +m[4], text: m[5] }));
}

// One page rasterised in grey: {w, h, at(x, y)} with 0 black .. 255 white.
function pageGrey(pdf, page, dpi) {
  const out = join(tmp, 'grey');
  execFileSync('pdftoppm', ['-gray', '-r', String(dpi), '-f', String(page), '-l', String(page), '-singlefile', pdf, out]);
  const b = readFileSync(out + '.pgm');
  const head = b.toString('latin1', 0, 64).match(/^P5\s+(\d+)\s+(\d+)\s+255\s/);
  const [w, h] = [+head[1], +head[2]];
  const off = head[0].length;
  return { w, h, at: (x, y) => b[off + y * w + x] };
}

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
