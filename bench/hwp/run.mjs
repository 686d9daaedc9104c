// HWP editor engine figures on a 50-page HWPX document: node bench/hwp/run.mjs
// The document is made by make-doc.mjs from a corpus document (each copy
// starts a page, as its stored line segments restart). Prints: bytes to
// the first page's display list, all pages laid out
// and drawn to display lists and SVG, a keystroke's relayout and display
// list rebuild (median of 40), and the HWPX save.
import { openDocument, fontsFor } from '../../rhwp/engine/index.js';
import { Session } from '../../rhwp/engine/edit/session.js';
import { makeDocument } from './make-doc.mjs';

const ms = (t) => `${t.toFixed(1)} ms`;
const median = (a) => a.slice().sort((x, y) => x - y)[Math.floor(a.length / 2)];

const bytes = await makeDocument(17);
// Fonts load once per frame/process, before the first document arrives.
let t = performance.now();
await fontsFor(['sans', 'serif', 'mono', 'sansB', 'serifB']);
const fontsMs = performance.now() - t;

t = performance.now();
const ed = await openDocument(bytes, 'bench.hwpx');
ed.displayList(0);
const first = performance.now() - t;
console.log(`document: ${(bytes.length / 1024).toFixed(0)} KiB, ${ed.pageCount} pages (fonts loaded first: ${ms(fontsMs)})`);
console.log(`bytes to first page's display list (read + layout of all pages): ${ms(first)}`);

t = performance.now();
for (let i = 0; i < ed.pageCount; i++) ed.displayList(i);
const lists = performance.now() - t;
t = performance.now();
let svgBytes = 0;
for (let i = 0; i < ed.pageCount; i++) svgBytes += ed.pageSvg(i).length;
console.log(`all display lists: ${ms(lists)}; all page SVG: ${ms(performance.now() - t)} (${(svgBytes / 1024).toFixed(0)} KiB)`);

const s = new Session(ed);
const target = ed.pages[25].lines[3].para;
s.setCaret({ para: target, off: 5 });
const times = [];
for (let i = 0; i < 40; i++) {
  t = performance.now();
  const r = s.typeText(i % 2 ? '가' : 'a');
  for (const p of r.changed) ed.displayList(p);
  times.push(performance.now() - t);
}
console.log(`keystroke (relayout + changed pages' display lists), median of 40: ${ms(median(times))}, max ${ms(Math.max(...times))}`);

t = performance.now();
const saved = await ed.exportHwpx();
console.log(`save as HWPX: ${ms(performance.now() - t)} (${(saved.length / 1024).toFixed(0)} KiB)`);
