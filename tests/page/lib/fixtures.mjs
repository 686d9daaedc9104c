// PDFs for page tests, made at run time with qpdf and pikepdf from files in
// the shared corpus, and the page geometry poppler reads from them.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const corpus = (rel) => fileURLToPath(new URL('../../../../shared/corpus/' + rel, import.meta.url));

// pikepdf comes with Debian's python3, not with whatever python3 is first on PATH.
const PYTHON = '/usr/bin/python3';

export function tempDir() {
  const dir = mkdtempSync(join(tmpdir(), 'orvel-page-'));
  return { dir, path: (name) => join(dir, name), remove: () => rmSync(dir, { recursive: true, force: true }) };
}

export function qpdf(...args) {
  execFileSync('qpdf', args, { stdio: ['ignore', 'ignore', 'pipe'] });
}

export function pikepdf(script, ...args) {
  execFileSync(PYTHON, ['-c', 'import sys, pikepdf\n' + script, ...args], { stdio: ['ignore', 'ignore', 'pipe'] });
}

// Pages of three sizes: page 1 turned 90°, page 2 cropped and turned 90°,
// page 3 turned 270°.
export function rotatedCropped(out) {
  const tmp = out + '.rot.pdf';
  qpdf(corpus('pdf/pdfjs__sizes.pdf'), '--rotate=+90:1-2', '--rotate=+270:3', tmp);
  pikepdf('p = pikepdf.open(sys.argv[1])\np.pages[1].CropBox = pikepdf.Array([50, 40, 400, 300])\np.save(sys.argv[2])', tmp, out);
}

// One blank page of A0 size (2384 × 3370 pt).
export function hugePage(out) {
  pikepdf('p = pikepdf.new()\np.add_blank_page(page_size=(2384, 3370))\np.save(sys.argv[1])', out);
}

// `copies` copies of a 30-page corpus file as one document.
export function manyPages(out, copies) {
  const src = corpus('pdf/qpdf__hybrid-xref.pdf');
  qpdf('--empty', '--pages', ...Array(copies).fill(src), '--', out);
}

// Shown page sizes as poppler sees them: the crop box, turned by /Rotate.
export function popplerSizes(file) {
  const out = execFileSync('pdfinfo', ['-box', '-f', '1', '-l', '9999', file], { encoding: 'utf8' });
  const pages = [];
  for (const m of out.matchAll(/^Page +(\d+) CropBox: +([-\d.]+) +([-\d.]+) +([-\d.]+) +([-\d.]+)$/gm)) {
    const n = Number(m[1]);
    const w = Number(m[4]) - Number(m[2]);
    const h = Number(m[5]) - Number(m[3]);
    const rot = Number(new RegExp(`^Page +${n} rot: +(\\d+)$`, 'm').exec(out)[1]);
    pages.push(rot % 180 ? { w: h, h: w, rot } : { w, h, rot });
  }
  return pages;
}

export function pageCount(file) {
  return Number(/^Pages: +(\d+)$/m.exec(execFileSync('pdfinfo', [file], { encoding: 'utf8' }))[1]);
}
