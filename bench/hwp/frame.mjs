// HWP editor frame figures in Chromium: node bench/hwp/frame.mjs (after the
// build). The 51-page document of run.mjs is handed to the frame's loader;
// prints bytes to the first page painted, a keystroke's relayout and
// repaint, and the HWPX save, all measured inside the page.
import { writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startStaticServer, launchBrowser } from '../../tests/page/lib/harness.mjs';
import { makeDocument } from './make-doc.mjs';

const dir = mkdtempSync(join(tmpdir(), 'rhwp-bench-'));
const file = join(dir, 'bench.hwpx');
writeFileSync(file, await makeDocument(17));
const srv = await startStaticServer(undefined, new Map([['/bench.hwpx', file]]));
const browser = await launchBrowser();
try {
  const page = await (await browser.newContext({ viewport: { width: 1100, height: 900 } })).newPage();
  await page.goto(srv.origin + '/rhwp/?lang=en');
  await page.waitForFunction(() => window.rhwpApp && window.rhwpApp.commands);
  const r = await page.evaluate(async () => {
    const app = window.rhwpApp;
    const bytes = new Uint8Array(await (await fetch('/bench.hwpx')).arrayBuffer());
    const out = {};
    let t = performance.now();
    await app.handler.loadFile(bytes, 'bench.hwpx');
    const first = document.querySelector('#scroll-container canvas');
    await new Promise((ok) => requestAnimationFrame(() => ok()));
    out.pages = app.editor.pageCount;
    out.firstPainted = performance.now() - t;
    out.painted = app.view.pages[0].painted;
    t = performance.now();
    for (let i = 0; i < app.editor.pageCount; i++) app.editor.displayList(i);
    out.allLists = performance.now() - t;
    const s = app.session;
    s.setCaret({ para: app.editor.pages[0].lines[3].para, off: 4 });
    const times = [];
    for (let i = 0; i < 30; i++) {
      t = performance.now();
      const res = s.typeText(i % 2 ? '가' : 'a');
      app.after(res);
      times.push(performance.now() - t);
    }
    times.sort((a, b) => a - b);
    out.keystroke = times[15];
    out.keystrokeMax = times[times.length - 1];
    t = performance.now();
    const saved = await app.handler.exportHwpx();
    out.save = performance.now() - t;
    out.savedKiB = Math.round(saved.length / 1024);
    out.canvasReadable = first.toDataURL().startsWith('data:image/png');
    return out;
  });
  const ms = (v) => `${v.toFixed(1)} ms`;
  console.log(`frame: ${r.pages} pages; bytes to first page painted (fonts included): ${ms(r.firstPainted)}`);
  console.log(`all display lists after open: ${ms(r.allLists)}`);
  console.log(`keystroke relayout + repaint, median of 30: ${ms(r.keystroke)} (max ${ms(r.keystrokeMax)})`);
  console.log(`save as HWPX: ${ms(r.save)} (${r.savedKiB} KiB); canvas readable: ${r.canvasReadable}`);
} finally {
  await browser.close();
  await srv.close();
  rmSync(dir, { recursive: true, force: true });
}
