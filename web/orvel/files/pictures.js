// Pictures into PDF pages: decoding (EXIF orientation, HEIC/HEIF through
// libheif when the engine cannot, SVG drawn at 2400 px) and one page per
// picture, its long side 842 pt.
import { isSvgFile, isHeifFile, isPngFile, pngSize } from './kinds.js';
import { svgDrawSize } from './svgsize.js';
import { readBytes } from './read.js';
import { uiLang } from '../lang.js';

const HEIF_WORKER_URL = new URL('./heif-worker.js', import.meta.url).href;

// The page's long side: the height of A4.
export const PAGE_LONG_SIDE = 842;
// Bitmaps beyond this many pixels are drawn smaller: a canvas this size
// already holds 160 MB, and larger ones fail to allocate.
export const MAX_PIXELS = 40e6;

const say = (en, ko) => (uiLang() === 'ko' ? ko : en);

function loadImage(blob) {
  const url = URL.createObjectURL(blob);
  const img = new Image();
  img.decoding = 'async';
  img.src = url;
  // An <img> is decoded with the photo's EXIF orientation applied, both for
  // its natural size and when drawn to a canvas.
  return img.decode().then(() => img, () => { throw new Error('undecodable'); })
    .finally(() => URL.revokeObjectURL(url));
}

// The HEIC decoder: one worker (see heif-worker.js), started on first need
// and kept; a worker that fails is dropped and the next picture starts
// another.
let heif = null;
function heifWorker() {
  if (heif) return heif;
  const w = new Worker(HEIF_WORKER_URL);
  const pending = new Map();
  let seq = 0;
  const stop = () => {
    if (heif === decoder) heif = null;
    for (const p of pending.values()) p.no(new Error('decode'));
    pending.clear();
    w.terminate();
  };
  w.onmessage = (e) => {
    const d = e.data || {};
    const p = pending.get(d.id);
    if (!p) return;
    pending.delete(d.id);
    if (d.error) p.no(new Error(d.error)); else p.ok(d);
  };
  w.onerror = stop;
  w.onmessageerror = stop;
  const decoder = {
    decode(bytes, maxPixels) {
      return new Promise((ok, no) => {
        const id = ++seq;
        pending.set(id, { ok, no });
        const copy = bytes.slice();
        w.postMessage({ id, bytes: copy, maxPixels }, [copy.buffer]);
      });
    },
  };
  heif = decoder;
  return decoder;
}

// The first image of a HEIC/HEIF file into a canvas.
async function decodeHeif(bytes) {
  let out;
  try {
    out = await heifWorker().decode(bytes, MAX_PIXELS * 4);
  } catch (e) {
    if (e.message === 'read') throw new Error(say("Couldn't read the HEIC picture", 'HEIC 그림을 읽지 못했습니다'));
    throw new Error(say("Couldn't decode the HEIC picture", 'HEIC 그림을 풀지 못했습니다'));
  }
  const { width: w, height: h, rgba } = out;
  try {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, w * h * 4), w, h), 0, 0);
    return canvas;
  } catch {
    throw new Error(say("Couldn't decode the HEIC picture", 'HEIC 그림을 풀지 못했습니다'));
  }
}

// An SVG file drawn into a canvas, long side 2400 px. Drawn as an <img>,
// so its scripts never run and nothing outside it is fetched.
async function drawSvg(bytes) {
  const bad = () => new Error(say("Couldn't read the SVG picture", 'SVG 그림을 읽지 못했습니다'));
  let xml;
  try { xml = new DOMParser().parseFromString(new TextDecoder().decode(bytes), 'image/svg+xml'); } catch { throw bad(); }
  const root = xml && xml.documentElement;
  if (!root || root.localName !== 'svg' || root.namespaceURI !== 'http://www.w3.org/2000/svg'
    || xml.getElementsByTagName('parsererror').length) throw bad();
  const size = svgDrawSize({ width: root.getAttribute('width'), height: root.getAttribute('height'), viewBox: root.getAttribute('viewBox') });
  if (size.viewBox) root.setAttribute('viewBox', size.viewBox);
  root.setAttribute('width', String(size.drawW));
  root.setAttribute('height', String(size.drawH));
  const text = new XMLSerializer().serializeToString(root);
  try {
    const img = await loadImage(new Blob([text], { type: 'image/svg+xml' }));
    const canvas = document.createElement('canvas');
    canvas.width = size.drawW;
    canvas.height = size.drawH;
    canvas.getContext('2d').drawImage(img, 0, 0, size.drawW, size.drawH);
    return canvas;
  } catch {
    throw new Error(say("Couldn't draw the SVG picture", 'SVG 그림을 그리지 못했습니다'));
  }
}

