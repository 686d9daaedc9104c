// A 2,010-page document scrolled through at 150 %: what the stage keeps
// alive (page blocks in the document, pdf.js pages held, layers, bitmaps)
// stays within a fixed bound wherever the view is, and the pages left
// behind keep nothing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, launchBrowser } from './lib/harness.mjs';
import { tempDir, manyPages } from './lib/fixtures.mjs';

let browser;
let tmp;
let h;

before(async () => {
  tmp = tempDir();
  manyPages(tmp.path('long.pdf'), 67);
  browser = await launchBrowser();
  h = await openPage({ browser, testHooks: true });
});
after(async () => {
  await h?.close();
  await browser?.close();
  tmp?.remove();
});

const T = (fn, arg) => h.page.evaluate(fn, arg);

// What the stage holds at this moment.
const holding = () => T(() => {
  const t = window.__orvelTest;
  const pages = t.state.pages;
  const box = document.getElementById('pages');
  return {
    rows: box.querySelectorAll('.page-row').length,
    blocks: box.querySelectorAll('.page-wrap').length,
    elements: box.querySelectorAll('*').length - box.querySelectorAll('.page-row').length,
    pdfPages: pages.filter((p) => p.page || p.pagePromise).length,
    layers: pages.filter((p) => p.overlay).length,
    bitmaps: pages.filter((p) => p.canvas && p.canvas.width > 0).length,
  };
});

test('scrolling 2,010 pages keeps a fixed number of live page elements and pdf.js pages', async () => {
  const url = h.serve('/__fx/long.pdf', tmp.path('long.pdf'));
  assert.equal(await T((u) => window.__orvelTest.loadUrl(u, 'long.pdf', { fresh: true }), url), true);
  assert.equal(await T(() => window.__orvelTest.state.numPages), 2010);
  await T(() => window.__orvelTest.zoom.setZoom(1.5));
  const steps = await T(() => { const s = document.getElementById('stage'); return Math.ceil(s.scrollHeight / s.clientHeight); });
  const most = { blocks: 0, elements: 0, pdfPages: 0, layers: 0, bitmaps: 0 };
  // Two screens a step: every row still passes through the margins where
  // pages are made and let go.
  for (let k = 0; k <= steps; k += 2) {
    await T((kk) => {
      const s = document.getElementById('stage');
      s.scrollTop = kk * s.clientHeight;
      return new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
    }, k);
    if (k % 50 === 0 || k + 2 > steps) {
      const now = await holding();
      for (const key of Object.keys(most)) most[key] = Math.max(most[key], now[key]);
      assert.equal(now.rows, 2010);
    }
  }
  console.log('most held at once:', JSON.stringify(most));
  // Within reach of the view at 150 % there are a handful of pages: the
  // bounds leave room for the margins, not for the length.
  assert.ok(most.blocks <= 12, `${most.blocks} page blocks in the stage at once`);
  assert.ok(most.elements <= 12 * 12, `${most.elements} elements inside the rows at once`);
  assert.ok(most.pdfPages <= 12, `${most.pdfPages} pdf.js pages held at once`);
  assert.ok(most.layers <= 12, `${most.layers} pages with layers at once`);
  assert.ok(most.bitmaps <= 8, `${most.bitmaps} bitmaps at once`);

  // The pages left behind: pdf.js keeps no drawing state for them once the
  // renders that were cut short have wound down.
  const stale = await h.page.waitForFunction(async () => {
    const t = window.__orvelTest;
    const out = [];
    for (let i = 0; i < 1900; i += 50) {
      const page = await t.state.doc.getPage(i + 1);
      if (page._intentStates.size) out.push(i);
    }
    return out.length ? false : true;
  }, undefined, { timeout: 20000, polling: 500 }).then(() => [], () => 'pdf.js pages far behind still hold drawing state');
  assert.deepEqual(stale, []);
  // Going back to the start brings its page back whole.
  await T(() => window.__orvelTest.nav.scrollToPage(3, false));
  await h.page.waitForFunction(() => {
    const p = window.__orvelTest.state.pages[3];
    return p.rendered && p.overlay && p.overlay.isConnected && p.frame.isConnected;
  });
  assert.deepEqual(h.errors, []);
});
