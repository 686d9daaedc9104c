// The page's SVG-to-PDF maker: the converter (svgpdf/, which has no DOM)
// with what this computer provides, its installed fonts (asked for through
// the web view's font query) and the web view's picture decoder. HWP
// documents print and save as PDF through it.
import { svgPagesPdf } from '../svgpdf/build.js';
import { localFontsRequest } from '../svgpdf/fontset.js';
import { queryLocalFonts } from '../host.js';

// The installed-font map, or null (see localFontsRequest). Call it within
// the user's click: a browser asks for permission only then.
export const askLocalFonts = () => localFontsRequest(queryLocalFonts);

// A picture of another type as PNG bytes, through the web view's decoder.
async function decodeWithCanvas(bytes, mime) {
  if (typeof createImageBitmap !== 'function' || typeof document === 'undefined') throw new Error('unsupported picture type ' + mime);
  let bmp;
  try { bmp = await createImageBitmap(new Blob([bytes], { type: mime })); } catch { throw new Error("couldn't decode " + mime); }
  const c = document.createElement('canvas');
  c.width = bmp.width; c.height = bmp.height;
  c.getContext('2d').drawImage(bmp, 0, 0);
  bmp.close();
  const blob = await new Promise((res) => c.toBlob(res, 'image/png'));
  if (!blob) throw new Error("couldn't decode " + mime);
  return new Uint8Array(await blob.arrayBuffer());
}

// svgPagesPdf with this computer's fonts (unless opts.useLocal is false or
// opts.localFonts names them) and pictures decoded by the web view (unless
// opts.decodeImage). → {bytes, report}.
export function pagesToPdf(pages, opts = {}) {
  const localFonts = opts.localFonts !== undefined ? opts.localFonts : opts.useLocal !== false ? askLocalFonts() : null;
  return svgPagesPdf(pages, { decodeImage: decodeWithCanvas, ...opts, localFonts });
}
