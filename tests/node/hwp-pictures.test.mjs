// Pictures as the document places them: mirrored, turned and cropped as
// stored (checked by the colours pdftoppm finds in Save as PDF), drawn
// behind or in front of the text, packages that name JPEG "image/jpg",
// and a note for pictures kept in a form the display cannot draw.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';
import JSZip from 'jszip';
import { openDocument, readerNotes } from '../../rhwp/engine/index.js';
import { svgPagesPdf } from '../../web/orvel/svgpdf/build.js';
import { corpusFile } from './lib/hwp-damaged.mjs';
import { webFontDir } from './lib/svgpdf-fixtures.mjs';

// A 2 × 2 PNG: red, green over blue, yellow.
function quadrantPng() {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (b) => { let c = 0xffffffff; for (const x of b) c = crcTable[(c ^ x) & 0xff] ^ (c >>> 8); return (c ^ 0xffffffff) >>> 0; };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), body.length + 4);
    return out;
  };
  const ihdr = Buffer.from([0, 0, 0, 2, 0, 0, 0, 2, 8, 2, 0, 0, 0]);
  const rows = Buffer.from([0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 255, 255, 255, 0]);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr), chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

// The corpus picture document with the quadrant picture in a square box
// (8775 HWPUNIT at 8739, 11775 on the paper) and the section's picture
// element changed by `edit`.
async function pictureDoc(edit) {
  const zip = await JSZip.loadAsync(corpusFile('hwpx/hwpxlib__SimplePicture.hwpx'));
  zip.remove('BinData/image1.jpg');
  zip.file('BinData/image1.png', quadrantPng());
  const hpf = await zip.file('Contents/content.hpf').async('string');
  zip.file('Contents/content.hpf', hpf.replace('BinData/image1.jpg" media-type="image/jpg"', 'BinData/image1.png" media-type="image/png"'));
  let xml = await zip.file('Contents/section0.xml').async('string');
  xml = xml.replace('<hp:curSz width="25942"', '<hp:curSz width="8775"').replace('<hp:sz width="25942"', '<hp:sz width="8775"');
  zip.file('Contents/section0.xml', edit(xml));
  return zip.generateAsync({ type: 'uint8array' });
}

// The RGB colour at (x, y) points of a one-page PDF rendered at 72 dpi.
function pixels(pdf, dir, points) {
  const f = join(dir, 'p.pdf');
  writeFileSync(f, pdf);
  const ppm = execFileSync('pdftoppm', ['-r', '72', '-singlefile', f], { maxBuffer: 1 << 26 });
  const head = ppm.toString('latin1', 0, 40).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  const [w] = [Number(head[1])];
  const off = head[0].length;
  return points.map(([x, y]) => {
    const i = off + (Math.round(y) * w + Math.round(x)) * 3;
    return [ppm[i], ppm[i + 1], ppm[i + 2]];
  });
}

const NAMES = { '255,0,0': 'red', '0,255,0': 'green', '0,0,255': 'blue', '255,255,0': 'yellow', '255,255,255': 'white' };
const nameOf = ([r, g, b]) => {
  const q = [r, g, b].map((v) => (v > 160 ? 255 : v < 90 ? 0 : -1)).join(',');
  return NAMES[q] || `rgb(${r},${g},${b})`;
};

