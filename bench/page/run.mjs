// Page benchmark: first page painted, renderer memory while scrolling a
// 2,000-page document at 150 %, thumbnails, zoom repaint and a 110 MB photo
// PDF, for Orvel's page and, side by side, pdf.js's own viewer component.
// Run on demand: node bench/page/run.mjs   (BENCH_PAGES=300 for a quick run)
import { readFileSync, readdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startStaticServer } from '../../tests/page/lib/harness.mjs';
import { textPdf, photoPdf, sizeMB } from './make-fixtures.mjs';
import { openTimed } from './open-timed.mjs';
import { zoomStep } from './zoom-step.mjs';

const here = (p) => fileURLToPath(new URL(p, import.meta.url));
const PAGES = Number(process.env.BENCH_PAGES || 2000);

const extra = new Map([
  ['/bench/viewer.html', here('./viewer.html')],
  ['/bench/pdf_viewer.js', here('../../node_modules/pdfjs-dist/web/pdf_viewer.js')],
  ['/bench/pdf_viewer.css', here('../../node_modules/pdfjs-dist/web/pdf_viewer.css')],
]);

// Renderer processes of one browser: descendants of the process that
// carries our marker flag.
function procs() {
  const out = [];
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const cmd = readFileSync(`/proc/${d}/cmdline`, 'utf8');
      const ppid = Number(readFileSync(`/proc/${d}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
      const rss = Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${d}/status`, 'utf8'))?.[1] || 0) * 1024;
      out.push({ pid: Number(d), ppid, cmd, rss });
    } catch { /* gone */ }
  }
  return out;
}
function rendererBytes(marker) {
  const all = procs();
  const root = all.find((p) => p.cmd.includes(marker) && !p.cmd.includes('--type='));
  if (!root) return 0;
  const kids = new Map();
  for (const p of all) { if (!kids.has(p.ppid)) kids.set(p.ppid, []); kids.get(p.ppid).push(p); }
  let sum = 0;
  const walk = (pid) => { for (const k of kids.get(pid) || []) { if (k.cmd.includes('--type=renderer')) sum += k.rss; walk(k.pid); } };
  walk(root.pid);
  return sum;
}

async function launch() {
  const marker = '--orvel-bench=' + Math.random().toString(36).slice(2);
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run', marker],
  });
  const page = await (await browser.newContext({ viewport: { width: 1280, height: 880 } })).newPage();
  return { browser, page, marker };
}

// Samples renderer memory every 100 ms while fn runs; returns the peak.
async function peakWhile(marker, fn) {
  let peak = rendererBytes(marker);
  const t = setInterval(() => { peak = Math.max(peak, rendererBytes(marker)); }, 100);
  try { await fn(); } finally { clearInterval(t); }
  return Math.max(peak, rendererBytes(marker));
}

const GB = (b) => (b / 1073741824).toFixed(2) + ' GB';
const ms = (v) => Math.round(v) + ' ms';

async function scrollAll(page, selector) {
  const steps = await page.evaluate((s) => { const e = document.querySelector(s); return Math.ceil(e.scrollHeight / e.clientHeight); }, selector);
  for (let k = 0; k <= steps; k++) {
    await page.evaluate(([s, kk]) => { const e = document.querySelector(s); e.scrollTop = kk * e.clientHeight; }, [selector, k]);
    await page.waitForTimeout(40);
  }
}

async function orvel(srv, files, jpegUrl) {
  const { browser, page, marker } = await launch();
  await page.addInitScript(() => { window.__orvelWantTest = true; });
  await page.goto(srv.origin + '/');
  await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
  const r = {};
  // From the bytes to the first frame that shows the new document's
  // current page (the load itself resolves once the whole stage is laid
  // out); for a long file that is its first page shown over the stage.
  const open = async (url, name) => (await openTimed(page, url, name)).shown;
  const first = await openTimed(page, files.text, 'text.pdf');
  r.firstPage = first.shown;
  r.firstInStage = first.painted;
  await page.evaluate(() => window.__orvelTest.zoom.setZoom(1.5));
  r.scrollPeak = await peakWhile(marker, () => scrollAll(page, '#stage'));
  // Zoom steps in the middle of the document (in, out, in, a moment apart):
  // until every page in view is sharp; the median is reported.
  await page.evaluate(() => { const s = document.getElementById('stage'); s.scrollTop = s.scrollHeight / 2; });
  r.zoomSteps = [];
  for (const dir of [1, -1, 1]) {
    await page.waitForTimeout(800);
    r.zoomSteps.push((await zoomStep(page, dir)).repainted);
  }
  r.zoomStep = [...r.zoomSteps].sort((a, b) => a - b)[1];
  r.thumbPeak = await peakWhile(marker, async () => {
    await scrollAll(page, '#thumbs');
    await page.waitForFunction(() => document.querySelectorAll('#thumbs .thumb-img').length > 0);
  });
  r.thumbImages = await page.evaluate(() => document.querySelectorAll('#thumbs .thumb-img').length);
  r.thumbCanvases = await page.evaluate(() => document.querySelectorAll('#thumbs canvas').length);
  r.photoFirst = await open(files.photo, 'photo.pdf');
  await browser.close();
  return r;
}

