// Print preparation: a 100-page text PDF turned into 200 dpi sheets (the
// work between Ctrl+P and the print dialog), and Chromium printing the set
// to PDF. Prints figures; run on demand: node bench/print/run.mjs [pages]
import { openPage } from '../../tests/page/lib/harness.mjs';
import { textPdf } from '../page/make-fixtures.mjs';

const pages = Number(process.argv[2]) || 100;
const file = await textPdf(pages);
const h = await openPage({ testHooks: true, files: { '/bench/doc.pdf': file } });
try {
  await h.page.evaluate(async () => {
    await window.__orvelTest.loadUrl('/bench/doc.pdf', 'doc.pdf', { fresh: true });
    window.print = () => new Promise((done) => { window.__printReady = performance.now(); window.__printDone = done; });
  });
  for (let run = 1; run <= 2; run++) {
    const t0 = await h.page.evaluate(() => { window.__printReady = 0; return performance.now(); });
    await h.page.keyboard.press('Control+P');
    await h.page.waitForFunction(() => window.__printReady > 0, null, { timeout: 600000, polling: 50 });
    const r = await h.page.evaluate(async (start) => {
      const imgs = [...document.querySelectorAll('#printSet img')];
      let bytes = 0;
      for (const i of imgs) bytes += (await (await fetch(i.src)).blob()).size;
      return { ms: window.__printReady - start, sheets: imgs.length, mb: bytes / 1048576 };
    }, t0);
    const p0 = Date.now();
    await h.page.pdf({ format: 'A4' });
    const pdfMs = Date.now() - p0;
    await h.page.evaluate(() => window.__printDone());
    console.log(`run ${run}: ${r.sheets} sheets ready in ${(r.ms / 1000).toFixed(2)} s (${(r.ms / r.sheets).toFixed(0)} ms/page), ` +
      `pictures ${r.mb.toFixed(1)} MB; Chromium print of the set ${(pdfMs / 1000).toFixed(2)} s`);
  }
} finally { await h.close(); }
