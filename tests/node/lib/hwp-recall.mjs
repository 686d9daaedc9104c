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

const bag = (list) => {
  const m = new Map();
  for (const w of list) m.set(w, (m.get(w) || 0) + 1);
  return m;
};
const take = (m, w) => {
  const n = m.get(w) || 0;
  if (n > 0) m.set(w, n - 1);
  return n > 0;
};

/**
 * Found/total of the stored words among the PDF's words (as multisets).
 * `got` is pdftotext's plain text; `boxes`, when given, its word boxes
 * (pdftotext -bbox): a stored word the plain reading joined to a
 * neighbour — columns a few points apart at a large size, a number set
 * just before an equation of another size — still counts when pdftotext
 * finds it as a word of its own there.
 */
export function recall(stored, got, boxes = null) {
  const plain = bag(words(got));
  const boxed = bag(boxes ? boxes.flatMap(words) : []);
  let found = 0;
  const want = words(stored);
  const missing = [];
  for (const w of want) {
    if (take(plain, w) || take(boxed, w)) found++;
    else missing.push(w);
  }
  return { found, total: want.length, missing };
}

const ENTITY = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

/**
 * The words pdftotext -bbox finds in a PDF, in its order:
 * [{page (from 0, or `page` − 1 when one page is asked for), text, x0, y0, x1, y1}], boxes in points.
 */
export function pdfWordBoxes(file, { page } = {}) {
  const range = page ? ['-f', String(page), '-l', String(page)] : [];
  const xml = execFileSync('pdftotext', ['-bbox', ...range, '-enc', 'UTF-8', file, '-'], { encoding: 'utf8', maxBuffer: 1 << 28, stdio: ['ignore', 'pipe', 'ignore'] });
  const out = [];
  let at = page ? page - 2 : -1;
  for (const m of xml.matchAll(/<page [^>]*>|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)) {
    if (m[0].startsWith('<page')) { at++; continue; }
    out.push({ page: at, text: m[5].replace(/&(amp|lt|gt|quot|apos);/g, (_, e) => ENTITY[e]), x0: +m[1], y0: +m[2], x1: +m[3], y1: +m[4] });
  }
  return out;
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
