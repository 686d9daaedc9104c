// Fonts for text the page writes into PDFs: the standard Helvetica faces
// when every character fits them, otherwise NanumGothic, embedded as a
// hollow font (all glyph ids, only the used outlines). The font files and
// fontkit load on first need and stay for the page's life.
import { StandardFonts, PDFHexString } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { hollowFont } from './hollow.js';

const FONT_DIR = new URL('../../vendor/fonts/nanum/', import.meta.url);
export const CJK_FILES = { reg: 'NanumGothic-Regular.ttf', bold: 'NanumGothic-Bold.ttf' };
export const FONT_LOADING = 'Loading the Korean font…';

const WINANSI_EXTRA = new Set('ŒœŠšŸŽžƒˆ˜–—‘’‚“”„†‡•…‰‹›€™');

// True when every character of the text is in the standard fonts' set.
export function fitsStandard(text) {
  for (const ch of String(text || '')) {
    const c = ch.codePointAt(0);
    if (c <= 0x7e || (c >= 0xa0 && c <= 0xff) || WINANSI_EXTRA.has(ch)) continue;
    return false;
  }
  return true;
}

export function needsCjk(texts) {
  return (texts || []).some((t) => !fitsStandard(t));
}

// A text string for an annotation entry, in hexadecimal form: PDFDocEncoding
// for plain ASCII, UTF-16BE with its byte-order mark otherwise.
export function pdfText(s) {
  const text = String(s == null ? '' : s);
  if (/^[\x09\x0a\x0d\x20-\x7e]*$/.test(text)) {
    let hex = '';
    for (let i = 0; i < text.length; i++) hex += text.charCodeAt(i).toString(16).padStart(2, '0');
    return PDFHexString.of(hex);
  }
  return PDFHexString.fromText(text);
}

let notice = () => {};
// fn(message) is called when the Korean font starts loading (a status
// message in the page).
export function setFontNotice(fn) { notice = typeof fn === 'function' ? fn : () => {}; }

// Adds a script to the page and waits until it has run.
export function loadScript(src) {
  return new Promise((resolve, reject) => {
    const s = document.createElement('script');
    s.src = src;
    s.onload = () => resolve();
    s.onerror = () => {
      s.remove();
      reject(new Error("couldn't load " + src.split('/').pop()));
    };
    document.head.appendChild(s);
  });
}

// fontkit: in the page its self-contained build, which sets a global; in
// Node (tests, benchmarks) its module build.
let fontkitPromise = null;
export function loadFontkit() {
  if (!fontkitPromise) {
    if (typeof document !== 'undefined') {
      fontkitPromise = (globalThis.fontkit ? Promise.resolve() : loadScript(new URL('../../vendor/fontkit/fontkit.umd.min.js', import.meta.url).href))
        .then(() => globalThis.fontkit);
    } else {
      fontkitPromise = import('../../vendor/fontkit/fontkit.es.min.js').then((m) => m.default || m);
    }
    fontkitPromise.catch(() => { fontkitPromise = null; });
  }
  return fontkitPromise;
}

async function readFontBytes(url) {
  if (url.protocol === 'file:') {
    const fs = await import('node:fs/promises');
    return new Uint8Array(await fs.readFile(url));
  }
  const r = await fetch(url.href);
  if (!r.ok) throw new Error('Korean font download failed (HTTP ' + r.status + ')');
  return new Uint8Array(await r.arrayBuffer());
}

const faces = {};
// {bytes, font} of a NanumGothic weight ("reg" or "bold"); a failed read is
// forgotten so the next use tries again.
export function loadFace(weight) {
  const w = weight === 'bold' ? 'bold' : 'reg';
  if (!faces[w]) {
    notice(FONT_LOADING);
    faces[w] = Promise.all([loadFontkit(), readFontBytes(new URL(CJK_FILES[w], FONT_DIR))])
      .then(([fk, bytes]) => ({ bytes, font: fk.create(bytes) }));
    faces[w].catch(() => { delete faces[w]; });
  }
  return faces[w];
}

const ASCII = (() => { let s = ''; for (let c = 0x20; c <= 0x7e; c++) s += String.fromCharCode(c); return s; })();

// Glyph ids the texts (and printable ASCII) lay out to in a fontkit font.
export function glyphIdsOf(font, texts) {
  const ids = new Set();
  for (const t of [ASCII, ...(texts || [])]) {
    for (const line of String(t || '').split(/\r\n|\r|\n/)) {
      if (!line) continue;
      for (const g of font.layout(line).glyphs) ids.add(g.id);
    }
  }
  return ids;
}

// NanumGothic of a weight embedded into a pdf-lib document, holding the
// outlines of the texts' glyphs plus printable ASCII.
export async function embedCjk(doc, weight, texts) {
  const [fk, face] = await Promise.all([loadFontkit(), loadFace(weight)]);
  const bytes = hollowFont(face.bytes, glyphIdsOf(face.font, texts));
  doc.registerFontkit(fk);
  return doc.embedFont(bytes, { subset: false });
}

// Regular and bold fonts for a document: NanumGothic when the texts need it
// or when every font must be embedded, else Helvetica and Helvetica-Bold.
export async function docFonts(doc, regTexts, boldTexts, { embedAll = false } = {}) {
  const regCjk = needsCjk(regTexts) || (embedAll && (regTexts || []).length > 0);
  const boldCjk = needsCjk(boldTexts) || (embedAll && (boldTexts || []).length > 0);
  const [reg, bold] = await Promise.all([
    regCjk ? embedCjk(doc, 'reg', regTexts) : doc.embedFont(StandardFonts.Helvetica),
    boldCjk ? embedCjk(doc, 'bold', boldTexts) : doc.embedFont(StandardFonts.HelveticaBold),
  ]);
  return { reg, bold };
}
