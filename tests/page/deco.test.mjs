// Decorations on real files, read back with poppler and qpdf: Bates numbers
// and Korean header text, page numbers redrawn on a turned page, watermarks
// kept on their pages, decorations made permanent in files that leave the
// page, refused texts, and the undo stack bounded by size.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { openPage, launchBrowser } from './lib/harness.mjs';
import { tempDir } from './lib/fixtures.mjs';
import { textPages, pdftotext, qdfText, qpdfCheck, writeBytes } from './lib/pages-fixtures.mjs';

let browser;
let tmp;
before(async () => { browser = await launchBrowser(); tmp = tempDir(); });
after(async () => { await browser?.close(); tmp?.remove(); });

async function withDoc(pages, name, fn) {
  const file = textPages(tmp.path(name), pages);
  const h = await openPage({ browser, testHooks: true });
  try {
    const url = h.serve('/fixture/' + name, file);
    await h.page.evaluate(([u, n]) => window.__orvelTest.loadUrl(u, n, { fresh: true }), [url, name]);
    await fn((f, arg) => h.page.evaluate(f, arg));
    assert.deepEqual(h.errors.map(String), []);
  } finally { await h.close(); }
}

async function exported(T, file) {
  return writeBytes(tmp.path(file), await T(async () => Array.from(await window.__orvelTest.exportBytes(true))));
}

const HF = { size: 9, color: '#4d5566', margin: 28, start: 1, date: '2026-12-14', file: 'bates' };

test('Bates numbers from 7 with 4 digits, and Korean header text, as poppler reads them', async () => {
  await withDoc(2, 'bates.pdf', async (T) => {
    const err = await T(async (hf) => {
      await window.__orvelPages.setDecoration('hf', { ...hf, slots: { br: '{bates}', tl: '기밀 {file} {n}/{N}' },
        bates: { prefix: 'DOC-', start: 7, digits: 4, suffix: '' } });
      return window.__orvelTest.state._lastErr;
    }, HF);
    assert.equal(err, '');
    const out = await exported(T, 'bates-out.pdf');
    const pages = pdftotext(out).split('\f');
    assert.match(pages[0], /DOC-0007/);
    assert.match(pages[1], /DOC-0008/);
    assert.match(pages[1], /기밀 bates 2\/2/);
    assert.equal(qpdfCheck(out), '');
  });
});

test('a turned page gets its number at the bottom of the page as shown', async () => {
  await withDoc(2, 'turn.pdf', async (T) => {
    await T(async () => {
      const P = window.__orvelPages;
      await P.setDecoration('num', { fmt: 'Num-{n}', pos: 'bottom-right', start: 1, size: 11 });
      window.__orvelTest.state.selected = new Set([0]);
      await P.rotate(90);
    });
    const out = await exported(T, 'turn-out.pdf');
    const html = execFileSync('pdftotext', ['-bbox', '-f', '1', '-l', '1', out, '-'], { encoding: 'utf8' });
    // poppler gives word boxes in the page as shown (842 × 595 here).
    const word = /<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">Num-1<\/word>/.exec(html).slice(1).map(Number);
    assert.ok(word[3] > 595 - 30 && word[3] < 595 - 15, 'near the bottom edge: ' + word);
    assert.ok(word[2] > 842 - 40 && word[2] < 842 - 30, 'near the right edge: ' + word);
  });
});