// Something drawable with its upright size: {source, w, h}.
export async function decodeImage(file) {
  const bytes = await readBytes(file);
  if (isSvgFile(file)) {
    const c = await drawSvg(bytes);
    return { source: c, w: c.width, h: c.height };
  }
  try {
    const img = await loadImage(new Blob([bytes], { type: file.type || '' }));
    if (!(img.naturalWidth > 0 && img.naturalHeight > 0)) throw new Error('empty');
    return { source: img, w: img.naturalWidth, h: img.naturalHeight };
  } catch (e) {
    if (isHeifFile(file)) {
      const c = await decodeHeif(bytes);
      return { source: c, w: c.width, h: c.height };
    }
    throw new Error(say("Couldn't read the picture ", '그림을 읽지 못했습니다: ') + file.name);
  }
}

// Draws a decoded picture into a canvas, smaller when it is huge; white
// below it for formats without transparency.
function toCanvas(pic, white) {
  const k = Math.min(1, Math.sqrt(MAX_PIXELS / (pic.w * pic.h)));
  const canvas = document.createElement('canvas');
  canvas.width = Math.max(1, Math.round(pic.w * k));
  canvas.height = Math.max(1, Math.round(pic.h * k));
  const ctx = canvas.getContext('2d');
  if (white) { ctx.fillStyle = '#fff'; ctx.fillRect(0, 0, canvas.width, canvas.height); }
  ctx.drawImage(pic.source, 0, 0, canvas.width, canvas.height);
  return canvas;
}

function canvasBytes(canvas, type, quality) {
  return new Promise((ok, fail) => canvas.toBlob((b) => {
    if (!b) { fail(new Error('the picture is too large to convert')); return; }
    b.arrayBuffer().then((a) => ok(new Uint8Array(a)), fail);
  }, type, quality));
}

// The embedded picture for a file: a PNG as it is (transparency and all),
// an SVG as a PNG of its drawing, anything else drawn on white as JPEG.
async function embedPicture(pdf, file) {
  const bytes = await readBytes(file);
  if (!isSvgFile(file) && isPngFile(file, bytes)) {
    const sz = pngSize(bytes);
    if (sz && sz.w * sz.h <= MAX_PIXELS) {
      try { return await pdf.embedPng(bytes); } catch { /* an odd PNG: drawn below */ }
    }
    return pdf.embedPng(await canvasBytes(toCanvas(await decodeImage(file), false), 'image/png'));
  }
  const pic = await decodeImage(file);
  if (isSvgFile(file)) return pdf.embedPng(await canvasBytes(pic.source, 'image/png'));
  return pdf.embedJpg(await canvasBytes(toCanvas(pic, true), 'image/jpeg', 0.92));
}

// Adds a page showing the picture at `position` (default: at the end).
// The page keeps the picture's proportions with its long side 842 pt.
export async function addImagePage(pdf, file, position) {
  const image = await embedPicture(pdf, file);
  const long = Math.max(image.width, image.height);
  const w = PAGE_LONG_SIDE * image.width / long;
  const h = PAGE_LONG_SIDE * image.height / long;
  const at = position == null ? pdf.getPageCount() : position;
  const page = pdf.insertPage(at, [w, h]);
  page.drawImage(image, { x: 0, y: 0, width: w, height: h });
  return page;
}
