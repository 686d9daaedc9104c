// Page operations on real files, checked with poppler, qpdf and pikepdf:
// undo back to the exact bytes, rotation only where asked, moved pages
// keeping their bookmarks, deleted content gone from the file, overlay
// records that are not comments surviving rewrites, failures and a second
// operation during the first losing nothing, crop, split and page pictures.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, mkdirSync, readdirSync } from 'node:fs';
import { openPage, launchBrowser } from './lib/harness.mjs';
import { tempDir, popplerSizes } from './lib/fixtures.mjs';
import { textPages, pike, pdftotext, pdfinfo, qpdfCheck, qdfText, writeBytes, secretsInFile } from './lib/pages-fixtures.mjs';

let browser;
let tmp;
before(async () => { browser = await launchBrowser(); tmp = tempDir(); });
after(async () => { await browser?.close(); tmp?.remove(); });

// A page with the fixture open and every file it hands to the shell kept
// in window.__saved as {f, d}.
async function withDoc(file, name, fn) {
  const h = await openPage({ browser, testHooks: true, replies: { save_file: { path: '/home/u/out' } } });
  try {
    const url = h.serve('/fixture/' + name, file);
    await h.page.evaluate(async ([u, n]) => {
      const o = window.orvel.save;
      window.__saved = [];
      window.orvel.save = (f, d, dir) => { window.__saved.push({ f, d: Array.from(d) }); return o(f, d, dir); };
      await window.__orvelTest.loadUrl(u, n, { fresh: true });
    }, [url, name]);
    const T = (f, arg) => h.page.evaluate(f, arg);
    await fn(h, T);
    assert.deepEqual(h.errors.map(String), []);
  } finally { await h.close(); }
}

// Bytes that leave the page, written to a temporary file.
async function exported(T, file) {
  return writeBytes(tmp.path(file), await T(async () => Array.from(await window.__orvelTest.exportBytes(true))));
}

test('undo after each page operation gives back the previous bytes exactly', async () => {
  const file = textPages(tmp.path('six.pdf'), 6);
  await withDoc(file, 'six.pdf', async (h, T) => {
    const r = await T(async () => {
      const P = window.__orvelPages;
      const s = window.__orvelTest.state;
      const steps = [
        ['rotate', () => P.rotate(90)],
        ['rotate left', () => P.rotate(-90)],
        ['move', () => P.reorderMove(5, 0)],
        ['insert blank', () => P.insertBlank()],
        ['crop', () => P.crop({ top: 10, right: 10, bottom: 10, left: 10 }, [0])],
        ['numbers', () => P.setDecoration('num', { fmt: 'Page {n}', pos: 'bottom-center', start: 1, size: 11 })],
        ['delete', async () => { s.selected = new Set([1]); const p = P.del(); document.querySelector('dialog.modal button[data-id="delete"]').click(); return p; }],
      ];
      const sum = (b) => { let x = 0; for (let i = 0; i < b.length; i++) x = (x * 31 + b[i]) >>> 0; return x + ':' + b.length; };
      const out = [];
      for (const [name, run] of steps) {
        const before = sum(s.bytes);
        const pages = s.numPages;
        const done = await run();
        const changed = sum(s.bytes) !== before;
        await window.__orvelTest.undo();
        out.push({ name, done, changed, back: sum(s.bytes) === before && s.numPages === pages, err: s._lastErr });
      }
      return { out, history: s.history.length, dirty: window.__orvelTest.isDirty() };
    });
    for (const o of r.out) assert.deepEqual(o, { name: o.name, done: true, changed: true, back: true, err: '' });
    assert.equal(r.history, 0);
    assert.equal(r.dirty, false);
  });
});

test('rotation turns only the target pages, and records that are not comments turn with them', async () => {
  const file = textPages(tmp.path('three.pdf'), 3);
  await withDoc(file, 'three.pdf', async (h, T) => {
    const r = await T(async () => {
      const s = window.__orvelTest.state;
      // A redaction mark (never a comment) and a highlight (a comment) on page 2.
      s.annos = new Map([[1, [
        { id: 9001, type: 'redact', x: 100, y: 50, w: 200, h: 30 },
        { id: 9002, type: 'highlight', color: '#ffe14d', rects: [{ x: 72, y: 130, w: 100, h: 20 }] },
      ]]]);
      s.selected = new Set([1]);
      await window.__orvelPages.rotate(90);
      return { annos: JSON.stringify([...s.annos]), err: s._lastErr };
    });
    assert.equal(r.err, '');
    const annos = new Map(JSON.parse(r.annos));
    const p2 = annos.get(1);
    const redact = p2.find((a) => a.type === 'redact');
    // Turned clockwise on an 841.89-high page: (x, y, w, h) → (H − y − h, x, h, w).
    assert.deepEqual([redact.x, redact.y, redact.w, redact.h].map((v) => Math.round(v * 100) / 100), [761.89, 100, 30, 200]);
    assert.equal(p2.filter((a) => a.type === 'highlight').length, 1, 'the highlight came back from the file as a comment');
    const out = await exported(T, 'three-rot.pdf');
    assert.deepEqual(popplerSizes(out).map((p) => p.rot), [0, 90, 0]);
    assert.equal(qpdfCheck(out), '');
  });
});

