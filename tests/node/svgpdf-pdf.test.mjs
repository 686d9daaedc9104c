// SVG pages turned into PDFs, checked with qpdf, poppler and fontTools:
// structure, page size, the content operators, searchable text, embedded
// fonts, pictures, and how translucent and unreadable paint comes out.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { svgPagesPdf } from '../../web/orvel/svgpdf/build.js';
import { pdfFontNote, installedFontMap } from '../../web/orvel/svgpdf/fontset.js';
import { webFontDir, descriptor, tempDir, py, run, qpdfCheck, OUTLINE_ONLY, NO_FONT } from './lib/svgpdf-fixtures.mjs';

let fontDir;
let t;
before(() => { fontDir = webFontDir(); t = tempDir(); });
after(() => t.remove());

let n = 0;
async function makePdf(svgs, opts = {}) {
  const { bytes, report } = await svgPagesPdf(svgs, { fontDir, localFonts: null, ...opts });
  const file = t.path('out' + n++ + '.pdf');
  writeFileSync(file, bytes);
  return { file, report };
}

// The content of every page, uncompressed.
function qdfText(file) {
  const out = file.replace(/\.pdf$/, '.qdf.pdf');
  execFileSync('qpdf', ['--qdf', '--object-streams=disable', file, out]);
  return readFileSync(out, 'latin1');
}

const PICTURES = String.raw`
import sys, io, base64
from PIL import Image
j = io.BytesIO(); Image.new('RGB', (8, 4), (200, 30, 30)).save(j, 'JPEG')
p = io.BytesIO(); Image.new('RGBA', (4, 4), (0, 0, 255, 128)).save(p, 'PNG')
print(base64.b64encode(j.getvalue()).decode()); print(base64.b64encode(p.getvalue()).decode())
`;

const page = (body, w = 794, h = 1123) =>
  `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="${w}" height="${h}">${body}</svg>`;

test('a page of every accepted element is a clean PDF with the operators it stands for', async () => {
  const [jpg, png] = py(PICTURES).trim().split('\n');
  const inner = encodeURIComponent(page('<rect width="10" height="10" fill="teal"/>', 10, 10));
  const svg = page(`
    <defs><linearGradient id="rb"><stop offset="0" stop-color="red"/><stop offset="1" style="stop-color:blue"/></linearGradient>
      <clipPath id="clip"><circle cx="400" cy="400" r="50"/><rect x="0" y="0" width="5" height="5" transform="translate(1 1)"/></clipPath>
      <filter id="blur"><feGaussianBlur stdDeviation="2"/></filter></defs>
    <rect x="10" y="10" width="100" height="40" fill="url(#rb)"/>
    <g opacity="0.5"><rect x="10" y="60" width="50" height="50" fill="green" fill-opacity="0.5"/>
      <rect x="70" y="60" width="50" height="50" fill="black" fill-opacity="0.5"/></g>
    <a href="https://example.com"><path d="M10 200 A 30 20 0 1 1 100 200 Q 120 150 140 200 T 180 200 z" fill="none" stroke="navy" stroke-dasharray="0 0"/></a>
    <switch><line x1="0" y1="300" x2="100" y2="300" stroke="black" stroke-dasharray="4 2" stroke-linecap="round"/></switch>
    <polyline points="0,320 50,330 100,320" fill="none" stroke="red" stroke-linejoin="bevel"/>
    <polygon points="0,340 50,350 100,340" fill="silver" fill-rule="evenodd"/>
    <ellipse cx="300" cy="300" rx="40" ry="20" fill="gold" stroke="#333" stroke-width="3"/>
    <g clip-path="url(#clip)"><rect x="300" y="300" width="200" height="200" fill="orchid" filter="url(#blur)"/></g>
    <svg x="500" y="500" width="100" height="50" viewBox="0 0 10 10"><circle cx="5" cy="5" r="5" fill="maroon"/></svg>
    <image x="10" y="600" width="80" height="40" href="data:image/jpeg;base64,${jpg}"/>
    <image x="100" y="600" width="40" height="40" xlink:href="data:image/png;base64,${png}" opacity="0.5"/>
    <image x="100" y="700" width="40" height="40" href="data:image/jpeg;base64,${jpg}" preserveAspectRatio="none"/>
    <image x="200" y="600" width="40" height="40" href="data:image/svg+xml,${inner}"/>
    <image x="300" y="600" width="40" height="40" href="https://example.com/a.png"/>
    <use href="#clip"/>
    <text x="10" y="900" fill="none" font-size="20">숨은 글자 hidden</text>`);
  const { file, report } = await makePdf([svg, svg], { title: '보고서', producer: 'Orvel (rhwp)' });
  assert.ok(qpdfCheck(file), 'qpdf --check');
  const info = run('pdfinfo', file);
  assert.match(info, /Page size:\s+595.5 x 842.25 pts/);
  assert.match(info, /Pages:\s+2/);
  assert.match(info, /Producer:\s+Orvel \(rhwp\)/);
  assert.match(info, /Title:\s+보고서/);
  assert.match(info, /Creator:\s+Orvel/);

  const q = qdfText(file);
  assert.match(q, /0\.75 0 0 -0\.75 0 842\.25 cm/);
  assert.match(q, /\n0\.5 0 0\.5 rg\n/); // the gradient's average
  assert.match(q, /\n3 Tr\n/); // paint-less text stays searchable
  assert.doesNotMatch(q, /\[0 0\] 0 d/); // an all-zero dash array is never written
  assert.match(q, /\[4 2\] 0 d\n1 J/);
  assert.match(q, /f\*\n/);
  assert.match(q, /W n/);
  // one graphics state per distinct pair of alphas: 0.25 for both fills, 0.5 for the PNG
  const states = q.match(/\/Type \/ExtGState/g) || [];
  assert.equal(states.length, 2);
  assert.match(q, /\/ca 0\.25/);
  assert.match(q, /\/CA 0\.5/);
  const images = run('pdfimages', '-list', file).split('\n').slice(2).filter(Boolean);
  const col = (k) => images.map((l) => l.trim().split(/\s+/)[k]).sort().join(' ');
  assert.equal(col(2), 'image image image image image image smask smask'); // JPEG twice and PNG (with its mask) once per page
  assert.equal(col(8), 'image image image image jpeg jpeg jpeg jpeg'); // JPEG data kept as JPEG
  assert.equal(new Set(images.map((l) => l.trim().split(/\s+/)[10])).size, 2); // each picture embedded once
  assert.deepEqual(report.skipped.sort(), ['filter', 'image (not embedded data)', 'use']);
  assert.match(run('pdftotext', file, '-'), /숨은 글자 hidden/);
});

