// The example document shown when the page starts without a file: five A4
// pages, each with a heading, a short text, a rule and two grey lines.
import { PDFDocument, StandardFonts, rgb } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';

export const SAMPLE_PAGES = [
  ['Orvel', 'A PDF workbench — read, annotate, and reshape documents in your browser.'],
  ['Read', 'Scroll continuously or switch to single-page. Zoom and fit to width.'],
  ['Annotate', 'Pen, Text, Signature, and Stamps. Drag to move, click × to delete.'],
  ['Reshape', 'Rotate, reorder (drag thumbnails), delete, merge, extract, number, watermark.'],
  ['Save', 'Comments are saved as standard PDF annotations that Acrobat can edit; tick Flatten to make them part of the page.'],
];

const A4 = [595.28, 841.89];
const HEADING = rgb(0.17, 0.31, 0.88);
const INK = rgb(0.09, 0.10, 0.13);
const GREY = rgb(0.42, 0.46, 0.52);
const TEXT_WIDTH = 470;

// Greedy word wrap: each line takes words while it stays within maxWidth
// (a single word longer than that stands alone on its line).
export function wrapWords(text, measure, maxWidth) {
  const lines = [];
  let line = '';
  for (const word of text.split(/\s+/).filter(Boolean)) {
    const next = line ? line + ' ' + word : word;
    if (line && measure(next) > maxWidth) {
      lines.push(line);
      line = word;
    } else {
      line = next;
    }
  }
  if (line) lines.push(line);
  return lines;
}

export async function makeSample() {
  const pdf = await PDFDocument.create();
  pdf.setTitle('Orvel sample');
  pdf.setAuthor('Orvel');
  pdf.setSubject('Example document');
  pdf.setCreator('Orvel');
  const bold = await pdf.embedFont(StandardFonts.HelveticaBold);
  const regular = await pdf.embedFont(StandardFonts.Helvetica);
  const total = SAMPLE_PAGES.length;
  SAMPLE_PAGES.forEach(([heading, text], k) => {
    const page = pdf.addPage(A4);
    page.drawText(heading, { x: 64, y: 720, size: 44, font: bold, color: HEADING });
    const lines = wrapWords(text, (s) => regular.widthOfTextAtSize(s, 15), TEXT_WIDTH);
    lines.forEach((line, i) => {
      page.drawText(line, { x: 64, y: 672 - 20 * i, size: 15, font: regular, color: INK });
    });
    page.drawRectangle({ x: 64, y: 672 - 20 * (lines.length - 1) - 16, width: 88, height: 3, color: HEADING });
    page.drawText('Example document — open your own PDF to replace it.', { x: 64, y: 120, size: 10, font: regular, color: GREY });
    page.drawText('Orvel  ·  page ' + (k + 1) + ' of ' + total, { x: 64, y: 62, size: 9, font: regular, color: GREY });
  });
  return pdf.save();
}
