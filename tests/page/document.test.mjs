// The document record: start-up with and without files, what the shell is
// told, unsaved changes through save and undo, damaged and overtaken loads,
// and names from documents kept as text.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { openPage, launchBrowser } from './lib/harness.mjs';
import { corpus } from './lib/fixtures.mjs';

const READ_ERROR = "Couldn't read this PDF — it may be encrypted or damaged.";
const MINIMAL = corpus('pdf/qpdf__minimal.pdf');
const THREE = corpus('pdf/pdfjs__doc_1_3_pages.pdf');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const docStates = async (h) => (await h.calls()).filter((c) => c.name === 'doc_state').map((c) => c.args);

test('without files the example document shows and the tab reports no document', async () => {
  for (const replies of [{}, { take_open_files: { reject: 'not available yet: take_open_files' } }]) {
    const h = await openPage({ browser, testHooks: true, replies });
    try {
      const r = await h.page.evaluate(async () => {
        const t = window.__orvelTest;
        const page = await t.state.doc.getPage(1);
        const text = (await page.getTextContent()).items.map((i) => i.str).join(' ');
        return { sample: t.state.sample, name: t.state.name, n: t.state.numPages, thumbs: document.querySelectorAll('.thumb').length,
          text, tool: t.state.tool, title: document.title };
      });
      assert.deepEqual({ ...r, text: undefined }, { sample: true, name: 'sample.pdf', n: 5, thumbs: 5, tool: 'select', title: 'Orvel', text: undefined });
      assert.equal(r.text.replace(/\s+/g, ' '), 'Orvel A PDF workbench — read, annotate, and reshape documents in your browser. '
        + 'Example document — open your own PDF to replace it. Orvel · page 1 of 5');
      await h.page.waitForFunction(() => window.__calls.some((c) => c.name === 'doc_state'));
      assert.deepEqual(await docStates(h), [{ doc: false, dirty: false, title: 'Orvel', name: '' }]);
      assert.deepEqual(h.errors, []);
    } finally { await h.close(); }
  }
});

test('files handed over at start-up open instead of the example', async () => {
  const data = [...readFileSync(THREE)];
  const h = await openPage({ browser, testHooks: true, replies: { take_open_files: [{ name: 'three.pdf', data, dir: '/tmp' }] } });
  try {
    const r = await h.page.evaluate(() => ({ sample: window.__orvelTest.state.sample, name: window.__orvelTest.state.name,
      n: window.__orvelTest.state.numPages, shown: document.getElementById('docName').textContent }));
    assert.deepEqual(r, { sample: false, name: 'three.pdf', n: 3, shown: 'three.pdf' });
    await h.page.waitForFunction(() => window.__calls.some((c) => c.name === 'doc_state'));
    assert.deepEqual(await docStates(h), [{ doc: true, dirty: false, title: 'three.pdf — Orvel', name: 'three.pdf' }]);
  } finally { await h.close(); }
});

test('in a plain browser without the shell the page still starts and shows the example', async () => {
  const h = await openPage({ browser, noShell: true, testHooks: true });
  try {
    assert.equal(await h.page.evaluate(() => window.__orvelTest.state.sample && window.__orvelTest.state.numPages), 5);
    assert.deepEqual(h.errors, []);
  } finally { await h.close(); }
});

