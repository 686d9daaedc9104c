// Benchmark documents, made once and kept in the system's temp folder:
// a 2,000-page text PDF and a 200-page photo PDF of about 110 MB.
import { existsSync, mkdirSync, writeFileSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFDocument, StandardFonts } from '../../web/vendor/pdf-lib/pdf-lib.esm.min.js';

export const DIR = join(tmpdir(), 'orvel-bench-page');

const WORDS = 'the page stage renders lazily while the rail keeps small images of every page and zoom steps repaint only what is visible'.split(' ');

export async function textPdf(pages = 2000) {
  const file = join(DIR, `text-${pages}.pdf`);
  if (existsSync(file)) return file;
  mkdirSync(DIR, { recursive: true });
  const pdf = await PDFDocument.create();
  const font = await pdf.embedFont(StandardFonts.Helvetica);
  for (let n = 0; n < pages; n++) {
    const page = pdf.addPage([595.28, 841.89]);
    page.drawText('Page ' + (n + 1), { x: 64, y: 780, size: 24, font });
    for (let l = 0; l < 40; l++) {
      const line = Array.from({ length: 12 }, (_, k) => WORDS[(n * 7 + l * 3 + k) % WORDS.length]).join(' ');
      page.drawText(line, { x: 64, y: 740 - l * 16, size: 11, font });
    }
  }
  writeFileSync(file, await pdf.save());
  return file;
}

// jpegs: a few large JPEG pictures (bytes) made by the browser; every page
// embeds one of them as its own image, as a scan would.
export async function photoPdf(jpegs, pages = 200) {
  const file = join(DIR, `photo-${pages}.pdf`);
  if (existsSync(file)) return file;
  mkdirSync(DIR, { recursive: true });
  const pdf = await PDFDocument.create();
  for (let n = 0; n < pages; n++) {
    const img = await pdf.embedJpg(jpegs[n % jpegs.length]);
    const page = pdf.addPage([595.28, 841.89]);
    page.drawImage(img, { x: 0, y: 0, width: 595.28, height: 841.89 });
  }
  writeFileSync(file, await pdf.save({ useObjectStreams: false }));
  return file;
}

export const sizeMB = (file) => statSync(file).size / 1048576;
