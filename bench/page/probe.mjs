// Quick probe of the page stage, without the long memory scroll: first page
// painted, zoom steps in the middle of the document, the photo PDF's first
// page. node bench/page/probe.mjs [web root]   (BENCH_PAGES as in run.mjs)
// A second web root (a copy of web/ with older stage files) gives a
// before/after on the same loaded machine: run both, alternating.
import { chromium } from 'playwright-core';
import { startStaticServer } from '../../tests/page/lib/harness.mjs';
import { textPdf, DIR } from './make-fixtures.mjs';
import { openTimed } from './open-timed.mjs';
import { zoomStep } from './zoom-step.mjs';
import { join } from 'node:path';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const PAGES = Number(process.env.BENCH_PAGES || 2000);
const ROOT = process.argv[2];
const here = (p) => fileURLToPath(new URL(p, import.meta.url));
const extra = new Map([
  ['/bench/viewer.html', here('./viewer.html')],
  ['/bench/pdf_viewer.js', here('../../node_modules/pdfjs-dist/web/pdf_viewer.js')],
  ['/bench/pdf_viewer.css', here('../../node_modules/pdfjs-dist/web/pdf_viewer.css')],
]);
const srv = await startStaticServer(ROOT, extra);
extra.set('/bench/text.pdf', await textPdf(PAGES));
const photo = join(DIR, 'photo-200.pdf');
if (existsSync(photo)) extra.set('/bench/photo.pdf', photo);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run'] });
const context = await browser.newContext({ viewport: { width: 1280, height: 880 } });
const page = await context.newPage();
page.on('pageerror', (e) => console.log('  [error]', e.message));
await page.addInitScript(() => { window.__orvelWantTest = true; });
await page.goto(srv.origin + '/');
await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
await page.waitForTimeout(500);
// [first page on screen, painted in the stage, load resolved] in ms after
// the bytes are there.
const open = async (url) => {
  const { shown, painted, resolved } = await openTimed(page, url);
  return [Math.round(shown), Math.round(painted), Math.round(resolved)];
};
// pdf.js's own viewer component, in a tab of the same browser, at Orvel's
// starting zoom: ms from the bytes to its first page rendered.
// Its own context: a renderer process of its own.
const viewer = await (await browser.newContext({ viewport: { width: 1280, height: 880 } })).newPage();
await viewer.goto(srv.origin + '/bench/viewer.html');
const viewerOpen = async (url) => {
  await viewer.reload();
  return Math.round(await viewer.evaluate(async (u) => window.bench.open(new Uint8Array(await (await fetch(u)).arrayBuffer()), 1.1), url));
};
const RUNS = Number(process.env.BENCH_RUNS || 3);
for (let k = 0; k < RUNS; k++) {
  const o = await open('/bench/text.pdf');
  console.log('first page (on screen, in the stage, load resolved)', o, 'pdf.js viewer', await viewerOpen('/bench/text.pdf'));
}
await page.waitForTimeout(1500);
await page.evaluate(() => window.__orvelTest.zoom.setZoom(1.5));
await page.evaluate(() => { const s = document.getElementById('stage'); s.scrollTop = s.scrollHeight / 2; });
await page.waitForTimeout(1500);
for (let k = 0; k < 4; k++) {
  const r = await zoomStep(page, k % 2 ? -1 : 1);
  console.log('zoom step (step, repainted)', [Math.round(r.step), Math.round(r.repainted)]);
  await page.waitForTimeout(800);
}
const lay = await page.evaluate(() => {
  const t = window.__orvelTest;
  const t0 = performance.now();
  t.pages.layoutAll(false);
  document.body.offsetHeight;
  const t1 = performance.now();
  t.pages.rerenderVisible();
  const t2 = performance.now();
  return [Math.round(t1 - t0), Math.round(t2 - t1), document.getElementsByTagName('*').length];
});
console.log('layoutAll+layout, rerenderVisible sync, elements', lay);
if (extra.has('/bench/photo.pdf')) {
  for (let k = 0; k < RUNS; k++) {
        const o = await open('/bench/photo.pdf');
      console.log('photo first page (painted, load resolved)', o, 'pdf.js viewer', await viewerOpen('/bench/photo.pdf'));
  }
}
await browser.close();
await srv.close();
