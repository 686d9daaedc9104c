// How much of an HWP/HWPX document's stored text reaches the PDF that Save
// as PDF makes of it: the file's own text (read by a Python script, not by
// the editor) against pdftotext's reading of the PDF, word by word.
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openDocument } from '../../../rhwp/engine/index.js';
import { svgPagesPdf } from '../../../web/orvel/svgpdf/build.js';
import { PYTHON } from './annot-fixtures.mjs';

const ORACLE = fileURLToPath(new URL('./hwp-oracle.py', import.meta.url));

/** {path: stored text | null} for these files, read in one Python run. */
export function storedTexts(paths) {
  return JSON.parse(execFileSync(PYTHON, [ORACLE, ...paths], { encoding: 'utf8', maxBuffer: 1 << 28 }));
}

// Words as both sides are compared: split at white space, with the
// punctuation pdftotext may attach or detach trimmed off each end, and
// without characters of the private use areas (the author's program's own
// symbol and old-Hangul codes, which mean nothing outside its fonts: no
// PDF font carries them as text, Save as PDF counts them in its note).
export function words(text) {
  return String(text || '').normalize('NFC').replace(/\p{Co}/gu, '').split(/\s+/)
    .map((w) => w.replace(/^[\p{P}\p{S}]+|[\p{P}\p{S}]+$/gu, ''))
    .filter((w) => w.length > 0);
}

/** Found/total of the stored words among the PDF's words (as multisets). */
export function recall(stored, got) {
  const have = new Map();
  for (const w of words(got)) have.set(w, (have.get(w) || 0) + 1);
  let found = 0;
  const want = words(stored);
  const missing = [];
  for (const w of want) {
    const n = have.get(w) || 0;
    if (n > 0) { found++; have.set(w, n - 1); } else missing.push(w);
  }
  return { found, total: want.length, missing };
}

/** The editor's pages of a document as a PDF file in `dir`: {file, pages, editor}. */
export async function documentPdf(path, dir, fontDir) {
  const bytes = readFileSync(path);
  const editor = await openDocument(bytes, path.split('/').pop());
  const svgs = [];
  for (let i = 0; i < editor.pageCount; i++) svgs.push(editor.pageSvg(i));
  const { bytes: pdf } = await svgPagesPdf(svgs, { fontDir, localFonts: null });
  const file = join(dir, path.split('/').pop().replace(/\.\w+$/, '') + '.pdf');
  writeFileSync(file, pdf);
  return { file, pages: editor.pageCount, editor };
}

export function pdfText(file) {
  return execFileSync('pdftotext', ['-enc', 'UTF-8', file, '-'], { encoding: 'utf8', maxBuffer: 1 << 28 });
}
