// Page benchmark: first page painted, renderer memory while scrolling a
// 2,000-page document at 150 %, thumbnails, zoom repaint and a 110 MB photo
// PDF, for Orvel's page and, side by side, pdf.js's own viewer component.
// BENCH_ENGINE picks where Orvel's page runs: "chromium" (Debian's headless
// Chromium, with pdf.js's viewer beside it), "shell" (the real build/orvel,
// or ORVEL_BIN, under Xvfb over DevTools, its renderer's memory read from
// /proc) or "both" (the default: the two engines in columns side by side).
// Run on demand: node bench/page/run.mjs   (BENCH_PAGES=300 for a quick run)
import { readFileSync, readdirSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startStaticServer } from '../../tests/page/lib/harness.mjs';
import { textPdf, photoPdf, sizeMB } from './make-fixtures.mjs';
import { openTimed } from './open-timed.mjs';
import { zoomStep } from './zoom-step.mjs';
import { startOrvel } from '../../tests/e2e/lib/orvel.mjs';
import { rendererRss } from '../../tests/e2e/lib/renderers.mjs';

const here = (p) => fileURLToPath(new URL(p, import.meta.url));
const PAGES = Number(process.env.BENCH_PAGES || 2000);
const ENGINE = process.env.BENCH_ENGINE || 'both';
const PART = 16 * 1024 * 1024;
if (!['chromium', 'shell', 'both'].includes(ENGINE)) throw new Error('BENCH_ENGINE: chromium, shell or both');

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

// Samples renderer memory (`bytes()`) every 100 ms while fn runs; returns
// the peak.
async function peakWhile(bytes, fn) {
  let peak = bytes();
  const t = setInterval(() => { peak = Math.max(peak, bytes()); }, 100);
  try { await fn(); } finally { clearInterval(t); }
  return Math.max(peak, bytes());
}

