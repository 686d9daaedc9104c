// Every library under web/vendor, loaded in the real shell's engine the way
// the page loads it (through the page's own loader modules, imported from
// the served origin, so the page's module instances are the ones used) and
// put to one small real use. The page tests run on a newer Chromium than
// the one the program embeds; this is where a library needing a capability
// the embedded engine lacks or restricts (WebAssembly on the main thread,
// module or classic workers, canvas, ...) is caught.
// tesseract.js is copied into web/vendor but nothing in the page loads it
// yet: it joins this table with the code that first loads it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startOrvel, ROOT } from './lib/orvel.mjs';
import { tinyPdf } from './lib/pdf.mjs';
import { writeHeic } from './lib/picture.mjs';

const HWPX = join(ROOT, '../shared/corpus/hwpx/hwpxlib__SimpleCompose.hwpx');

let o;
let tmp;
before(async () => { o = await startOrvel(); tmp = mkdtempSync(join(tmpdir(), 'orvel-vendor-')); });
after(async () => { if (o) await o.close(); if (tmp) rmSync(tmp, { recursive: true, force: true }); });

const b64 = (bytes) => Buffer.from(bytes).toString('base64');

// [library, the page-side check (run in the page; its arguments as JSON), its
// arguments (a function: made once the session is up), the answer]
const cases = [
  ['pdf.js with its worker opens a PDF and draws its page', async (pdf) => {
    const { pdfjsOpen, startWorker } = await import('/orvel/doc/pdfjs.js');
    const worker = await startWorker();
    const doc = await pdfjsOpen(Uint8Array.from(atob(pdf), (c) => c.charCodeAt(0)));
    const page = await doc.getPage(1);
    const viewport = page.getViewport({ scale: 1 });
    const canvas = document.createElement('canvas');
    canvas.width = Math.round(viewport.width);
    canvas.height = Math.round(viewport.height);
    const g = canvas.getContext('2d');
    await page.render({ canvasContext: g, viewport }).promise;
    // The label, Helvetica 24 pt at (72, 720) from the bottom: dark pixels there.
    const px = g.getImageData(72, canvas.height - 740, 100, 30).data;
    let dark = 0;
    for (let i = 0; i < px.length; i += 4) if (px[i + 3] > 0 && px[i] < 128) dark++;
    const out = { pages: doc.numPages, size: [canvas.width, canvas.height], drawn: dark > 20, ownWorker: worker.port instanceof Worker };
    await doc.destroy();
    return out;
  }, () => [b64(tinyPdf('Orvel'))], { pages: 1, size: [595, 842], drawn: true, ownWorker: true }],

  ['pdf-lib makes, saves and reads back a document', async () => {
    const { PDFDocument, StandardFonts } = await import('/vendor/pdf-lib/pdf-lib.esm.min.js');
    const doc = await PDFDocument.create();
    const font = await doc.embedFont(StandardFonts.Helvetica);
    doc.addPage([300, 200]).drawText('Orvel', { x: 20, y: 100, size: 18, font });
    doc.addPage([200, 300]);
    const bytes = await doc.save();
    const back = await PDFDocument.load(bytes);
    return { head: new TextDecoder().decode(bytes.subarray(0, 5)), sizes: back.getPages().map((p) => [p.getWidth(), p.getHeight()]) };
  }, () => [], { head: '%PDF-', sizes: [[300, 200], [200, 300]] }],

  ['JSZip zips and unzips', async () => {
    const { zipOf, loadZip } = await import('/orvel/pages/output.js');
    const text = '한글 and text '.repeat(50);
    const zipped = await zipOf([{ name: 'a.txt', bytes: new TextEncoder().encode(text) }, { name: 'b/c.bin', bytes: new Uint8Array([1, 2, 3]) }]);
    const JSZip = await loadZip();
    const zip = await JSZip.loadAsync(zipped);
    return {
      names: Object.keys(zip.files).filter((n) => !zip.files[n].dir).sort(),
      same: (await zip.file('a.txt').async('string')) === text,
      bin: [...(await zip.file('b/c.bin').async('uint8array'))],
      deflated: zipped.length < text.length,
    };
  }, () => [], { names: ['a.txt', 'b/c.bin'], same: true, bin: [1, 2, 3], deflated: true }],

  ['node-forge computes a SHA-256 and an AES round trip', async () => {
    const { loadForge } = await import('/orvel/crypt/forge.js');
    const forge = await loadForge();
    const md = forge.md.sha256.create();
    md.update('abc');
    const key = forge.util.createBuffer('0123456789abcdef0123456789abcdef');
    const iv = forge.util.createBuffer('fedcba9876543210');
    const enc = forge.cipher.createCipher('AES-CBC', key.copy());
    enc.start({ iv: iv.copy() });
    enc.update(forge.util.createBuffer('Orvel secret'));
    enc.finish();
    const dec = forge.cipher.createDecipher('AES-CBC', key.copy());
    dec.start({ iv: iv.copy() });
    dec.update(enc.output);
    dec.finish();
    return { sha256: md.digest().toHex(), back: dec.output.getBytes() };
  }, () => [], { sha256: 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad', back: 'Orvel secret' }],

  ['fontkit reads NanumGothic and lays out Korean', async () => {
    const { loadFace } = await import('/orvel/pdf/fonts.js');
    const { font } = await loadFace('reg');
    const glyphs = font.layout('한글').glyphs;
    return { family: font.familyName, glyphs: glyphs.length, mapped: glyphs.every((g) => g.id > 0) };
  }, () => [], { family: 'NanumGothic', glyphs: 2, mapped: true }],

  ['the WOFF2 decoder decompresses one of the editor\'s fonts', async () => {
    const { woff2ToTtf } = await import('/orvel/svgpdf/fontfiles.js');
    const woff2 = new Uint8Array(await (await fetch('/rhwp/fonts/Pretendard-Regular.woff2')).arrayBuffer());
    const ttf = await woff2ToTtf(woff2);
    const v = new DataView(ttf.buffer, ttf.byteOffset, ttf.byteLength);
    return { from: new TextDecoder().decode(woff2.subarray(0, 4)), to: v.getUint32(0).toString(16), tables: v.getUint16(4) > 8, larger: ttf.length > woff2.length };
  }, () => [], { from: 'wOF2', to: '10000', tables: true, larger: true }],

  ['libheif decodes a HEIC picture', async (heic) => {
    const { decodeImage } = await import('/orvel/files/pictures.js');
    const file = new File([Uint8Array.from(atob(heic), (c) => c.charCodeAt(0))], 'photo.heic');
    const pic = await decodeImage(file);
    // The PNG it came from: red 200, green growing across, blue growing down.
    const g = pic.source.getContext('2d').getImageData(40, 20, 1, 1).data;
    return { size: [pic.w, pic.h], red: Math.abs(g[0] - 200) < 24, green: Math.abs(g[1] - 160) < 24, blue: Math.abs(g[2] - 160) < 24 };
  }, () => [b64(readFileSync(writeHeic(join(tmp, 'photo.heic'), 64, 32)))], { size: [64, 32], red: true, green: true, blue: true }],

  ['the HWP editor starts in its frame and reads a document', async (hwpx) => {
    const { makeEditor, dropEditor } = await import('/orvel/hwp/editor.js');
    const { ed, box } = await makeEditor(true);
    try {
      await ed.loadFile(Uint8Array.from(atob(hwpx), (c) => c.charCodeAt(0)), 'a.hwpx', { skipUnsavedGuard: true });
      return { pages: await ed.pageCount(), svg: /^<svg[\s>]/.test((await ed.getPageSvg(0)).trim()) };
    } finally { dropEditor(ed, box); }
  }, () => [b64(readFileSync(HWPX))], { pages: 1, svg: true }],
];

for (const [what, check, args, expected] of cases) {
  test(what, async () => {
    assert.deepEqual(await o.page.evaluate(check, ...args()), expected);
  });
}
