// Annotation benchmark: saving a 500-page PDF with 1,000 records (a third
// of them Korean text) as comments and flattened, the size each embedded
// hollow NanumGothic face adds, and a pen stroke at 200 % on a 2,000-page
// document (frames during the stroke).
// Run on demand: node bench/annot/run.mjs   (BENCH_PAGES=300 for a quick run,
// BENCH_PARTS=save,faces,pen to choose)
import { readFileSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { startStaticServer } from '../../tests/page/lib/harness.mjs';
import { textPdf } from '../page/make-fixtures.mjs';
import { bakeRecords } from '../../web/orvel/pdf/bake.js';

const PEN_PAGES = Number(process.env.BENCH_PAGES || 2000);
const HANGUL = '가나다라마바사아자차카타파하각난닫랄맘밥삿앙잦찻캌탙팦핳글주석메모검토확인수정완료문서페이지';

function records(pages, count) {
  const annos = new Map();
  let id = 0;
  for (let k = 0; k < count; k++) {
    const i = k % pages;
    const y = 60 + (Math.floor(k / pages) % 12) * 60;
    let r;
    switch (k % 6) {
      case 0: case 3: {
        let text = '';
        for (let c = 0; c < 14; c++) text += HANGUL[(k * 7 + c * 3) % HANGUL.length];
        r = { type: 'text', x: 300, y, size: 12, color: '#171a21', text: text + ' ' + k };
        break;
      }
      case 1: r = { type: 'highlight', rects: [{ x: 64, y: y, w: 200, h: 13 }, { x: 64, y: y + 16, w: 150, h: 13 }], color: '#ffe14d', alpha: 0.4 }; break;
      case 2: r = { type: 'stroke', pts: Array.from({ length: 40 }, (_, n) => ({ x: 64 + n * 5, y: y + 10 * Math.sin(n / 3) })), color: '#2b50e0', width: 3 }; break;
      case 4: r = { type: 'shape', kind: ['rect', 'ellipse', 'line', 'arrow'][k % 4], x1: 64, y1: y, x2: 200, y2: y + 40, color: '#c5362b', width: 2 }; break;
      default: r = { type: 'note', x: 500, y, color: '#ffd84d', text: 'note ' + k };
    }
    r.id = ++id;
    annos.set(i, (annos.get(i) || []).concat([r]));
  }
  return annos;
}

async function timed(fn) {
  const t0 = performance.now();
  const out = await fn();
  return { ms: performance.now() - t0, out };
}

async function saving() {
  const bytes = new Uint8Array(readFileSync(await textPdf(500)));
  const annos = records(500, 1000);
  const cold = await timed(() => bakeRecords(bytes, annos, { flatten: false }));
  console.log(`save 500 pages, 1000 records, first run (fonts load): ${cold.ms.toFixed(0)} ms`);
  for (const flatten of [false, true]) {
    const runs = [];
    let size = 0;
    for (let n = 0; n < 3; n++) { const r = await timed(() => bakeRecords(bytes, annos, { flatten })); runs.push(r.ms); size = r.out.length; }
    runs.sort((a, b) => a - b);
    console.log(`save 500 pages, 1000 records ${flatten ? 'flattened' : 'as comments'}: median ${runs[1].toFixed(0)} ms (min ${runs[0].toFixed(0)}), ${(bytes.length / 1e6).toFixed(2)} MB → ${(size / 1e6).toFixed(2)} MB  [target ≤ 3000 ms]`);
  }
}

async function faces() {
  const bytes = new Uint8Array(readFileSync(await textPdf(500)));
  const latin = await bakeRecords(bytes, { 0: [{ id: 1, type: 'text', x: 50, y: 50, size: 12, color: '#000000', text: 'plain' }] }, { flatten: false });
  const texts = records(500, 1000);
  const reg = await bakeRecords(bytes, texts, { flatten: false });
  const withStamps = new Map(texts);
  withStamps.set(0, (withStamps.get(0) || []).concat([{ id: 9e6, type: 'stamp', x: 50, y: 600, w: 200, h: 44, label: '검토 완료 ' + HANGUL, color: '#c5362b' }]));
  const both = await bakeRecords(bytes, withStamps, { flatten: false });
  // Regular face: the Korean file against the same records with Latin text;
  // bold face: the same again with one Korean stamp.
  const latinTexts = new Map([...texts].map(([i, l]) => [i, l.map((r) => (r.type === 'text' ? { ...r, text: 'plain text ' + r.id } : r))]));
  const plain = await bakeRecords(bytes, latinTexts, { flatten: false });
  console.log(`regular face (${[...texts.values()].flat().filter((r) => r.type === 'text').length} Korean texts): +${((reg.length - plain.length) / 1024).toFixed(0)} KB  [target ≤ 300 KB]`);
  console.log(`bold face (one Korean stamp): +${((both.length - reg.length) / 1024).toFixed(0)} KB  [target ≤ 300 KB]`);
  console.log(`one Latin text box (Helvetica, not embedded): +${((latin.length - bytes.length) / 1024).toFixed(1)} KB`);
}

async function pen() {
  const file = await textPdf(PEN_PAGES);
  const srv = await startStaticServer(undefined, new Map([['/__bench/doc.pdf', file]]));
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
  try {
    const ctx = await browser.newContext({ viewport: { width: 1280, height: 880 } });
    await ctx.addInitScript(() => { window.__orvelWantTest = true; });
    const page = await ctx.newPage();
    await page.goto(srv.origin + '/');
    await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
    await page.evaluate(() => window.__orvelTest.loadUrl('/__bench/doc.pdf', 'doc.pdf', { fresh: true }));
    await page.evaluate(() => window.__orvelTest.zoom.setZoom(2));
    await page.evaluate(() => window.__orvelTest.nav.goto(1000 % window.__orvelTest.state.numPages));
    await page.waitForTimeout(1500);
    const b = await page.locator('.page-frame').nth(1000 % PEN_PAGES).boundingBox();
    await page.evaluate(() => {
      window.__frames = [];
      window.__handler = [];
      const tick = (t) => { window.__frames.push(t); requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
      // Time from the first pointer-move listener to the last: the tool's own work.
      document.addEventListener('pointermove', () => { window.__pm = performance.now(); }, true);
      window.addEventListener('pointermove', () => { if (window.__pm) window.__handler.push(performance.now() - window.__pm); }, false);
    });
    const x0 = Math.max(b.x + 40, 300);
    const y0 = Math.max(b.y + 40, 200);
    // The same pointer path with Select (the page's own cost of the input)
    // and with the pen.
    for (const tool of ['select', 'pen']) {
      await page.click(`#annotBar [data-tool="${tool}"]`);
      await page.mouse.move(x0, y0);
      await page.waitForTimeout(300);
      await page.mouse.down();
      const t0 = await page.evaluate(() => { window.__handler = []; return performance.now(); });
      const N = 400;
      for (let n = 0; n < N; n++) await page.mouse.move(x0 + n * 1.5, y0 + 80 * Math.sin(n / 15));
      await page.mouse.up();
      const r = await page.evaluate((t) => {
        const f = window.__frames.filter((x) => x >= t);
        const gaps = f.slice(1).map((x, k) => x - f[k]);
        const rec = [...window.__orvelTest.state.annos.values()].flat().pop();
        const h = window.__handler.slice().sort((a, c) => a - c);
        return { frames: f.length, longest: Math.max(...gaps), over: gaps.filter((g) => g > 2 * 16.7).length, pts: rec ? rec.pts.length : 0,
          handlerMedian: h[Math.floor(h.length / 2)], handlerMax: h[h.length - 1] };
      }, t0);
      console.log(`${tool === 'pen' ? 'pen stroke' : 'same path with Select'} at 200 % on ${PEN_PAGES} pages: ${tool === 'pen' ? r.pts + ' points, ' : ''}${r.frames} frames, longest frame gap ${r.longest.toFixed(1)} ms, ${r.over} gaps over two frames; pointer-move handling median ${r.handlerMedian.toFixed(2)} ms, max ${r.handlerMax.toFixed(2)} ms`);
    }
  } finally {
    await browser.close();
    await srv.close();
  }
}

const parts = (process.env.BENCH_PARTS || 'save,faces,pen').split(',');
console.log(`load average ${(await import('node:os')).loadavg()[0].toFixed(2)} on ${(await import('node:os')).cpus().length} cores`);
if (parts.includes('save')) await saving();
if (parts.includes('faces')) await faces();
if (parts.includes('pen')) await pen();
