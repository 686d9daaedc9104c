// The annotation overlay in the page: gestures that make nothing leave no
// undo step, text boxes left empty take their step back, the signature
// lock, records kept on their page, highlights over real text, drawing at
// 200 %, comments brought back on open (names kept as text), signed files
// left as they are, and Korean text written from the page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { openPage, launchBrowser } from './lib/harness.mjs';
import { corpus, tempDir } from './lib/fixtures.mjs';
import { tenKinds } from '../node/lib/annot-fixtures.mjs';

const MULTI = corpus('pdf/pypdf-samples__multicolumn.pdf');
const SIGNED = corpus('pdf-signed/signpdf__signed.pdf');

let browser;
let tmp;
before(async () => { browser = await launchBrowser(); tmp = tempDir(); });
after(async () => { await browser?.close(); tmp?.remove(); });

test('annotation page tests', async (t) => {
  const h = await openPage({ browser, testHooks: true });
  t.after(() => h.close());
  const page = h.page;
  const T = (fn, arg) => page.evaluate(fn, arg);
  const load = (file, name) => T(([u, n]) => window.__orvelTest.loadUrl(u, n, { fresh: true }), [h.serve('/__fx/' + name, file), name]);
  const frame = async (i = 0) => page.locator('.page-frame').nth(i).boundingBox();
  const scale = () => T(() => window.__orvelTest.state.scale);
  // Client position of a display-space point on page i.
  const at = async (x, y, i = 0) => { const b = await frame(i); const s = await scale(); return [b.x + x * s, b.y + y * s]; };
  const dragPts = async (from, to, opts = {}) => {
    await page.mouse.move(...from);
    if (opts.shift) await page.keyboard.down('Shift');
    await page.mouse.down();
    await page.mouse.move(...to, { steps: opts.steps || 6 });
    await page.mouse.up();
    if (opts.shift) await page.keyboard.up('Shift');
  };
  const tool = async (name) => {
    if (!(await page.$(`#ribbon [data-tool="${name}"]`))) await page.click('#ribTabs [data-tab="Comment"] .rib-tab-name');
    await page.click(`#ribbon [data-tool="${name}"]`);
  };
  const status = () => T(() => ({ n: window.__orvelTest.state.history.length, dirty: window.__orvelTest.isDirty(),
    recs: [...window.__orvelTest.state.annos.values()].flat().length }));
  const toastText = () => T(() => document.getElementById('toast').textContent);
  const recs = () => T(() => [...window.__orvelTest.state.annos.values()].flat());

  await t.test('gestures that make nothing leave no record and no undo step', async () => {
    await load(MULTI, 'multi.pdf');
    const start = await status();
    const rows = [
      ['pen', [300, 700], [300, 700], 1],
      ['rect', [300, 700], [302, 702], 6],
      ['arrow', [300, 700], [303, 700], 6],
      ['highlight', [300, 60], [301, 61], 6],
    ];
    for (const [name, a, b, steps] of rows) {
      await tool(name);
      await dragPts(await at(...a), await at(...b), { steps });
      await page.waitForTimeout(50);
      assert.deepEqual(await status(), start, name);
    }
    await page.waitForFunction(() => document.getElementById('toast').textContent === 'Drag over text, or drag a box around a picture or table');
    assert.deepEqual(await status(), start);
  });

  await t.test('a highlight pressed on text follows the lines of its column', async () => {
    await tool('highlight');
    // From inside the left column's first text line to a few lines down.
    const tb = await T(async () => {
      const p = await window.__orvelTest.state.doc.getPage(1);
      const vp = p.getViewport({ scale: 1 });
      const items = (await p.getTextContent()).items.filter((i) => i.str.trim().length > 20);
      const pt = (i) => { const [x, y] = vp.convertToViewportPoint(i.transform[4], i.transform[5]); return [x + 3, y - 3]; };
      // Where the right column starts.
      const right = Math.min(...items.map((i) => i.transform[4]).filter((x) => x > vp.width / 2));
      return { a: pt(items[2]), b: pt(items[5]), right };
    });
    await dragPts(await at(...tb.a), await at(tb.b[0] + 40, tb.b[1]));
    await page.waitForFunction(() => [...window.__orvelTest.state.annos.values()].flat().length === 1);
    const [r] = await recs();
    assert.equal(r.type, 'highlight');
    assert.ok(r.rects.length >= 3, JSON.stringify(r.rects));
    assert.ok(r.rects.every((q) => q.x + q.w < tb.right), 'stays in the left column: ' + JSON.stringify(r.rects));
    assert.equal((await status()).n, 1);
    await T(() => window.__orvelTest.undo());
    assert.deepEqual(await status(), { n: 0, dirty: false, recs: 0 });
  });

  await t.test('a text box left empty goes with its undo step; a typed one is one step', async () => {
    await tool('text');
    await page.mouse.click(...await at(100, 400));
    await page.waitForFunction(() => document.querySelector('.anno-text.editing'));
    assert.equal(await toastText(), 'Type your text, then click elsewhere');
    await page.mouse.click(...await at(500, 600));
    await page.waitForTimeout(50);
    assert.deepEqual(await status(), { n: 0, dirty: false, recs: 0 });

    await tool('text');
    await page.mouse.click(...await at(100, 400));
    await page.waitForFunction(() => document.querySelector('.anno-text.editing'));
    await page.keyboard.type('첫 줄');
    await page.keyboard.press('Enter');
    await page.keyboard.type('<b>second</b>');
    await page.mouse.click(...await at(500, 600));
    await page.waitForTimeout(50);
    const [r] = await recs();
    assert.equal(r.text, '첫 줄\n<b>second</b>');
    assert.equal(await T(() => document.querySelector('.anno-text b')), null, 'typed markup stays text');
    assert.deepEqual(await status(), { n: 1, dirty: true, recs: 1 });
    await T(() => window.__orvelTest.undo());
    assert.deepEqual(await status(), { n: 0, dirty: false, recs: 0 });
    assert.equal(await T(() => document.querySelectorAll('.anno-box').length), 0);
  });

  await t.test('a shape with Shift snaps; records dragged off the page keep part of themselves on it', async () => {
    await tool('arrow');
    await dragPts(await at(100, 300), await at(100 + 87, 300 - 50), { shift: true });
    const [arrow] = (await recs()).filter((r) => r.kind === 'arrow');
    assert.ok(Math.abs(Math.abs(arrow.x2 - arrow.x1) - Math.abs(arrow.y2 - arrow.y1)) < 0.01, 'snapped to 45°');
    await tool('select');
    // Drag the arrow by its line far beyond the top-left corner.
    await dragPts(await at(143, 257), await at(-400, -400), { steps: 8 });
    const [moved] = (await recs()).filter((r) => r.kind === 'arrow');
    assert.ok(Math.max(moved.x1, moved.x2) >= 15.9 && Math.max(moved.y1, moved.y2) >= 15.9, JSON.stringify(moved));

    await T(() => window.__orvelAnnot.placeOnCurrent({ type: 'stamp', w: 140, h: 44, label: 'DRAFT', color: '#e0a000' }));
    const stamp = () => recs().then((l) => l.find((r) => r.type === 'stamp'));
    await page.waitForTimeout(600); // the smooth scroll settles
    const s0 = await stamp();
    const W = await T(() => window.__orvelTest.state.pages[0].w1);
    await dragPts(await at(s0.x + 20, s0.y + 20), await at(W + 300, 2000), { steps: 8 });
    const s1 = await stamp();
    assert.ok(s1.x <= W - 16 + 0.01 && s1.x > W - 40, JSON.stringify(s1));
  });

  await t.test('a placed signature locks when the selection moves on; undo brings back a movable one', async () => {
    await T(() => { const o = window.__orvelTest; o.state.annos = new Map(); o.state.history = []; });
    const png = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==';
    await T((u) => window.__orvelAnnot.placeOnCurrent({ type: 'image', w: 180, h: 60, dataUrl: u }), png);
    assert.match(await toastText(), /^Signature placed on page 1 — drag to position$/);
    let [sig] = await recs();
    await page.waitForTimeout(600); // the smooth scroll settles
    await dragPts(await at(sig.x + 90, sig.y + 30), await at(sig.x + 60, sig.y + 30));
    [sig] = await recs();
    // A press on the page beside the signature, in view whatever the height of the ribbon.
    await page.mouse.click(...await at(30, sig.y + 30));
    assert.equal(await toastText(), 'Signature locked — it can no longer be moved, resized or deleted');
    assert.equal((await recs())[0].locked, true);
    // Not selectable, movable or deletable any more.
    await dragPts(await at(sig.x + 90, sig.y + 30), await at(sig.x + 10, sig.y + 10));
    await page.keyboard.press('Delete');
    const [still] = await recs();
    assert.deepEqual([still.x, still.y, still.locked], [sig.x, sig.y, true]);
    assert.equal(await T(() => window.__orvelTest.state.selAnno), null);
    await T(() => window.__orvelTest.undo());
    const [back] = await recs();
    assert.equal(back.locked, undefined);
    assert.equal(await T(() => document.querySelector('.anno-image').classList.contains('locked')), false);
  });

  await t.test('a stroke drawn at 200 % lands in page points', async () => {
    await T(() => { window.__orvelTest.state.annos = new Map(); window.__orvelTest.zoom.setZoom(2); });
    await T(() => window.__orvelTest.nav.goto(0));
    // The page stays where it is for a few frames: the zoom's layout is done.
    await T(async () => {
      const rect = () => window.__orvelTest.state.pages[0].frame.getBoundingClientRect();
      let last = null;
      for (let same = 0; same < 3;) {
        await new Promise((ok) => requestAnimationFrame(ok));
        const r = rect();
        same = last && r.x === last.x && r.y === last.y && r.width === last.width ? same + 1 : 0;
        last = r;
      }
    });
    await tool('pen');
    await dragPts(await at(100, 120), await at(160, 150), { steps: 10 });
    const [r] = await recs();
    assert.equal(r.type, 'stroke');
    assert.ok(Math.abs(r.pts[0].x - 100) < 0.6 && Math.abs(r.pts[0].y - 120) < 0.6, JSON.stringify(r.pts[0]));
    assert.ok(Math.abs(r.pts.at(-1).x - 160) < 0.6 && Math.abs(r.pts.at(-1).y - 150) < 0.6);
    await T(() => window.__orvelTest.zoom.setZoom(1.1));
  });

  await t.test('comments come back as records on open, with names kept as text', async () => {
    tenKinds(tmp.path('ten.pdf'));
    await load(tmp.path('ten.pdf'), 'ten.pdf');
    const s = await status();
    assert.deepEqual(s, { n: 0, dirty: false, recs: 10 });
    const note = page.locator('.anno-note');
    assert.equal(await note.getAttribute('title'), '<img src=x onerror="window.__pwned=1">Kim: note text');
    assert.equal(await T(() => document.querySelectorAll('.overlay img').length), 0);
    assert.equal(await T(() => window.__pwned), undefined);
    // The highlight marked hidden by its author is not drawn.
    const hidden = (await recs()).find((r) => r.meta.NM === 'nm-hl');
    assert.equal(await T((id) => document.querySelector(`.ink [data-id="${id}"]`), hidden.id), null);

    // Saved without a change: the file as it was, not a rewrite; after a
    // change (and after its undo) the records decide.
    const saveIsOriginal = (flatten) => T(async (f) => {
      const o = window.__orvelTest;
      const file = new Uint8Array(await (await fetch('/__fx/ten.pdf')).arrayBuffer());
      const out = await o.hooks.bake(o.state.bytes, { flatten: f });
      return out.length === file.length && out.every((v, k) => v === file[k]);
    }, flatten);
    assert.equal(await saveIsOriginal(false), true);
    assert.equal(await saveIsOriginal(true), false, 'flattening always draws');
    await T(() => {
      const o = window.__orvelTest;
      o.pushHistory('colour');
      [...o.state.annos.values()].flat().find((r) => r.type === 'note').color = '#ff0000';
    });
    assert.equal(await saveIsOriginal(false), false);
    await T(() => window.__orvelTest.undo());
    assert.equal(await saveIsOriginal(false), true);
  });

  await t.test('a signed file opens with its bytes untouched and saves them back unchanged', async () => {
    await load(SIGNED, 'signed.pdf');
    const same = await T(async () => {
      const o = window.__orvelTest;
      const file = new Uint8Array(await (await fetch('/__fx/signed.pdf')).arrayBuffer());
      const out = await o.hooks.bake(o.state.bytes, { flatten: false });
      const eq = (a, b) => a.length === b.length && a.every((v, k) => v === b[k]);
      return { loaded: eq(o.state.bytes, file), saved: eq(out, file), recs: o.state.annos.size };
    });
    assert.deepEqual(same, { loaded: true, saved: true, recs: 0 });
  });

  await t.test('Korean text written from the page embeds NanumGothic', async () => {
    await load(MULTI, 'multi.pdf');
    const r = await T(async () => {
      const o = window.__orvelTest;
      o.state.annos.set(0, [{ id: 9001, type: 'text', x: 50, y: 50, size: 14, color: '#171a21', text: '한국어 메모' }]);
      const out = await o.hooks.bake(o.state.bytes, { keepComments: true });
      const doc = await window.pdfjsLib.getDocument({ data: out.slice(), isEvalSupported: false }).promise;
      const annots = await (await doc.getPage(1)).getAnnotations();
      await doc.destroy();
      return { grew: out.length - o.state.bytes.length, kinds: annots.map((a) => a.subtype), text: annots.map((a) => a.contentsObj && a.contentsObj.str) };
    });
    assert.deepEqual([r.kinds, r.text], [['FreeText'], ['한국어 메모']]);
    // Helvetica would add a few hundred bytes; the hollow NanumGothic adds more, within its bound.
    assert.ok(r.grew > 20 * 1024 && r.grew < 300 * 1024, JSON.stringify(r));
  });

  assert.deepEqual(h.errors.map(String), []);
});
