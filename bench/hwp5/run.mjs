// HWP 5.0 on a long document: the body of a corpus report (tables, pictures,
// a header) repeated through the HWP writer until it lays out to at least
// BENCH_PAGES pages (default 50); then opened to the first page's picture,
// saved as HWP with one word changed, and converted to HWPX.
// Run on demand: node bench/hwp5/run.mjs
import { readFileSync } from 'node:fs';
import JSZip from 'jszip';
import { readHwp5, exportHwp, hwp5ToHwpx } from '../../rhwp/engine/hwp5/index.js';
import { openDocument } from '../../rhwp/engine/index.js';
import { markChanged, paraText } from '../../rhwp/engine/model.js';

const PAGES = Number(process.env.BENCH_PAGES || 50);
const source = readFileSync(new URL('../../../shared/corpus/hwp/hwpmcp__mel-001.hwp', import.meta.url));
const SECTION_CTRLS = new Set(['secd', 'cold', 'head', 'foot', 'pgnp', 'nwno', 'pghd']);

function longDocument(copies) {
  const { value: doc } = readHwp5(source);
  const paras = doc.sections[0].paras;
  const body = paras.filter((p) => !p.runs.some((r) => r.type === 'ctrl' && SECTION_CTRLS.has(r.name)));
  const extra = [];
  for (let k = 1; k < copies; k++) extra.push(...body);
  doc.sections[0].paras = paras.concat(extra);
  return exportHwp(doc);
}

const time = async (label, fn) => {
  const t0 = performance.now();
  const v = await fn();
  console.log(`${label}: ${(performance.now() - t0).toFixed(0)} ms`);
  return v;
};

const stored = readHwp5(source).value.meta.pageCountHint;
const bytes = longDocument(Math.ceil(PAGES / Math.max(1, stored)));
console.log(`document: ${(bytes.length / 1024).toFixed(0)} KiB`);
await openDocument(bytes, 'warm-up.hwp').then((ed) => ed.pageSvg(0)); // fonts and code warmed once

const editor = await time('open to the first page shown', async () => {
  const ed = await openDocument(bytes, 'long.hwp');
  ed.pageSvg(0);
  return ed;
});
console.log(`pages laid out: ${editor.pageCount}`);
const { value: doc } = await time('read into the model only', () => readHwp5(bytes));
const para = doc.sections[0].paras.find((p, i) => i > 200 && /[가-힣]{2}/.test(paraText(p)));
const run = para.runs.find((r) => r.type === 'text' && /[가-힣]{2}/.test(r.text));
run.text = run.text.replace(/[가-힣]{2}/, '바뀐');
markChanged(doc, para);
const saved = await time('save as HWP with one word changed', () => exportHwp(doc));
console.log(`saved: ${(saved.length / 1024).toFixed(0)} KiB, edit kept: ${readHwp5(saved).value.sections[0].paras.some((p) => paraText(p).includes('바뀐'))}`);
const hwpx = await time('HWP -> HWPX', () => hwp5ToHwpx(doc, { JSZip }));
console.log(`HWPX: ${(hwpx.length / 1024).toFixed(0)} KiB`);
