// Word recall of Save as PDF over the HWP and HWPX corpus: for every file,
// the share of its stored words that pdftotext finds in the PDF the
// editor's pages make, the page count, and the first words missed.
//   node bench/hwp/recall.mjs [part of a file name]
import { readdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { storedTexts, documentPdf, pdfText, pdfWordBoxes, recall } from '../../tests/node/lib/hwp-recall.mjs';
import { webFontDir } from '../../tests/node/lib/svgpdf-fixtures.mjs';

const CORPUS = fileURLToPath(new URL('../../../shared/corpus/', import.meta.url));
const files = ['hwp', 'hwpx'].flatMap((d) => readdirSync(CORPUS + d).map((f) => CORPUS + d + '/' + f))
  .filter((f) => !process.argv[2] || f.includes(process.argv[2]));
const stored = storedTexts(files);
const dir = mkdtempSync(join(tmpdir(), 'orvel-recall-'));
const fontDir = webFontDir();
let found = 0;
let total = 0;
for (const f of files) {
  const name = f.split('/').pop();
  let r;
  try {
    const { file, pages } = await documentPdf(f, dir, fontDir);
    r = { ...recall(stored[f], pdfText(file), pdfWordBoxes(file).map((w) => w.text)), pages };
  } catch (e) {
    console.log('   failed', name, (e && e.message) || e);
    continue;
  }
  found += r.found;
  total += r.total;
  const pct = r.total ? ((100 * r.found) / r.total).toFixed(1) : '-';
  console.log(pct.padStart(6), String(r.total).padStart(5), 'words', String(r.pages).padStart(3), 'pages ', name, r.missing.slice(0, 8).join(' '));
}
console.log(`all: ${((100 * found) / total).toFixed(2)} % (${found} of ${total} words; goal 99 %, each file of 20 words or more 97 %)`);
rmSync(dir, { recursive: true, force: true });