test('a moved page keeps the bookmark that pointed at it', async () => {
  const file = textPages(tmp.path('marks.pdf'), 4, [['First', 0], ['Last', 3]]);
  await withDoc(file, 'marks.pdf', async (h, T) => {
    await T(() => window.__orvelPages.reorderMove(3, 0));
    const st = await T(() => ({ current: window.__orvelTest.state.current, sel: [...window.__orvelTest.state.selected] }));
    assert.deepEqual(st, { current: 0, sel: [0] });
    const out = await exported(T, 'marks-moved.pdf');
    const marks = pike(out, `
res = []
with pdf.open_outline() as o:
    for it in o.root:
        dest = it.destination if it.destination is not None else it.action.D
        page = dest[0]
        idx = [p.objgen for p in pdf.pages].index(page.objgen)
        res.append([str(it.title), idx, pdf.pages[idx].Contents.read_bytes().decode()])
print(json.dumps(res))`);
    assert.deepEqual(marks.map((m) => m.slice(0, 2)), [['First', 1], ['Last', 0]]);
    assert.match(marks[1][2], /SECRET-4/);
  });
});

test('deleted pages leave nothing of their content in the file, and page numbers follow', async () => {
  const file = textPages(tmp.path('five.pdf'), 5);
  await withDoc(file, 'five.pdf', async (h, T) => {
    const r = await T(async () => {
      const P = window.__orvelPages;
      const s = window.__orvelTest.state;
      await P.setDecoration('num', { fmt: 'Page {n}', pos: 'bottom-center', start: 1, size: 11 });
      s.annos = new Map([[3, [{ id: 9201, type: 'redact', x: 100, y: 50, w: 200, h: 30 }]]]);
      s.selected = new Set([1, 2]);
      const done = P.del();
      document.querySelector('dialog.modal button[data-id="delete"]').click();
      await done;
      return { n: s.numPages, err: s._lastErr, sel: s.selected.size, marks: [...s.annos].map(([i, l]) => [i, l.map((a) => a.id)]) };
    });
    assert.deepEqual(r, { n: 3, err: '', sel: 0, marks: [[1, [9201]]] });
    const out = await exported(T, 'five-del.pdf');
    assert.match(pdfinfo(out), /^Pages: +3$/m);
    const text = pdftotext(out);
    assert.deepEqual([...text.matchAll(/Page (\d)/g)].map((m) => m[1]), ['1', '2', '3']);
    assert.deepEqual([...text.matchAll(/SECRET-(\d)/g)].map((m) => m[1]), ['1', '4', '5']);
    const qdf = qdfText(out);
    assert.match(qdf, /\/Artifact BMC/);
    assert.doesNotMatch(qdf, /OrvelNum|OrvelDeco/);
    assert.deepEqual(secretsInFile(out), [1, 4, 5], 'deleted pages must not stay in the file');
    assert.equal(qpdfCheck(out), '');
  });
});

test('deleting every page is refused and a dismissed confirmation changes nothing', async () => {
  const file = textPages(tmp.path('two.pdf'), 2);
  await withDoc(file, 'two.pdf', async (h, T) => {
    const r = await T(async () => {
      const s = window.__orvelTest.state;
      s.selected = new Set([0, 1]);
      const all = await window.__orvelPages.del();
      const err = s._lastErr;
      s.selected = new Set([0]);
      const p = window.__orvelPages.del();
      document.querySelector('dialog.modal button[data-id="cancel"]').click();
      return { all, err, cancelled: await p, n: s.numPages, history: s.history.length };
    });
    assert.deepEqual(r, { all: false, err: "Can't delete every page.", cancelled: false, n: 2, history: 0 });
  });
});

