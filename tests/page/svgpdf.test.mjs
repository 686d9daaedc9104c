// SVG pages to PDF inside the web view: the WOFF2 decoder loaded as a page
// script, web fonts fetched from the editor's fonts folder, installed fonts
// through the query the shell supplies, and the PDF page drawn by poppler
// next to the browser's own drawing of the same SVG.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { openPage, launchBrowser } from './lib/harness.mjs';
import { webFontDir, tempDir, py, qpdfCheck } from '../node/lib/svgpdf-fixtures.mjs';

const NAMES = ['NanumGothic-Regular', 'NanumGothic-Bold', 'NanumMyeongjo-Regular', 'NanumMyeongjo-Bold',
  'Pretendard-Regular', 'Pretendard-Bold', 'D2Coding-Regular', 'D2Coding-Bold', 'NotoSansKR-Regular'];

// 794 × 1123 pixels: shapes, strokes, arcs, a translucent fill, text in
// the two Nanum families (installed here too, so the browser draws the
// same faces) and one in a family only the installed-font query knows.
const SVG = `<svg xmlns="http://www.w3.org/2000/svg" width="794" height="1123">
<rect x="0" y="0" width="794" height="1123" fill="white"/>
<rect x="60" y="60" width="674" height="120" fill="#e8eef9" stroke="#2b50e0" stroke-width="4" rx="16"/>
<text x="90" y="135" font-family="나눔명조" font-size="44" fill="#17203a">한글 문서를 PDF로</text>
<g transform="translate(60 240)">
  <circle cx="80" cy="80" r="70" fill="#c5362b"/>
  <ellipse cx="280" cy="80" rx="100" ry="50" fill="none" stroke="#17a34a" stroke-width="10"/>
  <path d="M420 150 L480 10 L540 150 Z M560 80 A 60 60 0 1 0 680 80" fill="#f2b705" stroke="#333" stroke-width="6"/>
  <rect x="0" y="200" width="674" height="60" fill="rgba(43, 80, 224, 0.3)"/>
</g>
<g font-family="나눔고딕" font-size="28" fill="#222">
  <text x="60" y="620">보고서 Report 2026 — 첫째 쪽</text>
  <text x="60" y="680" font-weight="bold">굵은 제목 Bold heading</text>
  <text x="734" y="740" text-anchor="end">오른쪽 끝 정렬</text>
</g>
<line x1="60" y1="780" x2="734" y2="780" stroke="#555" stroke-width="3" stroke-dasharray="12 6"/>
<text x="60" y="860" font-family="Barun Local" font-size="32">이 컴퓨터의 글꼴</text>
</svg>`;

const COMPARE = String.raw`
import sys
from PIL import Image, ImageChops, ImageFilter
a = Image.open(sys.argv[1]).convert('L')
b = Image.open(sys.argv[2]).convert('L').resize(a.size)
# Slight blurs so that anti-aliasing and half-pixel offsets do not count.
a = a.filter(ImageFilter.GaussianBlur(1.5)); b = b.filter(ImageFilter.GaussianBlur(1.5))
d = ImageChops.difference(a, b)
h = d.histogram()
n = sum(h)
print(sum(i * c for i, c in enumerate(h)) / n, sum(c for i, c in enumerate(h) if i > 64) / n)
`;

let h;
let t;
before(async () => {
  const dir = fileURLToPath(webFontDir());
  const files = {};
  for (const name of NAMES) files['/rhwp/fonts/' + name + '.woff2'] = dir + name + '.woff2';
  files['/fx/barun.ttf'] = '/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf';
  h = await openPage({ files });
  t = tempDir();
});
after(async () => { await h.close(); t.remove(); });

test('in the web view: decoded web fonts, an installed font through the query, and a PDF page that looks like the browser\'s', async (tc) => {
  const out = await h.page.evaluate(async (svg) => {
    window.queryLocalFonts = async () => [{
      family: 'Barun Local', fullName: 'Barun Local', postscriptName: 'NanumBarunGothic', style: 'Regular',
      blob: async () => (await fetch('/fx/barun.ttf')).blob(),
    }];
    const { pagesToPdf } = await import('/orvel/app/svg-pdf.js');
    const { pdfFontNote } = await import('/orvel/svgpdf/fontset.js');
    const said = [];
    const { bytes, report } = await pagesToPdf([svg], { title: 'page', producer: 'Orvel (rhwp)', progress: (s) => said.push(s) });
    let bin = '';
    for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return { pdf: btoa(bin), report, note: pdfFontNote(report, 'ko'), said };
  }, SVG);
  assert.deepEqual(out.said, ['Making the PDF — page 1 of 1…']);
  assert.deepEqual(out.report.embedded, ['Barun Local']);
  assert.deepEqual(out.report.substituted, ['나눔명조 → 나눔명조', '나눔고딕 → 나눔고딕']);
  assert.equal(out.note, '이 컴퓨터의 글꼴을 넣음: Barun Local · 대체: 나눔명조 → 나눔명조, 나눔고딕 → 나눔고딕');
  const pdf = t.path('page.pdf');
  writeFileSync(pdf, Buffer.from(out.pdf, 'base64'));
  assert.ok(qpdfCheck(pdf));
  const text = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
  for (const s of ['한글 문서를 PDF로', '보고서 Report 2026 — 첫째 쪽', '굵은 제목 Bold heading', '오른쪽 끝 정렬', '이 컴퓨터의 글꼴']) {
    assert.ok(text.includes(s), s);
  }

  // The browser's drawing of the same picture, at the same 96 pixels per inch.
  const browser = await launchBrowser();
  try {
    const p = await (await browser.newContext({ viewport: { width: 794, height: 1123 } })).newPage();
    await p.setContent('<body style="margin:0">' + SVG + '</body>');
    await p.evaluate(() => document.fonts.ready);
    await p.screenshot({ path: t.path('browser.png') });
  } finally { await browser.close(); }
  execFileSync('pdftoppm', ['-r', '96', '-png', '-singlefile', pdf, t.path('poppler')]);
  const [mean, far] = py(COMPARE, t.path('poppler.png'), t.path('browser.png')).trim().split(' ').map(Number);
  tc.diagnostic(`poppler against the browser: mean difference ${mean.toFixed(2)} of 255, ${(far * 100).toFixed(3)} % of pixels more than 64 apart`);
  assert.ok(mean < 2.5, 'mean difference ' + mean);
  assert.ok(far < 0.004, 'share of pixels far apart ' + far);
});
