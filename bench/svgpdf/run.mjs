// SVG pages to PDF: 50 word-processor-like pages (Korean and English text
// runs, table rules, a header band) turned into a PDF with the web fonts,
// timed cold (fonts decoded) and warm; the size next to Chromium's own
// printing of the same SVGs (page.pdf), and whether each one's text can be
// searched.
// The same for a real document: the pages of a corpus HWPX drawn by the
// editor's engine, repeated to the page count.
// Run on demand: node bench/svgpdf/run.mjs   (BENCH_PAGES=10 for a quick run)
import { writeFileSync, readFileSync, existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { launchBrowser } from '../../tests/page/lib/harness.mjs';
import { webFontDir } from '../../tests/node/lib/svgpdf-fixtures.mjs';
import { svgPagesPdf } from '../../web/orvel/svgpdf/build.js';

const PAGES = Number(process.env.BENCH_PAGES || 50);
const WORDS = ('본 보고서는 2026년 상반기 사업 추진 현황과 하반기 계획을 정리한 것이다. 각 부서는 주요 과제의 진척도를 점검하고 ' +
  '예산 집행 내역을 확인하였다. The quarterly review covers revenue, staffing and the new document workflow. ' +
  '특히 전자 문서 전환 사업은 목표 대비 87% 달성하였으며, 남은 과제는 검색 가능한 PDF 변환과 글꼴 포함 문제이다. ' +
  '회의록, 결재 문서, 공문서의 양식을 통일하고 보존 기간을 정하였다.').split(' ');

function pageSvg(n) {
  const out = [`<svg xmlns="http://www.w3.org/2000/svg" width="794" height="1123">`,
    `<rect x="56" y="40" width="682" height="48" fill="#eef2f8"/>`,
    `<text x="70" y="72" font-family="함초롬돋움, 나눔고딕" font-size="22" font-weight="bold" fill="#1b2a4a">제${n + 1}장 사업 추진 현황 — Section ${n + 1}</text>`];
  let w = n * 7;
  for (let line = 0; line < 38; line++) {
    const y = 130 + line * 24;
    let x = 70;
    // A line as several runs, each placed by its own x as the editor writes them.
    for (let run = 0; run < 4; run++) {
      let s = '';
      for (let k = 0; k < 3; k++) s += WORDS[w++ % WORDS.length] + ' ';
      s = s.trim();
      const len = s.length * 8.2;
      out.push(`<text x="${x.toFixed(2)}" y="${y}" font-family="함초롬바탕, 나눔명조" font-size="14" textLength="${len.toFixed(2)}">${s}</text>`);
      x += len + 6;
      if (x > 700) break;
    }
    if (line % 6 === 5) out.push(`<line x1="56" y1="${y + 8}" x2="738" y2="${y + 8}" stroke="#888" stroke-width="0.8"/>`);
  }
  out.push(`<text x="397" y="1090" text-anchor="middle" font-family="함초롬바탕, 나눔명조" font-size="12">- ${n + 1} -</text>`, '</svg>');
  return out.join('\n');
}

const HWPX = new URL('../../../shared/corpus/hwpx/hwpxlib__error__20241104__mot.hwpx', import.meta.url).pathname;
// The editor's built web fonts when they are there, else the test fonts.
const BUILT = new URL('../../web/rhwp/fonts/', import.meta.url);
const fontDir = existsSync(new URL('NanumGothic-Regular.woff2', BUILT)) ? BUILT : webFontDir();
const dir = mkdtempSync(join(tmpdir(), 'orvel-bench-svgpdf-'));

async function editorPages() {
  const { openDocument } = await import('../../rhwp/engine/index.js');
  const ed = await openDocument(readFileSync(HWPX), 'mot.hwpx');
  const own = Array.from({ length: ed.pageCount }, (_, i) => ed.pageSvg(i));
  return Array.from({ length: PAGES }, (_, i) => own[i % own.length]);
}

async function compare(label, svgs, probe) {
  let t0 = performance.now();
  const { bytes: cold } = await svgPagesPdf(svgs, { fontDir, localFonts: null, title: 'bench' });
  const coldMs = performance.now() - t0;
  t0 = performance.now();
  const { bytes: warm } = await svgPagesPdf(svgs, { fontDir, localFonts: null, title: 'bench' });
  const warmMs = performance.now() - t0;
  const ours = join(dir, label.length + 'ours.pdf');
  writeFileSync(ours, warm);

  const browser = await launchBrowser();
  const theirs = join(dir, label.length + 'chromium.pdf');
  try {
    const page = await (await browser.newContext()).newPage();
    await page.setContent('<style>@page{size:794px 1123px;margin:0}body{margin:0}div{width:794px;height:1123px;page-break-after:always;overflow:hidden}</style>' +
      svgs.map((s) => '<div>' + s + '</div>').join(''));
    await page.evaluate(() => document.fonts.ready);
    writeFileSync(theirs, await page.pdf({ width: '794px', height: '1123px', printBackground: true }));
  } finally { await browser.close(); }

  const size = (f) => Number(execFileSync('stat', ['-c', '%s', f], { encoding: 'utf8' }));
  const searchable = (f) => execFileSync('pdftotext', [f, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ').includes(probe);
  console.log(`== ${label}: ${PAGES} pages`);
  console.log(`svgPagesPdf: ${coldMs.toFixed(0)} ms first run (web fonts decoded unless an earlier part did), ${warmMs.toFixed(0)} ms again, ${(cold.length / 1024).toFixed(0)} KiB`);
  console.log(`Chromium page.pdf: ${(size(theirs) / 1024).toFixed(0)} KiB; ours / Chromium = ${(size(ours) / size(theirs)).toFixed(2)}`);
  console.log(`searchable "${probe}": ours ${searchable(ours)}, Chromium ${searchable(theirs)}`);
}

try {
  await compare('word-processor-like pages', Array.from({ length: PAGES }, (_, i) => pageSvg(i)), '특히 전자 문서 전환 사업은');
  await compare('pages of a corpus HWPX from the editor', await editorPages(), '파리 올림픽');
} finally {
  rmSync(dir, { recursive: true, force: true });
}