test('document page tests', async (t) => {
  const h = await openPage({ browser, testHooks: true });
  t.after(() => h.close());
  const T = (fn, arg) => h.page.evaluate(fn, arg);
  const load = (file, name, opts = { fresh: true }) => T(([u, n, o]) => window.__orvelTest.loadUrl(u, n, o),
    [h.serve('/__fx/' + name, file), name, opts]);
  const lastState = async () => (await docStates(h)).at(-1);
  // The report runs 120 ms after an update (later on a busy machine): wait
  // until the shell has been told what the page now holds.
  const settle = () => h.page.waitForFunction(() => {
    const c = (window.__calls || []).filter((x) => x.name === 'doc_state').pop();
    const s = window.__orvelState();
    return !!c && c.args.doc === s.doc && c.args.dirty === s.dirty && c.args.name === s.name && c.args.title === document.title;
  }, null, { timeout: 5000 });

  await t.test('unsaved changes follow save, undo and a further change', async () => {
    await load(MINIMAL, 'minimal.pdf');
    await settle();
    assert.deepEqual(await lastState(), { doc: true, dirty: false, title: 'minimal.pdf — Orvel', name: 'minimal.pdf' });
    const step = async (action) => {
      await T((a) => {
        const o = window.__orvelTest;
        if (a === 'change') { o.pushHistory('note'); o.state.annos.set(0, [...(o.state.annos.get(0) || []), { id: o.state.edits }]); }
        if (a === 'save') o.markSaved();
        if (a === 'undo') return o.undo();
        return null;
      }, action);
      await settle();
      return [await T(() => window.__orvelTest.isDirty()), (await lastState()).dirty, await T(() => document.title)];
    };
    // [action, dirty afterwards]: the saved state is clean, every other is dirty.
    const rows = [
      ['change', true], ['save', false], ['undo', true], ['change', true],
      ['undo', true], ['save', false], ['change', true], ['undo', false],
    ];
    for (const [action, dirty] of rows) {
      const [isDirty, reported, title] = await step(action);
      assert.equal(isDirty, dirty, action);
      assert.equal(reported, dirty, action + ' (reported)');
      assert.equal(title, (dirty ? '● ' : '') + 'minimal.pdf — Orvel', action + ' (title)');
    }
  });

  await t.test('damaged bytes leave the document, its overlays and history as they were', async () => {
    await load(THREE, 'three.pdf');
    await T(() => {
      const o = window.__orvelTest;
      o.pushHistory('note');
      o.state.annos.set(1, [{ id: 'kept' }]);
      o.state.crypt = { kept: true };
      o.nav.goto(2);
    });
    const snapshot = () => T(() => {
      const s = window.__orvelTest.state;
      return { name: s.name, n: s.numPages, bytes: s.bytes.length, annos: JSON.stringify([...s.annos]), history: s.history.length,
        crypt: s.crypt, current: s.current, dirty: window.__orvelTest.isDirty(), thumbs: document.querySelectorAll('.thumb').length,
        shown: document.getElementById('docName').textContent };
    });
    const before0 = await snapshot();
    const damaged = [
      ['bad1.pdf', corpus('pdf/qpdf__bad1.pdf')],
      ['encrypted.pdf', corpus('pdf-encrypted/pypdf__r2-user-password.pdf')],
    ];
    for (const [name, file] of damaged) {
      const err = await load(file, name).then(() => null, (e) => String(e));
      assert.ok(err, name + ' rejects');
      const toast = await T(() => { const e = document.getElementById('toast'); return [e.textContent, e.classList.contains('error')]; });
      assert.deepEqual(toast, [READ_ERROR, true], name);
      assert.deepEqual(await snapshot(), before0, name);
      assert.equal(await T(() => window.__orvelTest.state._lastErr), READ_ERROR);
    }
  });

  await t.test('a slow load that finishes after a newer one is dropped', async () => {
    // The first load is held back for a second while it splits off its
    // comments (with one to split off), so it finishes last.
    await T(() => {
      let first = true;
      window.__orvelTest.provide('importAnnots', async (bytes) => {
        if (!first) return null;
        first = false;
        await new Promise((ok) => setTimeout(ok, 1000));
        return { bytes, annos: { 0: [{ id: 'stale' }] } };
      });
    });
    const r = await T(async ([slow, fast]) => {
      const o = window.__orvelTest;
      // Both files are fetched first: which load is newer must not depend on
      // which download happens to finish first.
      const [slowBytes, fastBytes] = await Promise.all([slow, fast].map((u) => fetch(u).then((r) => r.arrayBuffer())));
      const a = o.loadBytes(new Uint8Array(slowBytes), 'slow.pdf', { fresh: true });
      await new Promise((ok) => setTimeout(ok, 50));
      const b = o.loadBytes(new Uint8Array(fastBytes), 'fast.pdf', { fresh: true });
      const out = { a: await a, b: await b, name: o.state.name, n: o.state.numPages, thumbs: document.querySelectorAll('.thumb').length,
        annos: o.state.annos.size };
      o.provide('importAnnots', () => null);
      return out;
    }, [h.serve('/__fx/slow.pdf', THREE), h.serve('/__fx/fast.pdf', MINIMAL)]);
    assert.deepEqual(r, { a: false, b: true, name: 'fast.pdf', n: 1, thumbs: 1, annos: 0 });
  });

  await t.test('names from documents are shown as text, never as markup', async () => {
    const name = '<img src=x onerror="window.__hit=1">.pdf';
    await load(MINIMAL, encodeURIComponent(name));
    await T((n) => window.__orvelTest.loadBytes(window.__orvelTest.state.bytes, n), name);
    await settle();
    const r = await T(() => ({ shown: document.getElementById('docName').textContent, imgs: document.querySelectorAll('#titleBar img').length,
      hit: !!window.__hit, title: document.title }));
    assert.deepEqual(r, { shown: name, imgs: 0, hit: false, title: name + ' — Orvel' });
    assert.equal((await lastState()).name, name);
  });
});
