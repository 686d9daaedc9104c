// Page benchmark, Orvel's page side by side with pdf.js: first page
// painted, zoom repaint and a 110 MB photo PDF; renderer memory while
// scrolling every page at 150 % of two long text files (pdf-lib's
// Helvetica, and embedded TrueType subsets), beside pdf.js's own viewer
// component; and all thumbnails of the long Helvetica file in a fresh
// renderer, beside a plain pdf.js thumbnail loop in a fresh renderer of the
// same engine. BENCH_ENGINE picks where Orvel's page runs: "chromium"
// (Debian's headless Chromium, with pdf.js's viewer beside it), "shell"
// (the real build/orvel, or ORVEL_BIN, under Xvfb over DevTools) or "both"
// (the default: the engines in columns side by side). Memory is always the
// resident set of the renderer process that hosts the page (page-renderer.mjs).
// Run on demand: node bench/page/run.mjs   (BENCH_PAGES=300 for a quick run,
// BENCH_ONLY=stage or thumbs for one part)
import { readFileSync, readdirSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startStaticServer } from '../../tests/page/lib/harness.mjs';
import { textPdf, trueTypePdf, photoPdf, sizeMB } from './make-fixtures.mjs';
import { openTimed } from './open-timed.mjs';
import { zoomStep } from './zoom-step.mjs';
import { orvelThumbs, pdfjsLoop } from './thumbs.mjs';
import { pageMemory } from './page-renderer.mjs';
import { startOrvel } from '../../tests/e2e/lib/orvel.mjs';

const here = (p) => fileURLToPath(new URL(p, import.meta.url));
const PAGES = Number(process.env.BENCH_PAGES || 2000);
const ENGINE = process.env.BENCH_ENGINE || 'both';
const PART = 16 * 1024 * 1024;
if (!['chromium', 'shell', 'both'].includes(ENGINE)) throw new Error('BENCH_ENGINE: chromium, shell or both');
// BENCH_ONLY=stage (first page, zoom, photo and the long scrolls) or
// thumbs (the thumbnails and the pdf.js loop) runs one part, to repeat a
// figure that came out noisy.
const ONLY = process.env.BENCH_ONLY || '';
if (!['', 'stage', 'thumbs'].includes(ONLY)) throw new Error('BENCH_ONLY: stage or thumbs');
const STAGE = ONLY !== 'thumbs';
const THUMBS = ONLY !== 'stage';

const extra = new Map([
  ['/bench/viewer.html', here('./viewer.html')],
  ['/bench/pdf_viewer.js', here('../../node_modules/pdfjs-dist/web/pdf_viewer.js')],
  ['/bench/pdf_viewer.css', here('../../node_modules/pdfjs-dist/web/pdf_viewer.css')],
]);

// The browser process Playwright started: the one carrying our marker flag
// that is not itself a child process (those say --type=…).
function markedRoot(marker) {
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const cmd = readFileSync(`/proc/${d}/cmdline`, 'utf8');
      if (cmd.includes(marker) && !cmd.includes('--type=')) return Number(d);
    } catch { /* gone */ }
  }
  throw new Error('the benchmark browser is not running');
}

// A new headless Chromium: every launch is a fresh renderer.
async function launch() {
  const marker = '--orvel-bench=' + Math.random().toString(36).slice(2);
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run', marker],
  });
  const page = await (await browser.newContext({ viewport: { width: 1280, height: 880 } })).newPage();
  return { browser, page, root: markedRoot(marker) };
}

// Samples `bytes()` every 100 ms while fn runs; answers the peak.
async function peakWhile(bytes, fn) {
  let peak = bytes();
  let failed = null;
  const t = setInterval(() => { try { peak = Math.max(peak, bytes()); } catch (e) { failed = e; } }, 100);
  try { await fn(); } finally { clearInterval(t); }
  if (failed) throw failed;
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
  const url = (name) => evaluate(async ([u, part]) => {
    const parts = [];
    for (let k = 0; k < 1000; k++) {
      const b = await (await fetch(`${u}?part=${k}`, { cache: 'no-store' })).arrayBuffer();
      parts.push(b);
      if (b.byteLength < part) break;
    }
    return URL.createObjectURL(new Blob(parts));
  }, ['/__bench/' + name, PART]);
  const memory = await pageMemory(o.app.proc.pid);
  return { page, memory, close: () => o.close(), url };
}