test('a picture is mirrored, turned and cropped as stored, with its border line, in Save as PDF', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'hwp-pictures-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const fontDir = webFontDir();
  // The box in points: 8739 / 100 from the left, 11775 / 100 from the top, 87.75 square.
  const [x0, y0, s] = [87.39, 117.75, 87.75];
  const at = (fx, fy) => [x0 + fx * s, y0 + fy * s];
  const quadrants = [at(0.25, 0.25), at(0.75, 0.25), at(0.25, 0.75), at(0.75, 0.75)];
  const cases = [
    ['as stored', (x) => x, ['red', 'green', 'blue', 'yellow']],
    ['mirrored left to right', (x) => x.replace('<hp:flip horizontal="0"', '<hp:flip horizontal="1"'), ['green', 'red', 'yellow', 'blue']],
    ['mirrored top to bottom', (x) => x.replace('vertical="0"/>', 'vertical="1"/>'), ['blue', 'yellow', 'red', 'green']],
    ['turned 90° clockwise', (x) => x.replace('<hp:rotationInfo angle="0"', '<hp:rotationInfo angle="90"'), ['blue', 'red', 'yellow', 'green']],
    // The left half cut off: the right half fills the box.
    ['cropped to its right half', (x) => x.replace('<hp:imgClip left="0"', '<hp:imgClip left="20400"'), ['green', 'green', 'yellow', 'yellow']],
  ];
  for (const [label, edit, want] of cases) {
    const ed = await openDocument(await pictureDoc(edit), 'p.hwpx');
    const { bytes } = await svgPagesPdf([ed.pageSvg(0)], { fontDir, localFonts: null });
    const got = pixels(bytes, dir, [...quadrants, at(-0.2, 0.5), at(1.2, 0.5)]).map(nameOf);
    // Nothing spills out of the box on either side.
    assert.deepEqual(got, [...want, 'white', 'white'], label);
  }
  // A 4 pt blue border line on the box edge, and none of the kind NONE.
  const border = (style) => (x) => x.replace('<hp:sz width="8775"', `<hp:lineShape color="#0000FF" width="400" style="${style}" endCap="FLAT" headStyle="NORMAL" tailStyle="NORMAL" headfill="1" tailfill="1" headSz="SMALL_SMALL" tailSz="SMALL_SMALL" outlineStyle="NORMAL" alpha="0"/><hp:sz width="8775"`);
  const edges = [[x0 - 1.3, y0 + s / 2], [x0 + s / 2, y0 + s + 0.9]];
  for (const [style, want] of [['SOLID', ['blue', 'blue']], ['NONE', ['white', 'white']]]) {
    const ed = await openDocument(await pictureDoc(border(style)), 'b.hwpx');
    const { bytes } = await svgPagesPdf([ed.pageSvg(0)], { fontDir, localFonts: null });
    assert.deepEqual(pixels(bytes, dir, edges).map(nameOf), want, style);
  }
});

test('pictures behind the text are drawn before it, those in front after it', async () => {
  const ed = await openDocument(corpusFile('hwpx/hwpmcp__test-image.hwpx'), 'i.hwpx');
  let checked = 0;
  for (let i = 0; i < ed.pageCount; i++) {
    const items = ed.displayList(i).items;
    const texts = items.map((it, k) => (it.t === 'text' ? k : -1)).filter((k) => k >= 0);
    if (!texts.length) continue;
    const layer = new Map();
    for (const p of ed.pages[i].lines.flatMap((l) => l.lay.units.slice(l.lay.lines[l.li].start, l.lay.lines[l.li].end))) {
      if (p.k === 'obj' && p.float && p.obj.type === 'picture') layer.set(p.place.textWrap, true);
    }
    const images = items.map((it, k) => (it.t === 'image' ? k : -1)).filter((k) => k >= 0);
    if (layer.has('BEHIND_TEXT')) { assert.ok(images[0] < texts[0], `page ${i + 1}: behind`); checked++; }
    if (layer.has('IN_FRONT_OF_TEXT')) { assert.ok(images[images.length - 1] > texts[texts.length - 1], `page ${i + 1}: in front`); checked++; }
  }
  assert.ok(checked >= 2, 'the document has pictures of both kinds beside text');
});

test('a JPEG the package calls image/jpg is drawn; a metafile picture is a frame and a note', async () => {
  const jpg = await openDocument(corpusFile('hwpx/hwpxlib__SimplePicture.hwpx'), 'a.hwpx');
  assert.match(jpg.pageSvg(0), /<image [^>]*href="data:image\/jpeg;base64,\/9j\//);
  assert.deepEqual(readerNotes(jpg.warnings), []);

  const zip = await JSZip.loadAsync(corpusFile('hwpx/hwpxlib__SimplePicture.hwpx'));
  zip.remove('BinData/image1.jpg');
  zip.file('BinData/image1.wmf', Buffer.from([0xd7, 0xcd, 0xc6, 0x9a, 0, 0, 0, 0]));
  const hpf = await zip.file('Contents/content.hpf').async('string');
  zip.file('Contents/content.hpf', hpf.replace('BinData/image1.jpg" media-type="image/jpg"', 'BinData/image1.wmf" media-type="image/x-wmf"'));
  const wmf = await openDocument(await zip.generateAsync({ type: 'uint8array' }), 'b.hwpx');
  assert.deepEqual(readerNotes(wmf.warnings), ['pictureFrames']);
  const items = wmf.displayList(0).items;
  assert.deepEqual(items.filter((it) => it.t === 'image').length, 0);
  assert.equal(items.filter((it) => it.t === 'rect' && it.stroke === '#999999').length, 1);
});
