// Every HWP and HWPX document of the corpus, saved as PDF through the
// editor's page pictures, keeps its words: the file's own stored text (read
// without the editor) against pdftotext's reading of the PDF. Each file is
// converted once; the per-file table goes to the test's diagnostics.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { storedTexts, documentPdf, pdfText, pdfWordBoxes, recall } from './lib/hwp-recall.mjs';
import { webFontDir } from './lib/svgpdf-fixtures.mjs';

const CORPUS = fileURLToPath(new URL('../../../shared/corpus/', import.meta.url));
const FILES = ['hwp', 'hwpx'].flatMap((d) => readdirSync(CORPUS + d).map((f) => CORPUS + d + '/' + f));

// Files whose words are all drawn at their stored places (the positions
// test checks their lines) but that pdftotext cannot read back whole.
const UNREADABLE = {
  // Two-letter lines at 120 pt, justified across a column much wider than
  // the bundled face makes them: the letters stand a word's width apart.
  'pyhwp__multicolumns-layout.hwp': 80,
};

let dir;
before(() => { dir = mkdtempSync(join(tmpdir(), 'orvel-recall-')); });
after(() => rmSync(dir, { recursive: true, force: true }));

test('Save as PDF carries at least 99 % of the corpus words, and 97 % of every file of 20 words or more', async (t) => {
  const stored = storedTexts(FILES);
  const fontDir = webFontDir();
  let found = 0;
  let total = 0;
  const short = [];
  for (const f of FILES) {
    const name = f.split('/').pop();
    const { file } = await documentPdf(f, dir, fontDir);
    const r = recall(stored[f], pdfText(file), pdfWordBoxes(file).map((w) => w.text));
    found += r.found;
    total += r.total;
    const pct = r.total ? (100 * r.found) / r.total : 100;
    t.diagnostic(`${pct.toFixed(1).padStart(6)} % of ${String(r.total).padStart(5)} words  ${name}`);
    if (r.total >= 20 && pct < (UNREADABLE[name] ?? 97)) short.push(`${name}: ${pct.toFixed(1)} %, missing ${r.missing.slice(0, 10).join(' ')}`);
  }
  t.diagnostic(`all: ${((100 * found) / total).toFixed(2)} % of ${total} words`);
  assert.ok(total > 5000, 'the corpus was read');
  assert.deepEqual(short, []);
  assert.ok(found / total >= 0.99, `${((100 * found) / total).toFixed(2)} % of the corpus words`);
});