async function launchChromium(srv) {
  const { browser, page, root } = await launch();
  await page.addInitScript(() => { window.__orvelWantTest = true; });
  await page.goto(srv.origin + '/');
  await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
  const memory = await pageMemory(root);
  return { page, memory, close: () => browser.close(), url: async (name) => '/bench/' + name };
}

// Progress on stderr, so a long run shows where it is.
const T0 = Date.now();
const step = (what) => process.stderr.write(`[${Math.round((Date.now() - T0) / 1000)} s] ${what}\n`);

async function fresh(srv, engine) {
  const s = await (engine === 'shell' ? launchShell(srv) : launchChromium(srv));
  step(`  page renderer: pid ${s.memory.pid}, ${s.memory.workers()} DedicatedWorker thread(s)`);
  return s;
}

const GB = (b) => (b / 1073741824).toFixed(2) + ' GB';
const MB = (b) => (b / 1048576).toFixed(3) + ' MB';
const ms = (v) => Math.round(v) + ' ms';

async function scrollAll(page, selector) {
  const steps = await page.evaluate((s) => { const e = document.querySelector(s); return Math.ceil(e.scrollHeight / e.clientHeight); }, selector);
  for (let k = 0; k <= steps; k++) {
    await page.evaluate(([s, kk]) => { const e = document.querySelector(s); e.scrollTop = kk * e.clientHeight; }, [selector, k]);
    await page.waitForTimeout(40);
  }
}

// Every page visited at 150 %, a step of one view height each 40 ms:
// `peak` of the renderer while it runs and `growth`, what the renderer
// holds a second after the last step beyond what it held before the
// first, per page.
async function scrollMeasure(page, memory, selector) {
  await page.waitForTimeout(1000);
  const before = memory();
  const peak = await peakWhile(memory, () => scrollAll(page, selector));
  await page.waitForTimeout(1000);
  return { peak, growth: (memory() - before) / PAGES };
}

// Orvel's stage on one long file at 150 % in a fresh renderer; on the
// Helvetica file (`more`) also the first page, the zoom steps and then the
// photo PDF's first page.
async function orvelStage(srv, engine, name, more) {
  step(`Orvel, ${engine}: ${name} at 150 %`);
  const { page, memory, close, url } = await fresh(srv, engine);
  const r = {};
  try {
    r.stageSize = await page.evaluate(() => { const e = document.getElementById('stage'); return `${e.clientWidth}×${e.clientHeight}`; });
    // From the bytes to the first frame that shows the new document's
    // current page (the load itself resolves once the whole stage is laid
    // out); for a long file that is its first page shown over the stage.
    const first = await openTimed(page, await url(name), name);
    r.firstPage = first.shown;
    r.firstInStage = first.painted;
    await page.evaluate(() => window.__orvelTest.zoom.setZoom(1.5));
    Object.assign(r, await scrollMeasure(page, memory, '#stage'));
    if (!more) return r;
    step(`Orvel, ${engine}: zoom steps, then the photo PDF`);
    // Zoom steps in the middle of the document (in, out, in, a moment
    // apart): until every page in view is sharp; the median is reported.
    await page.evaluate(() => { const s = document.getElementById('stage'); s.scrollTop = s.scrollHeight / 2; });
    r.zoomSteps = [];
    for (const dir of [1, -1, 1]) {
      await page.waitForTimeout(800);
      r.zoomSteps.push((await zoomStep(page, dir)).repainted);
    }
    r.zoomStep = [...r.zoomSteps].sort((a, b) => a - b)[1];
    r.photoFirst = (await openTimed(page, await url('photo.pdf'), 'photo.pdf')).shown;
    return r;
  } finally {
    await close();
  }
}