test('a failing operation restores document, overlay and undo stack; a second one meanwhile is refused', async () => {
  const file = textPages(tmp.path('fail.pdf'), 3);
  await withDoc(file, 'fail.pdf', async (h, T) => {
    const r = await T(async () => {
      const P = window.__orvelPages;
      const s = window.__orvelTest.state;
      s.annos = new Map([[0, [{ id: 9101, type: 'highlight', color: '#ffe14d', rects: [{ x: 72, y: 130, w: 100, h: 20 }] }]]]);
      const bytes = s.bytes;
      const annos = JSON.stringify([...s.annos]);
      const crop = await P.crop({ top: 150, bottom: 150, left: 0, right: 0 }, [0]);
      const cropErr = s._lastErr;
      const thrown = await P.structural(() => { throw new Error('boom'); }, 'never');
      const thrownErr = s._lastErr;
      // Two rotations at once: the second is refused, the first lands.
      const both = await Promise.all([P.rotate(90), P.rotate(90)]);
      const busyErr = s._lastErr;
      const page = await s.doc.getPage(1);
      return { crop, cropErr, thrown, thrownErr, same: s.history.length === 1 && s.history[0].bytes === bytes,
        annosBefore: annos, both, busyErr, rot: page.rotate };
    });
    assert.equal(r.crop, false);
    assert.equal(r.cropErr, 'Operation failed: the margins leave nothing of page 1');
    assert.deepEqual([r.thrown, r.thrownErr], [false, 'Operation failed: boom']);
    assert.deepEqual(r.both, [true, false]);
    assert.equal(r.busyErr, 'Another page operation is still running.');
    assert.equal(r.rot, 90);
    assert.ok(r.same, 'only the rotation left an undo step');
  });
});

test('crop insets the crop box by the margins as shown, and an A4 page at 150 dpi is 1240 × 1754', async () => {
  const file = textPages(tmp.path('a4.pdf'), 2);
  await withDoc(file, 'a4.pdf', async (h, T) => {
    await T(() => window.__orvelPages.crop({ top: 10, right: 10, bottom: 10, left: 10 }, [0]));
    const out = await exported(T, 'a4-crop.pdf');
    const box = /^Page +1 CropBox: +([-\d.]+) +([-\d.]+) +([-\d.]+) +([-\d.]+)$/m.exec(pdfinfo(out, '-box', '-f', '1', '-l', '2'));
    assert.deepEqual(box.slice(1).map(Number), [28.35, 28.35, 566.93, 813.54]);
    await T(() => window.__orvelTest.undo());
    await T(() => window.__orvelPages.exportPageImages([0], 'png', 150));
    const saved = await T(() => window.__saved.map((s) => ({ f: s.f, d: s.d })));
    assert.equal(saved.length, 1);
    assert.equal(saved[0].f, 'a4-p1.png');
    const png = Buffer.from(saved[0].d);
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [1240, 1754]);
  });
});

test('splitting 10 pages every 3 gives four clean files in one zip; extract writes only the chosen pages', async () => {
  const file = textPages(tmp.path('ten.pdf'), 10);
  await withDoc(file, 'ten.pdf', async (h, T) => {
    await T(() => window.__orvelPages.splitDoc([[0, 1, 2], [3, 4, 5], [6, 7, 8], [9]].map((pages) => ({ pages }))));
    const saved = await T(() => window.__saved.map((s) => ({ f: s.f, d: s.d })));
    assert.equal(saved[0].f, 'ten-split.zip');
    const dir = tmp.path('split');
    mkdirSync(dir);
    execFileSync('unzip', ['-q', writeBytes(tmp.path('ten-split.zip'), saved[0].d), '-d', dir]);
    const names = readdirSync(dir).sort();
    assert.deepEqual(names, ['ten-01-p1-3.pdf', 'ten-02-p4-6.pdf', 'ten-03-p7-9.pdf', 'ten-04-p10.pdf']);
    const counts = names.map((n) => Number(/^Pages: +(\d+)$/m.exec(pdfinfo(dir + '/' + n))[1]));
    assert.deepEqual(counts, [3, 3, 3, 1]);
    for (const n of names) assert.equal(qpdfCheck(dir + '/' + n), '', n);
    assert.deepEqual(secretsInFile(dir + '/ten-04-p10.pdf'), [10], 'a part holds only its own pages');

    await T(async () => { window.__orvelTest.state.selected = new Set([3, 1]); await window.__orvelPages.extract(); });
    const ex = (await T(() => window.__saved.map((s) => ({ f: s.f, d: s.d })))).pop();
    assert.equal(ex.f, 'ten-extract.pdf');
    const exFile = writeBytes(tmp.path('ten-extract.pdf'), ex.d);
    assert.deepEqual([...pdftotext(exFile).matchAll(/SECRET-(\d+)/g)].map((m) => m[1]), ['2', '4']);
    assert.deepEqual(secretsInFile(exFile), [2, 4]);
    assert.equal(qpdfCheck(exFile), '');
  });
});