async function pdfjsViewer(srv, files) {
  const { browser, page, marker } = await launch();
  await page.goto(srv.origin + '/bench/viewer.html');
  const open = (url, scale) => page.evaluate(async ([u, s]) => {
    const bytes = new Uint8Array(await (await fetch(u)).arrayBuffer());
    return window.bench.open(bytes, s);
  }, [url, scale]);
  const r = {};
  r.firstPage = await open(files.text, 1.5);
  await page.waitForTimeout(300);
  r.scrollPeak = await peakWhile(marker, () => scrollAll(page, '#container'));
  await browser.close();
  const second = await launch();
  await second.page.goto(srv.origin + '/bench/viewer.html');
  r.photoFirst = await second.page.evaluate(async (u) => window.bench.open(new Uint8Array(await (await fetch(u)).arrayBuffer())), files.photo);
  await second.browser.close();
  return r;
}

async function jpegs(srv) {
  const { browser, page } = await launch();
  await page.goto(srv.origin + '/bench/viewer.html');
  const list = await page.evaluate(async () => {
    const out = [];
    for (let k = 0; k < 4; k++) {
      const c = document.createElement('canvas');
      c.width = 1240; c.height = 1754; // A4 at 150 dpi
      const g = c.getContext('2d');
      const img = g.createImageData(c.width, c.height);
      let s = 1234 + k;
      for (let i = 0; i < img.data.length; i += 4) {
        s = (s * 1103515245 + 12345) & 0x7fffffff;
        const v = (s >> 16) & 255;
        img.data[i] = v; img.data[i + 1] = (v * 3 + i) & 255; img.data[i + 2] = 255 - v; img.data[i + 3] = 255;
      }
      g.putImageData(img, 0, 0);
      const blob = await new Promise((ok) => c.toBlob(ok, 'image/jpeg', 0.33));
      out.push([...new Uint8Array(await blob.arrayBuffer())]);
    }
    return out;
  });
  await browser.close();
  return list.map((a) => Uint8Array.from(a));
}

const srv = await startStaticServer(undefined, extra);
try {
  const text = await textPdf(PAGES);
  const photo = await photoPdf(await jpegs(srv));
  extra.set('/bench/text.pdf', text);
  extra.set('/bench/photo.pdf', photo);
  const files = { text: '/bench/text.pdf', photo: '/bench/photo.pdf' };
  console.log(`documents: ${PAGES}-page text PDF (${sizeMB(text).toFixed(1)} MB), 200-page photo PDF (${sizeMB(photo).toFixed(0)} MB)`);
  const o = await orvel(srv, files);
  const v = await pdfjsViewer(srv, files);
  console.log('                                   Orvel      pdf.js viewer');
  console.log(`first page painted after the bytes ${ms(o.firstPage).padEnd(10)} ${ms(v.firstPage)}   (goal ≤ 500 ms, not slower than pdf.js)`);
  console.log(`  … painted in the stage itself    ${ms(o.firstInStage)}`);
  console.log(`renderer peak, all pages at 150 %  ${GB(o.scrollPeak).padEnd(10)} ${GB(v.scrollPeak)}   (goal ≤ 1 GB)`);
  console.log(`photo PDF, first page painted      ${ms(o.photoFirst).padEnd(10)} ${ms(v.photoFirst)}   (goal ≤ 1000 ms)`);
  console.log(`zoom step, pages in view repainted ${ms(o.zoomStep)}   (goal ≤ 200 ms; median of ${o.zoomSteps.map(ms).join(", ")})`);
  console.log(`thumbnails: ${o.thumbImages} images, ${o.thumbCanvases} canvases; renderer peak scrolling the rail ${GB(o.thumbPeak)}`);
} finally {
  await srv.close();
}
