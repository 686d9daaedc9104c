// HWP documents in the real program (its Chromium, its editor frame):
//   node bench/hwp/shell.mjs        (after the build; ORVEL_BIN picks the binary)
// A 100-page form-like HWPX (a table on every page, a text box on every
// other one): bytes to the first page painted, all pages laid out and drawn
// to display lists, Save as PDF. Then text-only documents of 51 and 510
// pages to PDF. Each figure is printed beside its goal or anchor.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startOrvel } from '../../tests/e2e/lib/orvel.mjs';
import { waitFor } from '../../tests/e2e/lib/cdp.mjs';
import { makeForms } from './make-forms.mjs';
import { makeDocument } from './make-doc.mjs';

const docs = [
  { name: 'forms.hwpx', bytes: await makeForms(100), goals: { first: 1500, all: 4000, pdf: 3000 } },
  { name: 'text-51.hwpx', bytes: await makeDocument(17), goals: { pdf: 220 * 2 }, anchor: 220 },
  { name: 'text-510.hwpx', bytes: await makeDocument(170), goals: { pdf: 1476 * 2 }, anchor: 1476 },
];

const o = await startOrvel([], { prepare: (dir) => { for (const d of docs) writeFileSync(join(dir, d.name), d.bytes); } });
const ms = (v) => `${Math.round(v)} ms`;
try {
  for (const d of docs) {
    // Through the page's own opening path, as a file the user picked.
    const r = await o.page.evaluate(`(async () => {
      const bytes = new Uint8Array(await (await fetch(${JSON.stringify('data:application/octet-stream;base64,' + Buffer.from(d.bytes).toString('base64'))})).arrayBuffer());
      const { openHwp } = await import('./orvel/hwp/document.js');
      const { editorNow } = await import('./orvel/hwp/editor.js');
      const { makeHwpPdf } = await import('./orvel/hwp/pdf-commands.js');
      const file = new File([bytes], ${JSON.stringify(d.name)});
      const out = {};
      let t = performance.now();
      await openHwp(file);
      const frame = document.querySelector('#hwpPane iframe').contentWindow;
      const app = frame.rhwpApp;
      await new Promise((ok) => frame.requestAnimationFrame(() => ok()));
      out.first = performance.now() - t;
      out.painted = !!(app.view.pages[0] && app.view.pages[0].painted);
      out.pages = app.editor.pageCount;
      t = performance.now();
      for (let i = 0; i < app.editor.pageCount; i++) app.editor.displayList(i);
      out.all = out.first + performance.now() - t;
      t = performance.now();
      const pdf = await makeHwpPdf({ useLocal: false });
      out.pdf = performance.now() - t;
      out.pdfKiB = Math.round(pdf.bytes.length / 1024);
      return out;
    })()`);
    console.log(`== ${d.name}: ${r.pages} pages (first page painted: ${r.painted})`);
    if (d.goals.first) console.log(`bytes to first page painted: ${ms(r.first)} (goal ≤ ${ms(d.goals.first)})`);
    if (d.goals.all) console.log(`all pages laid out and drawn to display lists: ${ms(r.all)} (goal ≤ ${ms(d.goals.all)})`);
    console.log(`Save as PDF (page pictures to PDF, ${r.pdfKiB} KiB): ${ms(r.pdf)} (goal ≤ ${ms(d.goals.pdf)}${d.anchor ? `, 2 × the ${ms(d.anchor)} of body-text documents before` : ''})`);
  }
} finally {
  await o.close();
}
