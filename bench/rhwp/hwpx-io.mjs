// HWPX reading and saving on a long document: the body of a corpus document
// repeated until the section holds BENCH_PARAS paragraphs (default 2,000,
// about 60 pages of prose), then opened, one word changed, saved, re-opened.
// Run on demand: node bench/rhwp/hwpx-io.mjs
import { readFileSync } from 'node:fs';
import JSZip from 'jszip';
import { setZip, readHwpx, exportHwpx } from '../../rhwp/engine/hwpx/index.js';
import { markChanged, paraText } from '../../rhwp/engine/model.js';

setZip(JSZip);
const PARAS = Number(process.env.BENCH_PARAS || 2000);
const source = readFileSync(new URL('../../../shared/corpus/hwpx/hwpxlib__multipara.hwpx', import.meta.url));

async function longDocument() {
  const zip = await JSZip.loadAsync(source);
  const sec = await zip.file('Contents/section0.xml').async('string');
  const open = sec.indexOf('<hp:p ', sec.indexOf('</hp:p>')); // keep the first paragraph (section controls) once
  const close = sec.lastIndexOf('</hs:sec>');
  const body = sec.slice(open, close);
  const perCopy = (body.match(/<hp:p /g) || []).length;
  const copies = Math.ceil(PARAS / perCopy);
  const long = sec.slice(0, open) + body.repeat(copies) + sec.slice(close);
  console.log(`section part: ${(long.length / 1048576).toFixed(1)} M characters`);
  zip.file('Contents/section0.xml', long);
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}

const bytes = await longDocument();
const time = async (label, fn) => {
  const t0 = performance.now();
  const v = await fn();
  console.log(`${label}: ${(performance.now() - t0).toFixed(0)} ms`);
  return v;
};
await readHwpx(bytes); // warm up
const { value: doc } = await time(`open (${(bytes.length / 1024).toFixed(0)} KiB package)`, () => readHwpx(bytes));
console.log(`paragraphs: ${doc.sections[0].paras.length}`);
const at = doc.sections[0].paras.findIndex((p, i) => i >= 500 && paraText(p).trim());
const para = doc.sections[0].paras[at];
const run = para.runs.find((r) => r.type === 'text' && r.text);
run.text = `바뀐 ${run.text}`;
markChanged(doc, para);
const out = await time('save with one paragraph changed', () => exportHwpx(doc));
const { value: again } = await time('re-open', () => readHwpx(out));
console.log(`edit kept: ${paraText(again.sections[0].paras[at]).startsWith('바뀐 ')}`);