// Orvel's page in the real shell, driven over DevTools with the calls the
// measurements make of a Playwright page. The page may fetch only from its
// own origin, so the bench's files are answered by DevTools itself at
// /__bench/…?part=k on that origin, 16 MiB a part (one DevTools message
// cannot carry the photo file whole); the page joins them into a blob: URL
// before anything is timed.
async function launchShell(srv) {
  const o = await startOrvel();
  const { client } = o.page;
  await client.Page.enable();
  await client.Page.addScriptToEvaluateOnNewDocument({ source: 'window.__orvelWantTest = true;' });
  await client.Fetch.enable({ patterns: [{ urlPattern: '*/__bench/*', requestStage: 'Request' }] });
  const whole = new Map();
  client.Fetch.requestPaused(async ({ requestId, request }) => {
    try {
      const u = new URL(request.url);
      const path = '/bench/' + u.pathname.slice('/__bench/'.length);
      if (!whole.has(path)) whole.set(path, Buffer.from(await (await fetch(srv.origin + path)).arrayBuffer()));
      const k = Number(u.searchParams.get('part') || 0);
      const body = whole.get(path).subarray(k * PART, (k + 1) * PART).toString('base64');
      await client.Fetch.fulfillRequest({ requestId, responseCode: 200,
        responseHeaders: [{ name: 'content-type', value: 'application/octet-stream' }], body });
    } catch (e) {
      console.error('bench file not served:', e.message);
      await client.Fetch.failRequest({ requestId, errorReason: 'Failed' }).catch(() => {});
    }
  });
  await client.Page.reload();
  const evaluate = (fn, arg) => o.page.evaluate(fn, arg);
  const until = async (cond, what, timeout = 60000) => {
    const end = Date.now() + timeout;
    for (;;) {
      try { if (await o.page.evaluate(cond)) return; } catch { /* reloading */ }
      if (Date.now() > end) throw new Error('timed out waiting for ' + what);
      await sleep(50);
    }
  };
  await until(() => document.documentElement.dataset.ready === '1' && !!window.__orvelTest, 'the page with its test hooks');
  const page = {
    evaluate,
    waitForTimeout: (ms) => sleep(ms),
    waitForFunction: (cond, arg, { timeout = 60000 } = {}) => until(cond, 'a condition', timeout),
  };
  const pid = o.app.proc.pid;
  const url = (name) => evaluate(async ([u, part]) => {
    const parts = [];
    for (let k = 0; k < 1000; k++) {
      const b = await (await fetch(`${u}?part=${k}`, { cache: 'no-store' })).arrayBuffer();
      parts.push(b);
      if (b.byteLength < part) break;
    }
    return URL.createObjectURL(new Blob(parts));
  }, ['/__bench/' + name, PART]);
  return { page, memory: () => rendererRss(pid), close: () => o.close(), url };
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

async function launchChromium(srv) {
  const { browser, page, marker } = await launch();
  await page.addInitScript(() => { window.__orvelWantTest = true; });
  await page.goto(srv.origin + '/');
  await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
  return { page, memory: () => rendererBytes(marker), close: () => browser.close(), url: async (name) => '/bench/' + name };
}

async function orvel(srv, engine) {
  const { page, memory, close, url } = await (engine === 'shell' ? launchShell(srv) : launchChromium(srv));
  const files = { text: await url('text.pdf'), photo: await url('photo.pdf') };
  const r = {};
  r.stageSize = await page.evaluate(() => { const e = document.getElementById('stage'); return `${e.clientWidth}×${e.clientHeight}`; });
  // From the bytes to the first frame that shows the new document's
  // current page (the load itself resolves once the whole stage is laid
  // out); for a long file that is its first page shown over the stage.
  const open = async (url, name) => (await openTimed(page, url, name)).shown;
  const first = await openTimed(page, files.text, 'text.pdf');
  r.firstPage = first.shown;
  r.firstInStage = first.painted;
  await page.evaluate(() => window.__orvelTest.zoom.setZoom(1.5));
  r.scrollPeak = await peakWhile(memory, () => scrollAll(page, '#stage'));
  // Zoom steps in the middle of the document (in, out, in, a moment apart):
  // until every page in view is sharp; the median is reported.
  await page.evaluate(() => { const s = document.getElementById('stage'); s.scrollTop = s.scrollHeight / 2; });
  r.zoomSteps = [];
  for (const dir of [1, -1, 1]) {
    await page.waitForTimeout(800);
    r.zoomSteps.push((await zoomStep(page, dir)).repainted);
  }
  r.zoomStep = [...r.zoomSteps].sort((a, b) => a - b)[1];
  // The rail scrolled through, then sampled until every page has its
  // thumbnail image (or ten minutes passed; the count made is reported).
  const t0 = Date.now();
  r.thumbPeak = await peakWhile(memory, async () => {
    await scrollAll(page, '#thumbs');
    await page.waitForFunction(() => document.querySelectorAll('#thumbs .thumb-img').length >= window.__orvelTest.state.numPages,
      undefined, { timeout: 600000 }).catch(() => {});
  });
  r.thumbTime = Date.now() - t0;
  r.thumbImages = await page.evaluate(() => document.querySelectorAll('#thumbs .thumb-img').length);
  r.thumbCanvases = await page.evaluate(() => document.querySelectorAll('#thumbs canvas').length);
  r.photoFirst = await open(files.photo, 'photo.pdf');
  await close();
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
  r.scrollPeak = await peakWhile(() => rendererBytes(marker), () => scrollAll(page, '#container'));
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
  // Columns: Orvel in each engine asked for, then pdf.js's viewer (in
  // Debian's Chromium only: the shell's page cannot load other pages).
  const cols = [];
  if (ENGINE !== 'shell') cols.push(['Orvel, Chromium 156', await orvel(srv, 'chromium')]);
  if (ENGINE !== 'chromium') cols.push(['Orvel, shell', await orvel(srv, 'shell')]);
  const v = ENGINE !== 'shell' ? await pdfjsViewer(srv, files) : null;
  if (v) cols.push(['pdf.js viewer, Chromium 156', v]);
  const W = 28;
  const row = (label, f, goal = '') => console.log(label.padEnd(36) + cols.map(([, c]) => {
    const x = f(c);
    return (x === undefined || x === null ? '–' : x).padEnd(W);
  }).join('') + goal);
  console.log(''.padEnd(36) + cols.map(([n]) => n.padEnd(W)).join(''));
  row('stage size', (c) => c.stageSize);
  row('first page painted after the bytes', (c) => ms(c.firstPage), '(goal ≤ 500 ms, not slower than pdf.js)');
  row('  … painted in the stage itself', (c) => c.firstInStage === undefined ? undefined : ms(c.firstInStage));
  row('renderer peak, all pages at 150 %', (c) => GB(c.scrollPeak), '(goal ≤ 1 GB)');
  row('photo PDF, first page painted', (c) => ms(c.photoFirst), '(goal ≤ 1000 ms)');
  row('zoom step, pages in view repainted', (c) => c.zoomStep === undefined ? undefined : `${ms(c.zoomStep)} (${c.zoomSteps.map((z) => Math.round(z)).join('/')})`, '(goal ≤ 200 ms; median of three)');
  row('thumbnails made (images/canvases)', (c) => c.thumbImages === undefined ? undefined : `${c.thumbImages}/${c.thumbCanvases} of ${PAGES}`);
  row('  renderer peak until all are made', (c) => c.thumbPeak === undefined ? undefined : GB(c.thumbPeak));
  row('  time from the rail scroll to all', (c) => c.thumbTime === undefined ? undefined : ms(c.thumbTime));
} finally {
  await srv.close();
}
