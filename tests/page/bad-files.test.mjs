// PDFs pdf.js would choke on, opened as a user opens them: a stream that
// unpacks to gigabytes is left out and the rest of its page shows; a
// damaged cross-reference section is repaired from the objects in the
// file; a page pdf.js cannot draw says so in its frame, pdf.js's reason in
// the tooltip, and once as a message.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, launchBrowser } from './lib/harness.mjs';
import { tempDir } from './lib/fixtures.mjs';
import { imageBomb, contentBomb, badXref, trailerWithoutRoot, pageTreeLoop, nestedArrays } from '../e2e/lib/bad-pdfs.mjs';

const LEFT_OUT = 'Parts of this PDF that unpack to too much data are left out.';
const FAILED = "This page couldn't be drawn";

let browser;
let tmp;
before(async () => { browser = await launchBrowser(); tmp = tempDir(); });
after(async () => { await browser?.close(); tmp?.remove(); });

// text: what page 1 of the shown document holds (as pdf.js reads it);
// notes: [page index, tooltip] of the frames saying they could not be
// drawn; toast: the message shown after the open (error or not).
const CASES = [
  { name: 'a content stream unpacking to 1 GB is left out and the page\'s text shows', make: (d) => contentBomb(d, 'cb.pdf', 1),
    pages: 1, text: 'Bomb page text', notes: [], toast: [LEFT_OUT, false] },
  { name: 'a picture unpacking to 1.5 GB is left out of its page', make: (d) => imageBomb(d, 'ib.pdf', 1.5),
    pages: 1, text: 'Bomb page text', notes: [], toast: [LEFT_OUT, false] },
  { name: 'a cross-reference entry pointing beside its object is repaired', make: (d) => badXref(d),
    pages: 1, text: 'Repaired page text', notes: [], toast: null },
  { name: 'a trailer naming no catalog: the table is rebuilt from the objects in the file', make: (d) => trailerWithoutRoot(d),
    pages: 1, text: 'Repaired page text', notes: [], toast: null },
  { name: 'a page tree looping back to its root: the page it cannot reach says so', make: (d) => pageTreeLoop(d),
    pages: 2, notes: [[0, 'Pages tree contains circular reference.']], toast: [FAILED, true] },
  { name: 'a content stream of arrays nested 100,000 deep: the empty page says why', make: (d) => nestedArrays(d),
    pages: 1, notes: [[0, 'RangeError: Maximum call stack size exceeded']], toast: [FAILED, true] },
];

for (const c of CASES) {
  test(c.name, async () => {
    const name = c.make(tmp.dir);
    const h = await openPage({ browser, testHooks: true, files: { '/__t/f.pdf': tmp.path(name) } });
    try {
      const r = await h.page.evaluate(async ([file, notes]) => {
        const o = window.__orvelTest;
        const data = new Uint8Array(await (await fetch('/__t/f.pdf')).arrayBuffer());
        await o.openTabFiles(o.desktopFiles([{ name: file, data, dir: '/tmp' }]));
        const toast = document.getElementById('toast');
        const said = toast.classList.contains('show') ? [toast.textContent, toast.classList.contains('error')] : null;
        // Every page drawn, or its frame saying it could not be.
        const settled = () => o.state.pages.every((p) => p.rendered || p.frame.querySelector('.page-failed'));
        const until = performance.now() + 10000;
        while ((!settled() || document.querySelectorAll('#pages .page-failed').length < notes) && performance.now() < until) {
          await new Promise((ok) => setTimeout(ok, 20));
        }
        let text = null;
        try { text = (await (await o.state.doc.getPage(1)).getTextContent()).items.map((i) => i.str).join(''); } catch { /* page 1 unreachable */ }
        const failed = o.state.pages.map((p, i) => [i, p.frame.querySelector('.page-failed')]).filter(([, n]) => n)
          .map(([i, n]) => [i, n.title, n.textContent]);
        return { name: o.state.name, pages: o.state.numPages, bytes: o.state.bytes.length, size: data.length, text, failed, said };
      }, [name, c.notes.length]);
      assert.deepEqual([r.name, r.pages], [name, c.pages]);
      // The document keeps the file's own bytes: what pdf.js is given extra is not saved.
      assert.equal(r.bytes, r.size);
      if (c.text) assert.equal(r.text, c.text);
      assert.deepEqual(r.failed, c.notes.map(([i, why]) => [i, why, FAILED]));
      assert.deepEqual(r.said, c.toast);
      assert.deepEqual(h.errors, []);
    } finally { await h.close(); }
  });
}

test('a failed page\'s note is translated and its reason is not', async () => {
  const name = pageTreeLoop(tmp.dir, 'loop-ko.pdf');
  const h = await openPage({ browser, testHooks: true, storage: { 'orvel-lang': 'ko' }, files: { '/__t/f.pdf': tmp.path(name) } });
  try {
    const r = await h.page.evaluate(async (file) => {
      const o = window.__orvelTest;
      const data = new Uint8Array(await (await fetch('/__t/f.pdf')).arrayBuffer());
      await o.openTabFiles(o.desktopFiles([{ name: file, data, dir: '/tmp' }]));
      let note;
      const until = performance.now() + 10000;
      while (!(note = document.querySelector('#pages .page-failed')) && performance.now() < until) await new Promise((ok) => setTimeout(ok, 20));
      if (!note) return null;
      await new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0)));
      return [note.textContent, note.title, document.getElementById('toast').textContent];
    }, name);
    assert.deepEqual(r, ['이 쪽을 그리지 못했습니다', 'Pages tree contains circular reference.', '이 쪽을 그리지 못했습니다']);
  } finally { await h.close(); }
});