test('text comes back exactly, in embedded Type 0 fonts with Unicode maps', async () => {
  const lines = ['안녕하세요, 오르벨 문서입니다.', 'Hello, world — 123 (ABC)', '굵은 글씨와 기울인 글씨', '가운데 정렬 Centre', '끝 정렬 End'];
  const svg = page(`<g font-family="함초롬바탕" font-size="18">
    <text x="40" y="100">${lines[0]}</text>
    <text x="40" y="140" font-family="Arial, sans-serif">${lines[1]}</text>
    <text x="40" y="180" font-weight="bold" font-style="italic" stroke="red">${lines[2]}</text>
    <text x="400" y="220" text-anchor="middle" textLength="300">${lines[3]}</text>
    <text x="700" y="260" text-anchor="end" textLength="150" lengthAdjust="spacingAndGlyphs">${lines[4]}</text></g>`);
  const { file, report } = await makePdf([svg]);
  const text = run('pdftotext', '-layout', file, '-').split('\n').map((l) => l.trim()).filter(Boolean);
  assert.deepEqual(text.slice(0, 3), lines.slice(0, 3));
  // Lines stretched to their length come back with the spacing as spaces.
  const squeeze = (l) => l.replace(/\s+/g, '');
  assert.deepEqual(text.slice(3).map(squeeze), [lines[3], lines[4]].map(squeeze));
  const fonts = run('pdffonts', file).split('\n').slice(2).filter(Boolean);
  assert.ok(fonts.length >= 3);
  for (const f of fonts) assert.match(f, /CID TrueType\s+Identity-H\s+yes yes yes/);
  assert.ok(fonts.some((f) => /\+NanumMyeongjo\s/.test(f)));
  assert.deepEqual(report.substituted, ['함초롬바탕 → 나눔명조', 'Arial → 나눔고딕']);
  assert.match(pdfFontNote(report, 'en'), /^substituted: 함초롬바탕 → 나눔명조, Arial → 나눔고딕 · this computer's fonts/);
  assert.match(pdfFontNote(report, 'ko'), /^대체: 함초롬바탕 → 나눔명조/);
  const q = qdfText(file);
  assert.match(q, /\n2 Tr\n100 Tz\n0 Tc\n1 0 0\.2 -1 /); // bold stroked, italic slant
  assert.match(q, /\n\d+(\.\d+)? Tc\n1 0 0 -1 /); // spacing for the centred line's length
  assert.match(q, /\n\d+(\.\d+)? Tz\n0 Tc\n/); // scale for spacingAndGlyphs
});

const FONTFILE = String.raw`
import sys, io, pikepdf
from fontTools.ttLib import TTFont
pdf = pikepdf.open(sys.argv[1])
for obj in pdf.objects:
    if isinstance(obj, pikepdf.Dictionary) and obj.get('/Type') == '/FontDescriptor':
        f = TTFont(io.BytesIO(obj.FontFile2.read_bytes()))
        print(str(obj.FontName).split('+')[1], f['maxp'].numGlyphs, len(obj.FontFile2.read_bytes()))
`;

test('embedded faces keep every glyph id of their source; installed fonts are embedded only when their licence allows', async () => {
  const local = installedFontMap([
    descriptor('/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf', { family: 'NanumBarunGothic', postscriptName: 'NanumBarunGothic' }),
  ]);
  const svg = page(`<text x="10" y="50" font-family="나눔바른고딕">바른 고딕</text><text x="10" y="90" font-family="바탕">바탕 글자</text>`);
  const { file, report } = await makePdf([svg], { localFonts: local });
  const got = Object.fromEntries(py(FONTFILE, file).trim().split('\n').map((l) => { const [a, b, c] = l.split(' '); return [a, [+b, +c]]; }));
  const srcCount = (f) => +py('import sys\nfrom fontTools.ttLib import TTFont\nprint(TTFont(sys.argv[1])["maxp"].numGlyphs)', f).trim();
  assert.equal(got.NanumBarunGothic[0], srcCount('/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf'));
  assert.equal(got.NanumMyeongjo[0], srcCount(new URL('NanumMyeongjo-Regular.ttf', fontDir).pathname));
  assert.ok(got.NanumMyeongjo[1] < 600000, 'hollow: a fraction of the 3.8 MB font');
  assert.deepEqual(report.embedded, ['나눔바른고딕']);
  assert.match(pdfFontNote(report, 'en'), /^fonts from this computer: 나눔바른고딕 · substituted: 바탕 → 나눔명조$/);
  assert.equal(report.localFonts, true);

  // NanumGothic with fsType 2 on this computer: the web copy is used instead.
  const t2 = t.path('restricted.ttf');
  py('import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1]); f["OS/2"].fsType = 2; f.save(sys.argv[2])', '/usr/share/fonts/truetype/nanum/NanumGothic.ttf', t2);
  const restricted = installedFontMap([descriptor(t2, { family: 'NanumGothic', postscriptName: 'NanumGothic' })]);
  const r2 = await makePdf([page('<text x="10" y="50" font-family="나눔고딕">고딕</text>')], { localFonts: restricted });
  assert.deepEqual(r2.report.embedded, []);
  assert.deepEqual(r2.report.substituted, ['나눔고딕 → 나눔고딕']);
  const restrictedHollow = py(FONTFILE, r2.file).trim().split(' ');
  assert.equal(+restrictedHollow[1], srcCount(new URL('NanumGothic-Regular.ttf', fontDir).pathname));
});

test('a character no font has is drawn as an outline and the rest of the run stays text', async () => {
  const svg = page(`<text x="10" y="50" font-size="20">가나 ${OUTLINE_ONLY} 다라</text>
    <text x="10" y="90" font-size="20">없는 ${NO_FONT} 글자</text>
    <text x="10" y="130" font-size="20" fill="none" stroke="black">${OUTLINE_ONLY}</text>`);
  const { file, report } = await makePdf([svg]);
  assert.ok(qpdfCheck(file));
  const text = run('pdftotext', '-layout', file, '-');
  assert.match(text, /가나\s+다라/);
  assert.match(text, /없는\s+글자/);
  assert.equal(report.outlined, 2); // 㐂 and the private-use character, drawn from the outline font
  assert.equal(report.missing, 2); // the private-use character (no glyph) and the paint-less outline
  assert.match(pdfFontNote(report, 'en'), /characters no font has: 2$/);
});

test('characters one font lacks and another has stay the characters written: a middle dot between Hangul is no full stop', async () => {
  // U+2024 and U+2027 are in the symbol font only, the Hangul in Nanum only.
  const svg = page(`<text x="10" y="50" font-family="'바탕', 'NanumMyeongjo', serif" font-size="20">의견(찬\u2024반 여부)</text>
    <text x="10" y="90" font-size="20">체험\u2027활용</text>`);
  const { file, report } = await makePdf([svg]);
  const text = run('pdftotext', file, '-');
  assert.match(text, /의견\(찬\u2024반 여부\)/);
  assert.match(text, /체험\u2027활용/);
  assert.equal(report.outlined, 0);
});

// Pixels of a page rendered by poppler at 18 dpi (PPM).
function pixels(file) {
  const ppm = execFileSync('pdftoppm', ['-r', '18', '-f', '1', '-l', '1', file]);
  const head = ppm.toString('latin1', 0, 40).split(/\s+/);
  const w = +head[1];
  const start = ppm.indexOf(Buffer.from(head[3] + '\n'), 2) + head[3].length + 1;
  return (x, y) => { const i = start + (y * w + x) * 3; return [ppm[i], ppm[i + 1], ppm[i + 2]]; };
}

test('translucent and unreadable paint over text: no opaque black boxes', async () => {
  const text = '<text x="0" y="80" font-size="60" fill="black">가가가가가가가가</text>';
  const boxes = [
    ['rgba(255, 255, 0, 0.3)', (p) => p[2] > 150 && p[0] > 200],
    ['frobnicate', (p) => p.every((c) => c > 240)],
    ['hsla(120, 100%, 50%, 0.2)', (p) => p[1] > 230 && p[0] > 150],
    ['lightgoldenrodyellow', (p) => p[0] > 240 && p[2] > 190 && p[2] < 230],
  ];
  const svg = page(text + boxes.map(([fill], k) => `<rect x="${k * 200}" y="200" width="200" height="200" fill="${fill}"/>`).join(''), 800, 400);
  const { file, report } = await makePdf([svg]);
  const px = pixels(file);
  boxes.forEach(([fill, ok], k) => {
    const p = px(Math.round(((k * 200 + 100) * 0.75 * 18) / 72), Math.round((300 * 0.75 * 18) / 72));
    assert.ok(ok(p), fill + ' → ' + p);
  });
  assert.deepEqual(report.skipped, ['colour (frobnicate)']);
});

test('SVG pictures are drawn as vectors however deep they sit, and pictures inside pictures stop after a few levels', async () => {
  let pic = page('<rect width="10" height="10" fill="teal"/>', 10, 10);
  const nest = (inner) => page(`<rect width="10" height="10" fill="teal"/><image width="5" height="5" href="data:image/svg+xml,${encodeURIComponent(inner)}"/>`, 10, 10);
  for (let k = 0; k < 7; k++) pic = nest(pic);
  const deep = '<g>'.repeat(12) + `<image x="10" y="10" width="100" height="100" href="data:image/svg+xml;base64,${Buffer.from(pic).toString('base64')}"/>` + '</g>'.repeat(12);
  const { file } = await makePdf([page(deep)]);
  assert.ok(qpdfCheck(file));
  const teal = qdfText(file).match(/\n0 0\.502 0\.502 rg\n/g) || [];
  assert.equal(teal.length, 4); // the picture and three levels inside it
});

test('a page that is not an SVG picture fails the conversion', async () => {
  for (const bad of ['<html><body/></html>', 'nothing', '']) {
    await assert.rejects(svgPagesPdf([page(''), bad], { fontDir, localFonts: null }), /the editor returned no page picture/);
  }
  await assert.rejects(svgPagesPdf([], { fontDir, localFonts: null }), /there are no pages/);
});

test('pages come from a source one after the other, with progress in the printing wording', async () => {
  const said = [];
  let active = 0;
  const source = async (i) => {
    active++;
    assert.equal(active, 1);
    await new Promise((r) => setTimeout(r, 5));
    active--;
    return page(`<text x="10" y="20">${i + 1}쪽</text>`);
  };
  const { bytes } = await svgPagesPdf({ count: 3, page: source }, { fontDir, localFonts: null, printing: true, progress: (s) => said.push(s) });
  assert.deepEqual(said, ['Preparing to print — page 1 of 3…', 'Preparing to print — page 2 of 3…', 'Preparing to print — page 3 of 3…']);
  const file = t.path('src.pdf');
  writeFileSync(file, bytes);
  assert.deepEqual(run('pdftotext', file, '-').split('\f').map((s) => s.trim()).filter(Boolean), ['1쪽', '2쪽', '3쪽']);
});

test('HWP documents: pages from the editor, title from the base name, the editor as producer', async () => {
  const { hwpPdf } = await import('../../web/orvel/hwp/pdf.js');
  const { hwpBase } = await import('../../web/orvel/hwp/names.js');
  for (const [name, base] of [['보고서.HWPX', '보고서'], ['a.b.hwp', 'a.b'], ['.hwp', 'document'], ['notes.txt', 'notes.txt']]) {
    assert.equal(hwpBase(name), base);
  }
  const editor = { pageCount: async () => 2, getPageSvg: (i) => page(`<text x="10" y="20">${i + 1}쪽</text>`) };
  const file = t.path('hwp.pdf');
  const { bytes, report } = await hwpPdf(editor, '보고서.hwpx', { fontDir, localFonts: null });
  writeFileSync(file, bytes);
  const info = run('pdfinfo', file);
  assert.match(info, /Producer:\s+Orvel \(rhwp\)\n/);
  assert.match(info, /Title:\s+보고서\n/);
  assert.match(info, /Pages:\s+2\n/);
  assert.deepEqual(report.substituted, []);
  await assert.rejects(hwpPdf({ pageCount: () => 0, getPageSvg: () => '' }, 'x.hwp', { fontDir }), /no pages/);
});