// Orvel's thumbnails of the Helvetica file, and the pdf.js loop on the same
// file, each in a fresh renderer of the engine: times and the renderer's
// peak. The loop runs in Orvel's page too (the shell's page may load only
// its own origin), on the pdf.js the page loaded; nothing is open there.
async function thumbnails(srv, engine) {
  const r = {};
  step(`Orvel, ${engine}: thumbnails`);
  {
    const { page, memory, close, url } = await fresh(srv, engine);
    try {
      const u = await url('text.pdf');
      r.thumbPeak = await peakWhile(memory, async () => { r.thumbs = await orvelThumbs(page, u, 'text.pdf'); });
    } finally { await close(); }
  }
  step(`pdf.js loop, ${engine}`);
  {
    const { page, memory, close, url } = await fresh(srv, engine);
    try {
      const u = await url('text.pdf');
      await page.waitForFunction(() => !!window.pdfjsLib);
      r.loopPeak = await peakWhile(memory, async () => { r.loop = await pdfjsLoop(page, u); });
      // The loop's own worker beside the page's, in the same process.
      step(`  after the loop: ${memory.workers()} DedicatedWorker thread(s) in pid ${memory.pid}`);
    } finally { await close(); }
  }
  return r;
}

async function orvel(srv, engine) {
  const r = {};
  if (STAGE) {
    const helv = await orvelStage(srv, engine, 'text.pdf', true);
    Object.assign(r, helv, { helv, tt: await orvelStage(srv, engine, 'truetype.pdf', false) });
  }
  if (THUMBS) Object.assign(r, await thumbnails(srv, engine));
  return r;
}

// pdf.js's viewer on one long file at 150 % in a fresh renderer; its
// renderer is known once the first file started pdf.js's worker.
async function viewerScroll(srv, file) {
  step(`pdf.js viewer: ${file} at 150 %`);
  const { browser, page, root } = await launch();
  try {
    await page.goto(srv.origin + '/bench/viewer.html');
    const firstPage = await page.evaluate(async ([u, s]) => {
      const bytes = new Uint8Array(await (await fetch(u)).arrayBuffer());
      return window.bench.open(bytes, s);
    }, [file, 1.5]);
    const memory = await pageMemory(root);
    step(`  page renderer: pid ${memory.pid}, ${memory.workers()} DedicatedWorker thread(s)`);
    return { firstPage, ...await scrollMeasure(page, memory, '#container') };
  } finally {
    await browser.close();
  }
}