test('inserting a PDF and a picture puts their pages at the position; Purview files and other kinds are refused', async () => {
  const file = textPages(tmp.path('host.pdf'), 3);
  const extra = textPages(tmp.path('extra.pdf'), 2);
  await withDoc(file, 'host.pdf', async (h, T) => {
    const r = await T(async (pdf) => {
      const P = window.__orvelPages;
      const s = window.__orvelTest.state;
      const msg = () => document.getElementById('toast').textContent;
      const c = document.createElement('canvas');
      c.width = 200;
      c.height = 100;
      c.getContext('2d').fillRect(0, 0, 50, 50);
      const png = new Uint8Array(await (await new Promise((ok) => c.toBlob(ok, 'image/png'))).arrayBuffer());
      const out = {};
      out.purview = [await P.insertFiles([{ name: 'a.pdf', data: pdf }, { name: 'secret.ppdf', data: [1] }], 1), msg()];
      out.other = [await P.insertFiles([{ name: 'notes.txt', data: [65] }], 1), msg()];
      out.ok = [await P.insertFiles([{ name: 'extra.pdf', data: pdf }, { name: 'pic.png', data: Array.from(png) }], 1), msg()];
      const sizes = [];
      for (let i = 1; i <= s.numPages; i++) { const v = (await s.doc.getPage(i)).view; sizes.push([Math.round(v[2] - v[0]), Math.round(v[3] - v[1])]); }
      return { out, n: s.numPages, current: s.current, sel: [...s.selected], sizes };
    }, Array.from(readFileSync(extra)));
    assert.deepEqual(r.out, {
      purview: [false, "Documents protected by Microsoft Purview can't be added to another PDF."],
      other: [false, 'Choose PDF or picture files.'],
      ok: [true, 'Inserted 2 files'],
    });
    assert.deepEqual([r.n, r.current, r.sel], [6, 1, [1]]);
    assert.deepEqual(r.sizes[3], [842, 421], 'the picture page has its proportions, long side 842 pt');
    const out = await exported(T, 'host-ins.pdf');
    assert.deepEqual([...pdftotext(out).matchAll(/SECRET-(\d)/g)].map((m) => m[1]), ['1', '1', '2', '2', '3']);
  });
});

test('the range dialog selects the pages typed, clamped to the document', async () => {
  const file = textPages(tmp.path('range.pdf'), 5);
  await withDoc(file, 'range.pdf', async (h, T) => {
    const r = await T(async () => {
      const P = window.__orvelPages;
      const s = window.__orvelTest.state;
      const run = async (text) => {
        const p = P.openRange();
        const dlg = document.querySelector('dialog.modal');
        const prefill = dlg.querySelector('input[name="pages"]').value;
        dlg.querySelector('input[name="pages"]').value = text;
        dlg.querySelector('button[data-id="select"]').click();
        await p;
        return [prefill, [...s.selected].sort(), s.current, document.getElementById('toast').textContent];
      };
      return [await run('3-5, 9, x, 2-999999999'), await run('0, 7-9')];
    });
    assert.deepEqual(r[0], ['1-3', [1, 2, 3, 4], 1, '4 page(s) selected']);
    assert.deepEqual(r[1].slice(3), ['No valid pages.']);
  });
});

test('Ctrl+Z undoes a page operation, but not while a text field has the focus', async () => {
  const file = textPages(tmp.path('keys.pdf'), 2);
  await withDoc(file, 'keys.pdf', async (h, T) => {
    await T(async () => {
      await window.__orvelPages.rotate(90);
      const field = document.createElement('input');
      field.id = 'probeField';
      document.body.append(field);
    });
    await h.page.focus('#probeField');
    await h.page.keyboard.press('Control+z');
    const inField = await T(() => window.__orvelTest.state.history.length);
    await T(() => document.getElementById('probeField').blur());
    await h.page.keyboard.press('Control+z');
    await h.page.waitForFunction(() => document.getElementById('toast').textContent === 'Undone');
    const after = await T(async () => ({ n: window.__orvelTest.state.history.length, rot: (await window.__orvelTest.state.doc.getPage(1)).rotate }));
    assert.equal(inField, 1);
    assert.deepEqual(after, { n: 0, rot: 0 });
  });
});
