// Page SVG stays inside the subset the PDF conversion reads: presentation
// attributes only, one <text> per run with textLength, the document's own
// face names, pictures only as data: addresses; well-formed for xmllint.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openDocument } from '../../rhwp/engine/index.js';
import { pageSvg } from '../../rhwp/engine/display/svg.js';

const CORPUS = resolve(dirname(fileURLToPath(import.meta.url)), '../../../shared/corpus/hwpx');
const open = (name) => openDocument(readFileSync(resolve(CORPUS, name)), name);

const ALLOWED = {
  svg: ['xmlns', 'width', 'height', 'viewBox'],
  rect: ['x', 'y', 'width', 'height', 'fill', 'stroke', 'stroke-width'],
  line: ['x1', 'y1', 'x2', 'y2', 'stroke', 'stroke-width', 'stroke-dasharray'],
  text: ['x', 'y', 'font-family', 'font-size', 'fill', 'font-weight', 'font-style', 'textLength', 'lengthAdjust', 'transform'],
  image: ['x', 'y', 'width', 'height', 'preserveAspectRatio', 'href', 'opacity'],
  // Cropped, mirrored and turned pictures: a group's matrix and clip.
  g: ['transform', 'clip-path', 'opacity'],
  clipPath: ['id'],
  path: ['d', 'fill', 'stroke', 'stroke-width', 'stroke-dasharray', 'stroke-linecap', 'fill-rule', 'opacity'],
};

// Checks one page's SVG text; returns its text elements as {attrs, text}.
function checkSvg(svg) {
  const texts = [];
  const tag = /<(\/?)([a-zA-Z]+)((?:\s+[a-zA-Z:-]+="[^"]*")*)\s*(\/?)>([^<]*)/g;
  let m;
  let depth = 0;
  let first = true;
  while ((m = tag.exec(svg))) {
    const [, close, name, attrText, selfClose, after] = m;
    if (close) { depth--; continue; }
    assert.ok(ALLOWED[name], `element <${name}> is outside the subset`);
    if (first) { assert.equal(name, 'svg'); first = false; }
    const attrs = {};
    for (const a of attrText.matchAll(/([a-zA-Z:-]+)="([^"]*)"/g)) {
      assert.ok(ALLOWED[name].includes(a[1]), `<${name} ${a[1]}> is not a presentation attribute we write`);
      attrs[a[1]] = a[2];
    }
    if (name === 'text') {
      assert.ok(Number(attrs.textLength) > 0, 'every text run carries its length');
      assert.ok(after.trim().length > 0, 'no empty text runs');
      texts.push({ attrs, text: after });
    }
    if (name === 'image') assert.match(attrs.href, /^data:image\/(png|jpeg|gif|bmp|webp);base64,/);
    if (!selfClose) depth++;
  }
  assert.equal(depth, 0);
  return texts;
}

test('pages of real documents stay inside the subset and are well-formed', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'rhwp-svg-'));
  try {
    for (const name of ['hwpxlib__error__20241104__mot.hwpx', 'hwpmcp__test-image.hwpx', 'hwpxlib__Table.hwpx', 'hwpmcp__landscape-001.hwpx']) {
      const ed = await open(name);
      for (let i = 0; i < ed.pageCount; i++) {
        const svg = ed.pageSvg(i);
        checkSvg(svg);
        const f = join(dir, `${i}.svg`);
        writeFileSync(f, svg);
        execFileSync('xmllint', ['--noout', f]);
      }
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('text runs name the document\'s own face first and pictures are embedded data', async () => {
  const ed = await open('hwpxlib__error__20241104__mot.hwpx');
  const faces = new Set(ed.doc.fonts.hangul.map((f) => f.name));
  const texts = checkSvg(ed.pageSvg(0));
  assert.ok(texts.length > 20);
  for (const t of texts) {
    const first = t.attrs['font-family'].split(',')[0].trim().replace(/^'|'$/g, '');
    assert.ok(faces.has(first) || ed.doc.fonts.latin.some((f) => f.name === first), `face ${first}`);
  }
  const img = await open('hwpmcp__test-image.hwpx');
  assert.match(img.pageSvg(0), /<image [^>]*href="data:image\//);
});

test('document text is escaped, and characters XML cannot carry are dropped', () => {
  const svg = pageSvg({ width: 10, height: 10, items: [
    { t: 'text', x: 1, y: 2, text: 'a<b>&"c"\u0001', face: "Evil'\" font", key: 'sansB', size: 12, color: '#000000', bold: true, italic: false, width: 30 },
  ] });
  const [t] = checkSvg(svg);
  assert.equal(t.text, 'a&lt;b&gt;&amp;&quot;c&quot;');
  assert.equal(t.attrs['font-family'], "'Evil font', 'NanumGothic', sans-serif");
  assert.equal(t.attrs['font-weight'], 'bold');
});