async function pdfjsViewer(srv, files) {
  const helv = await viewerScroll(srv, files.text);
  const tt = await viewerScroll(srv, files.truetype);
  const second = await launch();
  await second.page.goto(srv.origin + '/bench/viewer.html');
  const photoFirst = await second.page.evaluate(async (u) => window.bench.open(new Uint8Array(await (await fetch(u)).arrayBuffer())), files.photo);
  await second.browser.close();
  return { firstPage: helv.firstPage, helv, tt, photoFirst, viewer: true };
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
  const started = Date.now();
  const text = await textPdf(PAGES);
  const truetype = await trueTypePdf(PAGES);
  const photo = await photoPdf(await jpegs(srv));
  extra.set('/bench/text.pdf', text);
  extra.set('/bench/truetype.pdf', truetype);
  extra.set('/bench/photo.pdf', photo);
  const files = { text: '/bench/text.pdf', truetype: '/bench/truetype.pdf', photo: '/bench/photo.pdf' };
  console.log(`documents: ${PAGES}-page text PDFs, pdf-lib Helvetica (${sizeMB(text).toFixed(1)} MB) and embedded TrueType subsets `
    + `(${sizeMB(truetype).toFixed(1)} MB); 200-page photo PDF (${sizeMB(photo).toFixed(0)} MB)`);
  // Columns: Orvel in each engine asked for, then pdf.js's viewer (in
  // Debian's Chromium only: the shell's page cannot load other pages).
  const cols = [];
  if (ENGINE !== 'shell') cols.push(['Orvel, Chromium 156', await orvel(srv, 'chromium')]);
  if (ENGINE !== 'chromium') cols.push(['Orvel, shell (Chromium 102)', await orvel(srv, 'shell')]);
  const v = ENGINE !== 'shell' && STAGE ? await pdfjsViewer(srv, files) : null;
  if (v) cols.push(['pdf.js viewer, Chromium 156', v]);
  const W = 34;
  const row = (label, f, goal = '') => console.log(label.padEnd(44) + cols.map(([, c]) => {
    const x = f(c);
    return (x === undefined || x === null ? '–' : x).padEnd(W);
  }).join('') + goal);
  // "value (≤ goal ok|over)" for goals that depend on the column's own
  // anchor.
  const against = (value, text, limit) => `${text} (≤ ${limit.text} ${value <= limit.v ? 'ok' : 'over'})`;
  const orvelOnly = (f) => (c) => (c.viewer ? undefined : f(c));
  console.log('memory: resident set of the renderer process hosting the page (its workers, pdf.js\'s among them, included)');
  console.log(''.padEnd(44) + cols.map(([n]) => n.padEnd(W)).join(''));
  if (STAGE) {
    row('stage size', (c) => c.stageSize);
    row('first page painted after the bytes', (c) => ms(c.firstPage), '(goal ≤ 500 ms, not slower than pdf.js)');
    row('  … painted in the stage itself', (c) => c.firstInStage === undefined ? undefined : ms(c.firstInStage));
    row('photo PDF, first page painted', (c) => ms(c.photoFirst), '(goal ≤ 1000 ms)');
    row('zoom step, pages in view repainted', (c) => c.zoomStep === undefined ? undefined : `${ms(c.zoomStep)} (${c.zoomSteps.map((z) => Math.round(z)).join('/')})`, '(goal ≤ 200 ms; median of three)');
    for (const [key, title] of [['helv', 'Helvetica'], ['tt', 'TrueType']]) {
      const peakGoal = v ? Math.min(0.9 * v[key].peak, 0.8 * 1073741824) : 0.8 * 1073741824;
      const peakText = GB(peakGoal);
      console.log(`all ${PAGES} pages scrolled at 150 %, ${title} file`);
      row('  renderer peak', (c) => (c.viewer ? GB(c[key].peak) : against(c[key].peak, GB(c[key].peak), { v: peakGoal, text: peakText })),
        v ? '(goal ≤ 0.9 × pdf.js viewer and ≤ 0.8 GB)' : '(goal ≤ 0.8 GB; ≤ 0.9 × pdf.js viewer: Chromium only)');
      row('  growth per visited page', (c) => (c.viewer ? MB(c[key].growth) : against(c[key].growth, MB(c[key].growth), { v: 0.1 * 1048576, text: '0.1 MB' })),
        '(after the scroll minus before, over the pages)');
    }
  }
  if (THUMBS) {
    console.log(`all ${PAGES} thumbnails of the Helvetica file, fresh renderer`);
    row('  pdf.js loop (0.2, <img>, cleanup) ms/pg', orvelOnly((c) => `${(c.loop.total / c.loop.pages).toFixed(1)} ms (${ms(c.loop.total)} in all)`), '(one page in flight)');
    row('  pdf.js loop, renderer peak', orvelOnly((c) => GB(c.loopPeak)));
    row('  Orvel: images/canvases made', orvelOnly((c) => `${c.thumbs.made}/${c.thumbs.canvases} of ${c.thumbs.want}`));
    row('  Orvel: all made, after the bytes', orvelOnly((c) => against(c.thumbs.total, ms(c.thumbs.total), { v: 25000 * PAGES / 2000, text: ms(25000 * PAGES / 2000) })),
      '(goal ≤ 25 s for 2,000 pages, in proportion here)');
    row('    rail scrolled through, load resolved', orvelOnly((c) => `${ms(c.thumbs.scrolled)}, ${ms(c.thumbs.opened)}`));
    row('  Orvel: ms per page', orvelOnly((c) => {
      const per = c.thumbs.total / c.thumbs.want;
      const goal = 0.8 * c.loop.total / c.loop.pages;
      return against(per, per.toFixed(1) + ' ms', { v: goal, text: goal.toFixed(1) + ' ms' });
    }), '(goal ≤ 0.8 × the loop in the same engine)');
    row('  Orvel: renderer peak', orvelOnly((c) => against(c.thumbPeak, GB(c.thumbPeak), { v: 0.8 * c.loopPeak, text: GB(0.8 * c.loopPeak) })),
      '(goal ≤ 0.8 × the loop\'s peak)');
  }
  console.log(`(run took ${Math.round((Date.now() - started) / 1000)} s)`);
} finally {
  await srv.close();
}
