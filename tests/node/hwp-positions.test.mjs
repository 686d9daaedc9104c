// Lines where the author's program put them: every body line's stored
// line segment (read by a Python script from the file, not by the editor)
// gives its page and baseline; the PDF that Save as PDF makes of the
// editor's pages, read by pdftotext, must show the line's first word on
// that page within 2 pt of that baseline, and have the stored page count.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { documentPdf, words, pdfWordBoxes } from './lib/hwp-recall.mjs';
import { webFontDir } from './lib/svgpdf-fixtures.mjs';
import { PYTHON } from './lib/annot-fixtures.mjs';

const CORPUS = fileURLToPath(new URL('../../../shared/corpus/', import.meta.url));
const ORACLE = fileURLToPath(new URL('./lib/hwp-oracle.py', import.meta.url));
const FILES = ['hwp', 'hwpx'].flatMap((d) => readdirSync(CORPUS + d).map((f) => CORPUS + d + '/' + f));

// pdftotext's word boxes span the embedded faces' ascent and descent
// (0.92 and 0.23 of the size for every bundled face), so the baseline is
// 0.8 of the way down a box.
const BASELINE_IN_BOX = 0.92 / 1.15;

/** Per page [{w (normalised word), base (pt)}] of a PDF. */
function pdfPages(file) {
  const pages = [];
  for (const b of pdfWordBoxes(file)) (pages[b.page] ||= []).push({ w: words(b.text)[0] || '', base: b.y0 + BASELINE_IN_BOX * (b.y1 - b.y0) });
  return pages;
}

// Layouts the page breaking does not follow yet, with what it lacks.
const PAGES_NOT_YET = {};

const near = (a, b) => a === b || (a.length > 0 && b.length > 0 && (a.startsWith(b) || b.startsWith(a)));

// Each document converted once for both tests below.
let measured = null;
function measure() {
  measured ??= (async () => {
    const stored = JSON.parse(execFileSync(PYTHON, [ORACLE, '--lines', ...FILES], { encoding: 'utf8', maxBuffer: 1 << 28 }));
    const dir = mkdtempSync(join(tmpdir(), 'rhwp-pos-'));
    const out = [];
    try {
      for (const f of FILES) {
        const s = stored[f];
        if (!s) continue;
        const { file, pages } = await documentPdf(f, dir, webFontDir());
        out.push({ name: f.split('/').pop(), stored: s, pages, pdf: pdfPages(file) });
      }
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
    return out;
  })();
  return measured;
}

/** Lines of `lines` ([page, baseline, word]) whose first word the PDF shows on that page within 2 pt: {ok, n, missed}. */
function judge(lines, pdf) {
  let ok = 0;
  let n = 0;
  const missed = [];
  for (const [page, baseline, word] of lines) {
    const w = words(word)[0];
    if (!w) continue;
    n++;
    const want = baseline / 100;
    if ((pdf[page] || []).some((x) => near(x.w, w) && Math.abs(x.base - want) <= 2)) ok++;
    else if (missed.length < 3) missed.push(`${w}@p${page + 1}:${want.toFixed(1)}`);
  }
  return { ok, n, missed };
}

// Cell and box lines the layout does not place yet, with what it lacks:
// shown in the table, left out of the goal.
const CELLS_NOT_YET = {
  'hwpjs__basicsReport.hwp': 'the empty paragraph the stored layout moves to the last page stays on the page before, and the text cell of the table after it stands 6 to 12 pt off',
};

function report(docs, key, notYet = {}) {
  const rows = [];
  let placed = 0;
  let total = 0;
  for (const d of docs) {
    const { ok, n, missed } = judge(d.stored[key], d.pdf);
    if (!notYet[d.name]) {
      placed += ok;
      total += n;
    }
    if (n) rows.push(`${((100 * ok) / n).toFixed(1).padStart(6)} ${String(n).padStart(4)} lines  ${d.name}  ${notYet[d.name] ? '(not yet: ' + notYet[d.name] + ') ' : ''}${missed.join(' ')}`);
  }
  console.log(rows.join('\n') + `\nall: ${((100 * placed) / total).toFixed(1)} % of ${total} ${key === 'lines' ? 'body' : 'cell and box'} lines within 2 pt`);
  return { placed, total };
}

test('body lines sit within 2 pt of their stored baselines and every document keeps its stored page count', async () => {
  const docs = await measure();
  const wrongPages = docs.filter((d) => d.pages !== d.stored.pages && !PAGES_NOT_YET[d.name]).map((d) => `${d.name}: ${d.pages} pages, stored ${d.stored.pages}`);
  const { placed, total } = report(docs, 'lines');
  assert.deepEqual(wrongPages, []);
  assert.ok(placed >= 0.95 * total, `${placed} of ${total} lines within 2 pt`);
});

// Table cells and text boxes: the stored list lines placed by the object's
// stored geometry (see the oracle), first pages of tables only.
test('lines inside table cells and text boxes sit within 2 pt of where their stored geometry puts them', async () => {
  const { placed, total } = report(await measure(), 'cells', CELLS_NOT_YET);
  assert.ok(total > 1000, `only ${total} cell and box lines judged`);
  assert.ok(placed >= 0.95 * total, `${placed} of ${total} cell and box lines within 2 pt`);
});
