// One page's thumbnail: drawn by pdf.js into an offscreen canvas at the
// rail's device-pixel size and handed back as a PNG (core/png.js). The page's drawing
// state (operator list, pictures) is let go after, unless the stage is
// showing the page and will draw it again at the next zoom.
import { annotationModes } from '../doc/pdfjs.js';
import { takeCanvas, giveBack } from './bitmaps.js';
import { drawPage } from './draw.js';
import { encodePng } from '../core/png.js';

// doc: pdf.js document; i: page index; width: CSS pixels; ratio: device
// pixels per CSS pixel; inStage(i): the stage is using the page.
// → {blob, width, height} (device pixels).
export async function drawThumb(doc, i, width, ratio, inStage) {
  const page = await doc.getPage(i + 1);
  const vp1 = page.getViewport({ scale: 1 });
  const vp = page.getViewport({ scale: (width * ratio) / vp1.width });
  const canvas = takeCanvas(Math.max(1, Math.floor(vp.width)), Math.max(1, Math.floor(vp.height)));
  try {
    // At once: a thumbnail is small, and waiting a frame between each would
    // make the frame rate the pace of the whole rail.
    await drawPage(doc, page, {
      canvasContext: canvas.getContext('2d', { alpha: false }),
      viewport: vp,
      annotationMode: annotationModes().ENABLE,
    }, true).promise;
    const px = canvas.getContext('2d', { alpha: false }).getImageData(0, 0, canvas.width, canvas.height);
    const png = await encodePng(px.data, px.width, px.height);
    return { blob: new Blob([png], { type: 'image/png' }), width: px.width, height: px.height };
  } finally {
    giveBack(canvas);
    if (!inStage(i)) page.cleanup();
  }
}
