// Benchmark documents, made once and kept in the system's temp folder:
// a 2,000-page text PDF in Helvetica (not embedded), the same length with
// embedded TrueType subsets, and a 200-page photo PDF of about 110 MB.
import { existsSync, mkdirSync, writeFileSync, statSync, readFileSync, renameSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFDocument, StandardFonts, rgb } from '../../web/vendor/pdf-lib/pdf-lib.esm.min.js';
import fontkit from '../../web/vendor/fontkit/fontkit.es.min.js';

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
  save(file, await pdf.save());
  return file;
}

// Written beside and renamed, so an interrupted run leaves no half file
// that a later run would take for made.
function save(file, bytes) {
  const part = file + '.part';
  writeFileSync(part, bytes);
  renameSync(part, file);
}

const DEJAVU = '/usr/share/fonts/truetype/dejavu/';
const VOCAB = ('renderer memory budget thumbnail rail stage zoom canvas worker glyph subset outline '
  + 'kerning ligature paragraph margin column footnote appendix résumé naïve façade café Zürich '
  + 'Ærø smörgåsbord élève déjà über Größe 1,024 3.14159 2026-01-03 €42 §7 ±0.5 № ¶ «quoted» '
  + 'throughput latency bandwidth cleanup placeholder viewport scroll frame image bitmap').split(' ');

// The same length with embedded TrueType fonts, subset as a producer
// does (one subset per font for the whole file): a sans heading, serif
// body text, monospaced listings and a small sans footer on every page,
// words drawn from a seeded generator so that no two pages are alike.
export async function trueTypePdf(pages = 2000) {
  const file = join(DIR, `truetype-${pages}.pdf`);
  if (existsSync(file)) return file;
  mkdirSync(DIR, { recursive: true });
  const pdf = await PDFDocument.create();
  pdf.registerFontkit(fontkit);
  const embed = (name) => pdf.embedFont(readFileSync(DEJAVU + name), { subset: true });
  const bold = await embed('DejaVuSans-Bold.ttf');
  const sans = await embed('DejaVuSans.ttf');
  const serif = await embed('DejaVuSerif.ttf');
  const mono = await embed('DejaVuSansMono.ttf');
  let seed = 20260103;
  const rnd = (n) => { seed = (seed * 1103515245 + 12345) & 0x7fffffff; return (seed >> 8) % n; };
  const words = (n) => Array.from({ length: n }, () => VOCAB[rnd(VOCAB.length)]).join(' ');
  for (let n = 0; n < pages; n++) {
    const page = pdf.addPage([595.28, 841.89]);
    page.drawText(`${n + 1}. ${words(2 + rnd(4))}`, { x: 64, y: 780, size: 18 + rnd(6), font: bold });
    let y = 744;
    while (y > 90) {
      if (rnd(6) === 0) {
        for (let k = 0, m = 2 + rnd(4); k < m && y > 90; k++, y -= 12) {
          page.drawText(`${String(rnd(1000)).padStart(4, '0')}: ${words(4 + rnd(5))}`, { x: 76, y, size: 9, font: mono, color: rgb(0.2, 0.2, 0.4) });
        }
      } else {
        for (let k = 0, m = 3 + rnd(6); k < m && y > 90; k++, y -= 15) {
          page.drawText(words(6 + rnd(4)), { x: 64, y, size: 10 + rnd(2), font: serif });
        }
      }
      y -= 10;
    }
    page.drawText(`${words(3)} · page ${n + 1} of ${pages}`, { x: 64, y: 48, size: 8, font: sans, color: rgb(0.4, 0.4, 0.4) });
  }
  save(file, await pdf.save());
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
  save(file, await pdf.save({ useObjectStreams: false }));
  return file;
}

export const sizeMB = (file) => statSync(file).size / 1048576;
