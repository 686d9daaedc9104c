// Page pictures for printing, from a document opened with pdf.js.
import { sheetPixels } from './sheets.js';
import { cancelled } from '../core/cancel.js';

function pngOf(canvas) {
  return new Promise((ok, fail) =>
    canvas.toBlob((b) => (b ? ok(b) : fail(new Error('the page picture could not be made'))), 'image/png'));
}

// One PNG per page index (from 0) of the pdf.js document, in the order
// given. isStale() lets a newer print stop this one between pages.
export async function sheetPictures(doc, pages, dpi, turn, isStale = () => false) {
  const out = [];
  for (const i of pages) {
    if (isStale()) throw cancelled();
    const page = await doc.getPage(i + 1);
    const shown = page.getViewport({ scale: 1 });
    const px = sheetPixels(shown.width, shown.height, dpi, turn);
    // pdf.js turns clockwise; the page's own /Rotate is already in `shown`.
    const vp = page.getViewport({ scale: dpi / 72, rotation: (page.rotate + (px.turned ? 90 : 0)) % 360 });
    const c = document.createElement('canvas');
    c.width = px.width;
    c.height = px.height;
    const g = c.getContext('2d', { alpha: false });
    g.fillStyle = '#ffffff';
    g.fillRect(0, 0, c.width, c.height);
    // Stretched by the rounding to whole pixels; the print intent draws
    // the annotations flagged for printing.
    const fit = [c.width / vp.width, 0, 0, c.height / vp.height, 0, 0];
    await page.render({ canvasContext: g, viewport: vp, transform: fit, intent: 'print' }).promise;
    out.push(await pngOf(c));
    c.width = 0;
    c.height = 0;
    page.cleanup();
  }
  return out;
}