test('a watermark changed with "Same pages as now" stays on its pages; saved files carry it as /Artifact without the record', async () => {
  await withDoc(5, 'wm.pdf', async (T) => {
    const r = await T(async () => {
      const P = window.__orvelPages;
      await P.setDecoration('wm', { text: 'CONFIDENTIAL', size: 60, opacity: 0.18, color: '#c5362b' }, [0, 1]);
      const open = P.openWatermark();
      while (!document.querySelector('dialog.modal select[name="pages"]')) await new Promise((ok) => setTimeout(ok, 10));
      const dlg = document.querySelector('dialog.modal');
      const choice = dlg.querySelector('select[name="pages"]').value;
      dlg.querySelector('input[name="text"]').value = 'DRAFT';
      dlg.querySelector('button[data-id="apply"]').click();
      await open;
      const st = await P.decoState();
      return { choice, pages: st.pages.wm, meta: st.meta.wm.text, msg: document.getElementById('toast').textContent, deco: window.__orvelTest.hooks.hasDeco() };
    });
    assert.deepEqual(r, { choice: 'same', pages: [0, 1], meta: 'DRAFT', msg: 'Watermark updated', deco: true });
    const out = await exported(T, 'wm-out.pdf');
    const qdf = qdfText(out);
    assert.equal((qdf.match(/\/Artifact BMC/g) || []).length, 2);
    assert.doesNotMatch(qdf, /OrvelWM|OrvelDeco/);
    // Opened again, the file offers no watermark to change.
    const again = await T(async (u) => {
      const r = await fetch(u);
      const P = window.__orvelPages;
      return P.decoState(new Uint8Array(await r.arrayBuffer()));
    }, 'data:application/pdf;base64,' + readFileSync(out).toString('base64'));
    assert.deepEqual(again.meta, {});
    assert.deepEqual(again.pages.wm, []);
  });
});

test('refused and empty decorations change nothing and take no undo step', async () => {
  await withDoc(2, 'refuse.pdf', async (T) => {
    const r = await T(async () => {
      const P = window.__orvelPages;
      const s = window.__orvelTest.state;
      const bytes = s.bytes;
      const out = [];
      const msg = () => document.getElementById('toast').textContent;
      out.push([await P.setDecoration('num', { fmt: '{n} 쪽', pos: 'bottom-center', start: 1, size: 11 }), msg()]);
      out.push([await P.setDecoration('wm', null), msg()]);
      return { out, same: s.bytes === bytes, history: s.history.length, dirty: window.__orvelTest.isDirty() };
    });
    assert.deepEqual(r, { out: [
      [false, 'Page numbers failed: only Latin characters are supported in page numbers for now'],
      [false, 'No watermark to remove'],
    ], same: true, history: 0, dirty: false });
  });
});

test('the undo stack drops its oldest steps past its byte limit and says so', async () => {
  await withDoc(3, 'limit.pdf', async (T) => {
    const r = await T(async () => {
      const P = window.__orvelPages;
      const s = window.__orvelTest.state;
      P.setHistoryByteLimit(s.bytes.length * 2.5);
      const msgs = [];
      for (let k = 0; k < 4; k++) {
        await P.rotate(90);
        msgs.push(s.history.length);
      }
      const seen = new Set(s.history.map((h) => h.bytes)).size;
      P.setHistoryByteLimit(0);
      return { msgs, seen, toast: document.getElementById('toast').textContent };
    });
    assert.deepEqual(r.msgs, [1, 2, 2, 2]);
    assert.equal(r.seen, 2);
    assert.equal(r.toast, 'Rotated 1 page(s) — the oldest undo step was dropped to save memory.');
  });
});

test('a decoration record packed in an object stream is still found, noted and made permanent', async () => {
  await withDoc(2, 'packed.pdf', async (T) => {
    const working = await T(async () => {
      await window.__orvelPages.setDecoration('num', { fmt: '{n}', pos: 'bottom-center', start: 1, size: 11 });
      return Array.from(window.__orvelTest.state.bytes);
    });
    const plain = writeBytes(tmp.path('packed-plain.pdf'), working);
    const packed = tmp.path('packed-objstm.pdf');
    execFileSync('qpdf', ['--object-streams=generate', plain, packed]);
    assert.doesNotMatch(readFileSync(packed, 'latin1'), /OrvelDeco/, 'the record is out of sight in the file');
    const r = await T(async (data) => {
      const t = window.__orvelTest;
      await t.loadBytes(new Uint8Array(data), 'packed.pdf', { fresh: true });
      t.hooks.hasDeco();
      for (let k = 0; k < 200 && !t.hooks.hasDeco(); k++) await new Promise((ok) => setTimeout(ok, 20));
      return t.hooks.hasDeco();
    }, Array.from(readFileSync(packed)));
    assert.equal(r, true);
    const qdf = qdfText(await exported(T, 'packed-out.pdf'));
    assert.match(qdf, /\/Artifact BMC/);
    assert.doesNotMatch(qdf, /OrvelNum|OrvelDeco/);
  });
});
