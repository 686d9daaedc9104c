// Cropping pages: margins in display terms (as the page is shown) become
// the page's crop box; removing the crop shows the whole page again.
import { PDFName } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { state } from '../doc/state.js';
import { pageMap, shownSize } from '../pdf/geometry.js';
import { structural } from './structural.js';

export const MIN_KEPT = 18;
export const mmToPt = (mm) => Math.max(0, Number(mm) || 0) * 72 / 25.4;
export const ptToMm = (pt) => Math.max(0, Math.round((Number(pt) || 0) * 25.4 / 72 * 10) / 10);

// The crop box [x, y, w, h] in user space that keeps the shown page minus
// margins {top, right, bottom, left} (points); throws when less than
// MIN_KEPT points would remain either way. n: the page number for the message.
export function cropBoxOf(page, mg, n) {
  const m = pageMap(page);
  const s = shownSize(m);
  if (s.w - mg.left - mg.right < MIN_KEPT || s.h - mg.top - mg.bottom < MIN_KEPT) {
    throw new Error('the margins leave nothing of page ' + n);
  }
  const [ax, ay] = m.map(mg.left, mg.top);
  const [bx, by] = m.map(s.w - mg.right, s.h - mg.bottom);
  return [Math.min(ax, bx), Math.min(ay, by), Math.abs(bx - ax), Math.abs(by - ay)];
}

// margins in millimetres {top, right, bottom, left}; pages: indices.
export function crop(marginsMm, pages) {
  const mg = {};
  for (const k of ['top', 'right', 'bottom', 'left']) mg[k] = mmToPt(marginsMm[k]);
  state.region = null;
  return structural((doc) => {
    for (const i of pages) {
      const p = doc.getPage(i);
      const [x, y, w, h] = cropBoxOf(p, mg, i + 1);
      p.setCropBox(x, y, w, h);
    }
  }, 'Cropped ' + pages.length + (pages.length === 1 ? ' page' : ' pages'), 'modify');
}

export function removeCrop(pages) {
  state.region = null;
  return structural((doc) => {
    for (const i of pages) doc.getPage(i).node.delete(PDFName.of('CropBox'));
  }, 'Crop removed from ' + pages.length + ' page(s)', 'modify');
}
