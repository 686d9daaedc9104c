// HWP documents whose text sits in drawing objects, text boxes and notes,
// in the real program's engine: every page paints on the editor's canvas
// (paths, groups and clips included), and the PDF that Save as PDF makes
// there carries the document's stored words.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startOrvel, ROOT } from './lib/orvel.mjs';
import { waitFor } from './lib/cdp.mjs';
import { storedTexts, pdfText, recall } from '../node/lib/hwp-recall.mjs';

const CORPUS = join(ROOT, '../shared/corpus/');
const DOCS = ['hwp/hwpmcp__footnote-01.hwp', 'hwp/pyhwp__shapecontainer-2.hwp', 'hwpx/hwpxlib__SimpleRectangle.hwpx'];
const dir = mkdtempSync(join(tmpdir(), 'orvel-hwp-objects-'));
let o;
after(async () => { if (o) await o.close(); rmSync(dir, { recursive: true, force: true }); });

test('documents with text boxes, shapes and footnotes paint every page and keep their words in Save as PDF', async () => {
  const stored = storedTexts(DOCS.map((d) => CORPUS + d));
  o = await startOrvel([], { prepare: (d) => { for (const f of DOCS) copyFileSync(CORPUS + f, join(d, f.split('/').pop())); } });
  for (const doc of DOCS) {
    const name = doc.split('/').pop();
    const b64 = Buffer.from(await import('node:fs').then((fs) => fs.readFileSync(CORPUS + doc))).toString('base64');
    const r = await o.page.evaluate(`(async () => {
      const bytes = Uint8Array.from(atob(${JSON.stringify(b64)}), (c) => c.charCodeAt(0));
      const { openHwp } = await import('./orvel/hwp/document.js');
      const { makeHwpPdf } = await import('./orvel/hwp/pdf-commands.js');
      await openHwp(new File([bytes], ${JSON.stringify(name)}));
      const app = document.querySelector('#hwpPane iframe').contentWindow.rhwpApp;
      const pages = app.editor.pageCount;
      const pdf = await makeHwpPdf({ useLocal: false });
      let s = '';
      for (let i = 0; i < pdf.bytes.length; i += 0x8000) s += String.fromCharCode(...pdf.bytes.subarray(i, i + 0x8000));
      return { pages, pdf: btoa(s) };
    })()`);
    // Every page painted without an error on the canvas (a throw leaves it unpainted).
    const painted = await waitFor(() => o.page.evaluate(`(async () => {
      const app = document.querySelector('#hwpPane iframe').contentWindow.rhwpApp;
      for (let i = 0; i < app.editor.pageCount; i++) app.view.paint(i);
      return app.view.pages.every((p) => p.painted) ? app.view.pages.length : null;
    })()`), { timeout: 20000, what: `the pages of ${name} to paint` });
    assert.equal(painted, r.pages, name);
    const file = join(dir, name + '.pdf');
    writeFileSync(file, Buffer.from(r.pdf, 'base64'));
    const got = recall(stored[CORPUS + doc], pdfText(file));
    assert.ok(got.found >= got.total * 0.97, `${name}: ${got.found} of ${got.total} words, missing ${got.missing.slice(0, 8).join(' ')}`);
  }
});
