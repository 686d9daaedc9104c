// The page stage against real documents: page geometry, thumbnails, view
// modes, zoom at the pointer, the hand, and how many bitmaps stay alive.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, launchBrowser } from './lib/harness.mjs';
import { corpus, tempDir, rotatedCropped, hugePage, manyPages, popplerSizes, pageCount, pikepdf } from './lib/fixtures.mjs';
import { writeFileSync } from 'node:fs';
import { randomBytes } from 'node:crypto';

let browser;
let tmp;
let h;

before(async () => {
  tmp = tempDir();
  rotatedCropped(tmp.path('rotated.pdf'));
  hugePage(tmp.path('huge.pdf'));
  manyPages(tmp.path('many.pdf'), 4);
  browser = await launchBrowser();
  h = await openPage({ browser, testHooks: true });
});
after(async () => {
  await h?.close();
  await browser?.close();
  tmp?.remove();
});

const T = (fn, arg) => h.page.evaluate(fn, arg);

async function load(file, name) {
  const url = h.serve('/__fx/' + name, file);
  const shown = await T(([u, n]) => window.__orvelTest.loadUrl(u, n, { fresh: true }), [url, name]);
  assert.equal(shown, true);
}

const waitRendered = (i) => h.page.waitForFunction((k) => window.__orvelTest.state.pages[k].rendered, i);

test('shown page sizes after /Rotate and the crop box match poppler', async () => {
  const files = [
    [tmp.path('rotated.pdf'), 'rotated.pdf'],
    [corpus('pdf/qpdf__inherited-rotate.pdf'), 'inherited-rotate.pdf'],
    [corpus('pdf/pdflib__with_cropbox.pdf'), 'with_cropbox.pdf'],
  ];
  for (const [file, name] of files) {
    await load(file, name);
    const want = popplerSizes(file);
    const got = await T(async () => {
      const t = window.__orvelTest;
      await Promise.all(t.state.pages.map((_, i) => t.pages.sizePage(i)));
      return t.state.pages.map((p) => ({ w: p.w1, h: p.h1, sized: p.sized,
        fw: p.frame.getBoundingClientRect().width, scale: t.state.scale }));
    });
    assert.equal(got.length, want.length, name);
    got.forEach((g, i) => {
      assert.ok(g.sized, `${name} p${i + 1} sized`);
      assert.ok(Math.abs(g.w - want[i].w) < 0.01 && Math.abs(g.h - want[i].h) < 0.01,
        `${name} p${i + 1}: ${g.w}×${g.h}, poppler ${want[i].w}×${want[i].h} (rot ${want[i].rot})`);
      // Shown sizes come in layout units of 1/64 px.
      assert.ok(Math.abs(g.fw - g.w * g.scale) < 0.02, `${name} p${i + 1} frame follows the zoom`);
    });
  }
});

test('one thumbnail and one row per page; thumbnails become images, not canvases', async () => {
  const file = corpus('pdf/qpdf__hybrid-xref.pdf');
  await load(file, 'hybrid.pdf');
  const n = pageCount(file);
  await h.page.waitForFunction(() => document.querySelectorAll('#thumbs .thumb-img').length >= 3);
  const r = await T(() => ({
    thumbs: document.querySelectorAll('#thumbs .thumb').length,
    rows: document.querySelectorAll('#pages .page-row').length,
    labels: [...document.querySelectorAll('.page-label')].slice(0, 2).map((e) => e.textContent),
    canvases: document.querySelectorAll('#thumbs canvas').length,
    numPages: window.__orvelTest.state.numPages,
    info: document.getElementById('docInfo').textContent,
    indicator: document.getElementById('pageCount').textContent,
  }));
  assert.deepEqual(r, { thumbs: n, rows: n, labels: ['Page 1', 'Page 2'], canvases: 0, numPages: n,
    info: n + ' pages', indicator: ' / ' + n });
});

test('Ctrl and Shift clicks on thumbnails select pages and move the current page', async () => {
  const thumb = (i) => h.page.locator(`#thumbs .thumb[data-i="${i}"]`);
  await thumb(1).click();
  await thumb(3).click({ modifiers: ['Control'] });
  await thumb(6).click({ modifiers: ['Shift'] });
  const r = await T(() => ({
    sel: [...window.__orvelTest.state.selected].sort((a, b) => a - b),
    current: window.__orvelTest.state.current,
    marked: [...document.querySelectorAll('#thumbs .thumb.selected')].map((t) => Number(t.dataset.i)),
    info: document.getElementById('docInfo').textContent,
  }));
  assert.deepEqual(r.sel, [3, 4, 5, 6]);
  assert.equal(r.current, 6);
  assert.deepEqual(r.marked, [3, 4, 5, 6]);
  assert.match(r.info, /^30 pages {2}· {2}4 selected$/);
});

test('view modes: pairs, cover first, single page at a whole-page fit, and back', async () => {
  await load(corpus('pdf/qpdf__hybrid-xref.pdf'), 'hybrid.pdf');
  // The rows shown, once the stage has seen which are near (a row takes
  // its page blocks when it comes within reach of the view).
  const rows = () => T(async () => {
    await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
    return [...document.querySelectorAll('#pages .page-row')]
    .filter((r) => !r.hidden).slice(0, 3).map((r) => [...r.children].filter((w) => !w.hidden).map((w) => Number(w.dataset.i)));
  });
  await T(() => window.__orvelTest.zoom.setZoom(0.8));
  await T(() => window.__orvelTest.setView('spread'));
  assert.deepEqual(await rows(), [[0, 1], [2, 3], [4, 5]]);
  assert.equal(await T(() => window.__orvelTest.state.fit), 'page', 'a custom zoom becomes fit page');
  const sideBySide = await T(() => {
    const [a, b] = window.__orvelTest.state.pages.map((p) => p.frame.getBoundingClientRect());
    return Math.abs(a.top - b.top) < 1 && Math.abs(b.left - a.right - 10) < 1;
  });
  assert.ok(sideBySide, 'pages 1 and 2 stand side by side, 10 px apart');
  await T(() => window.__orvelTest.setView('spreadc'));
  assert.deepEqual(await rows(), [[0], [1, 2], [3, 4]]);

  await T(() => window.__orvelTest.nav.goto(4));
  await T(() => window.__orvelTest.setView('single'));
  assert.deepEqual(await rows(), [[4]]);
  const single = await T(() => {
    const t = window.__orvelTest;
    const s = document.getElementById('stage').getBoundingClientRect();
    const f = t.state.pages[4].frame.getBoundingClientRect();
    return { fit: t.state.fit, whole: f.top >= s.top && f.bottom <= s.bottom, scale: t.state.scale, want: t.zoom.fitScale('page') };
  });
  assert.equal(single.fit, 'page');
  assert.ok(single.whole, 'the whole page is on screen');
  assert.ok(Math.abs(single.scale - single.want) < 1e-6);

  await T(() => window.__orvelTest.setView('cont'));
  const back = await T(() => ({ fit: window.__orvelTest.state.fit, shown: window.__orvelTest.state.pages.filter((p) => !p.wrap.hidden).length }));
  assert.deepEqual(back, { fit: 'page', shown: 30 });
});

test('Ctrl+wheel zooms about the pointer, stops at 30 % and 300 %, and never zooms the window', async () => {
  await load(corpus('pdf/qpdf__hybrid-xref.pdf'), 'hybrid.pdf');
  // Wide enough that the stage can scroll sideways both before and after.
  await T(() => {
    window.__orvelTest.zoom.setZoom(1.6);
    const s = document.getElementById('stage');
    s.scrollTop = 900;
    s.scrollLeft = (s.scrollWidth - s.clientWidth) / 2;
  });
  // A point on page 2, whose top is scrolled off screen.
  const x = 800;
  const y = 300;
  const under = () => T(([px, py]) => {
    const t = window.__orvelTest;
    const i = t.state.pages.findIndex((p) => { const r = p.frame.getBoundingClientRect(); return py >= r.top && py <= r.bottom; });
    const r = t.state.pages[i].frame.getBoundingClientRect();
    return { i, top: r.top, x: (px - r.left) / t.state.scale, y: (py - r.top) / t.state.scale, scale: t.state.scale };
  }, [x, y]);
  const before0 = await under();
  assert.ok(before0.top < 0, 'the page is partly off screen');
  await h.page.mouse.move(x, y);
  await h.page.keyboard.down('Control');
  try {
    for (let k = 0; k < 2; k++) await h.page.mouse.wheel(0, -100);
    await h.page.waitForFunction((s) => window.__orvelTest.state.scale > s * 1.4, before0.scale);
    const after0 = await under();
    assert.equal(after0.i, before0.i);
    assert.ok(Math.abs(after0.x - before0.x) < 1 && Math.abs(after0.y - before0.y) < 1,
      `point under the pointer ${JSON.stringify(before0)} → ${JSON.stringify(after0)}`);
    for (let k = 0; k < 12; k++) await h.page.mouse.wheel(0, -400);
    await h.page.waitForFunction(() => window.__orvelTest.state.scale === 3);
    for (let k = 0; k < 16; k++) await h.page.mouse.wheel(0, 400);
    await h.page.waitForFunction(() => window.__orvelTest.state.scale === 0.3);
  } finally {
    await h.page.keyboard.up('Control');
  }
  const r = await T(() => ({ label: document.getElementById('zoomLabel').textContent, vv: window.visualViewport.scale }));
  assert.deepEqual(r, { label: '30%', vv: 1 });
});

test('a page wider than the stage scrolls from its left edge', async () => {
  await T(() => window.__orvelTest.zoom.setZoom(3));
  const r = await T(() => {
    const s = document.getElementById('stage');
    s.scrollLeft = 0;
    const f = window.__orvelTest.state.pages[window.__orvelTest.state.current].frame.getBoundingClientRect();
    return { left: f.left - s.getBoundingClientRect().left, wide: s.scrollWidth > s.clientWidth };
  });
  assert.ok(r.wide);
  assert.ok(r.left >= 0 && r.left <= 20, `frame starts ${r.left} px into the stage`);
});

test('the hand: Space+drag and middle-drag pan the stage, a tap of Space pages down', async () => {
  await T(() => {
    document.activeElement.blur();
    window.__orvelTest.zoom.setZoom(2.5);
    const s = document.getElementById('stage');
    s.scrollTop = 1000;
    s.scrollLeft = 200;
  });
  await h.page.mouse.move(700, 500);
  const pos = () => T(() => { const s = document.getElementById('stage'); return [s.scrollLeft, s.scrollTop]; });
  await h.page.keyboard.down('Space');
  await h.page.mouse.down();
  await h.page.mouse.move(650, 380, { steps: 4 });
  await h.page.mouse.up();
  await h.page.keyboard.up('Space');
  assert.deepEqual(await pos(), [250, 1120]);
  await h.page.mouse.down({ button: 'middle' });
  await h.page.mouse.move(700, 500, { steps: 4 });
  await h.page.mouse.up({ button: 'middle' });
  assert.deepEqual(await pos(), [200, 1000]);
  const height = await T(() => document.getElementById('stage').clientHeight);
  await h.page.keyboard.press('Space');
  const [, top] = await pos();
  assert.ok(Math.abs(top - (1000 + 0.9 * height)) <= 1, `${top}`);
});

test('bitmaps of pages far from view are released and one page never exceeds the pixel cap', async () => {
  await load(tmp.path('many.pdf'), 'many.pdf');
  await T(() => window.__orvelTest.zoom.setZoom(1.5));
  // Scroll through the whole document, two screens at a time.
  const steps = await T(() => { const s = document.getElementById('stage'); return Math.ceil(s.scrollHeight / s.clientHeight / 2); });
  for (let k = 0; k <= steps; k++) {
    await T((kk) => { const s = document.getElementById("stage"); s.scrollTop = kk * 2 * s.clientHeight; }, k);
    await h.page.waitForTimeout(30);
  }
  await h.page.waitForTimeout(300);
  const live = await T(() => window.__orvelTest.state.pages.filter((p) => p.canvas.width > 0).map((_, i) => i).length);
  assert.ok(live > 0 && live <= 16, `${live} of 120 pages hold a bitmap`);
  const early = await T(() => window.__orvelTest.state.pages.slice(0, 20).some((p) => p.canvas.width > 0));
  assert.equal(early, false, 'pages from the start hold no bitmap at the end');

  // A zoom and at once a jump away: the pages the zoom drew, or was to draw
  // next to the old view, keep nothing once the jump has taken them far.
  await load(tmp.path('many.pdf'), 'many.pdf');
  await T(() => window.__orvelTest.zoom.setZoom(1.5));
  await T(() => { const s = document.getElementById('stage'); s.scrollTop = s.scrollHeight; });
  await h.page.waitForTimeout(800);
  await T(() => { window.__orvelTest.zoom.setZoom(1.2); document.getElementById('stage').scrollTop = 0; });
  await h.page.waitForTimeout(800);
  const left = await T(() => window.__orvelTest.state.pages.map((p, i) => (p.canvas.width > 0 ? i : -1)).filter((i) => i >= 40));
  assert.deepEqual(left, [], 'pages by the old view hold no bitmap after the jump');

  await load(tmp.path('huge.pdf'), 'huge.pdf');
  await T(() => window.__orvelTest.zoom.setZoom(3));
  await waitRendered(0);
  const c = await T(() => {
    const p = window.__orvelTest.state.pages[0];
    const r = p.canvas.getBoundingClientRect();
    return { px: p.canvas.width * p.canvas.height, cap: window.__orvelTest.pages.MAX_CANVAS_PIXELS,
      cssW: r.width, frameW: p.frame.getBoundingClientRect().width };
  });
  assert.ok(c.px <= c.cap && c.px > c.cap * 0.95, `${c.px} px`);
  assert.ok(Math.abs(c.cssW - c.frameW) < 0.5, 'the capped bitmap still covers the frame');
  assert.deepEqual(h.errors, []);
});

test('zoom steps in and out redraw the page in view exactly as a fresh drawing at each zoom', async () => {
  await load(tmp.path('rotated.pdf'), 'rotated.pdf');
  await T(() => window.__orvelTest.zoom.setZoom(1.2));
  await waitRendered(0);
  for (const dir of [1, 1, -1, -1, -1, 1]) {
    // Still for a moment first: the bitmaps for the next step are made
    // ready meanwhile and the step draws into one of them.
    await h.page.waitForTimeout(600);
    await T((d) => window.__orvelTest.zoom.zoomStep(d), dir);
    await h.page.waitForFunction(() => {
      const t = window.__orvelTest;
      const p = t.state.pages[0];
      return p.rendered && p.bitmapScale === t.state.scale;
    });
    const r = await T(async () => {
      const t = window.__orvelTest;
      const p = t.state.pages[0];
      const page = await t.state.doc.getPage(1);
      const vp = page.getViewport({ scale: t.state.scale });
      const k = t.pages.bitmapRatio(vp);
      const c = document.createElement('canvas');
      c.width = p.canvas.width;
      c.height = p.canvas.height;
      await page.render({ canvasContext: c.getContext('2d', { alpha: false }), viewport: vp,
        transform: k !== 1 ? [k, 0, 0, k, 0, 0] : undefined, annotationMode: window.pdfjsLib.AnnotationMode.ENABLE_FORMS }).promise;
      const shown = document.createElement('canvas');
      shown.width = c.width;
      shown.height = c.height;
      shown.getContext('2d').drawImage(p.canvas, 0, 0);
      const a = shown.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const b = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let diff = 0;
      for (let j = 0; j < a.length; j++) if (a[j] !== b[j]) diff++;
      return { scale: t.state.scale, w: c.width, diff, w1: Math.round(vp.width) };
    });
    assert.equal(r.diff, 0, `at ${r.scale}: ${r.diff} bytes differ from a fresh drawing`);
    assert.ok(Math.abs(r.w - r.w1) <= 1, `bitmap ${r.w} px wide for a ${r.w1} px page`);
  }
  assert.deepEqual(h.errors, []);
});

test('rows away from the view stand in at their pages\' size: a far page lands where it was sent, layers only on pages that came near', async () => {
  await load(tmp.path('many.pdf'), 'many.pdf');
  await T(() => Promise.all(window.__orvelTest.state.pages.map((_, i) => window.__orvelTest.pages.sizePage(i))));
  // [view, zoom, page sent to, a page the jump passes over]
  for (const [view, scale, to, over] of [['cont', 1.3, 80, 40], ['spread', 0.9, 101, 60], ['cont', 0.5, 20, 35]]) {
    await T(([v, s]) => window.__orvelTest.setView(v).then(() => window.__orvelTest.zoom.setZoom(s)), [view, scale]);
    await T((i) => window.__orvelTest.nav.scrollToPage(i, false), to);
    await waitRendered(to);
    const r = await T(([i, j]) => {
      const t = window.__orvelTest;
      const s = document.getElementById('stage');
      const p = t.state.pages[i];
      return { gap: p.frame.getBoundingClientRect().top - s.getBoundingClientRect().top,
        pad: parseFloat(getComputedStyle(s).paddingTop), layers: !!p.overlay && p.overlay.parentNode === p.frame,
        over: t.state.pages[j].overlay };
    }, [to, over]);
    assert.ok(Math.abs(r.gap - r.pad) < 1, `${view} ${scale}: page ${to + 1} is ${r.gap} px below the stage's top`);
    assert.ok(r.layers, `${view}: the page shown has its layers`);
    assert.equal(r.over, null, `${view}: page ${over + 1}, never near, has none`);
  }
  await T(() => window.__orvelTest.setView('cont'));
});

test('a long document paints its current page before laying out the rest; a newer load failing meanwhile leaves it whole', async () => {
  const many = h.serve('/__fx/many.pdf', tmp.path('many.pdf'));
  const bad = h.serve('/__fx/bad1.pdf', corpus('pdf/qpdf__bad1.pdf'));
  const r = await T(async ([goodUrl, badUrl]) => {
    const o = window.__orvelTest;
    const [good, damaged] = await Promise.all([goodUrl, badUrl].map((u) => fetch(u).then((x) => x.arrayBuffer())));
    const frame = () => new Promise((ok) => requestAnimationFrame(ok));
    const count = () => [document.querySelectorAll('#pages .page-row').length, document.querySelectorAll('#thumbs .thumb').length];
    const stage = document.getElementById('stage');
    // How far page i's frame is below the top of the stage's content box.
    const top = (i) => o.state.pages[i].frame.getBoundingClientRect().top - stage.getBoundingClientRect().top
      - parseFloat(getComputedStyle(stage).paddingTop);
    const out = {};
    // [current page, fresh]: a new document from its start, and the same
    // bytes again at page 100 as after a page operation.
    for (const [current, fresh] of [[0, true], [100, false]]) {
      o.state.current = current;
      const before = o.state.pages;
      let atPaint = null;
      const watch = () => {
        const p = o.state.pages !== before && o.state.pages[current];
        if (p && p.rendered) atPaint = count().concat(Math.round(top(current)));
        else requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
      out[current] = { shown: await o.loadBytes(new Uint8Array(good), 'many.pdf', { fresh }) };
      while (!atPaint) await frame();
      Object.assign(out[current], { atPaint, after: count(), top: Math.round(top(current)) });
    }
    // A damaged file dropped while the long one is still being shown.
    const before = o.state.pages;
    const a = o.loadBytes(new Uint8Array(good), 'many.pdf', { fresh: true });
    while (o.state.pages === before) await frame();
    const b = o.loadBytes(new Uint8Array(damaged), 'bad.pdf', { fresh: true }).then(() => 'shown', () => 'failed');
    out.race = { a: await a, b: await b, name: o.state.name, after: count() };
    return out;
  }, [many, bad]);
  for (const current of [0, 100]) {
    const x = r[current];
    assert.equal(x.shown, true);
    assert.ok(x.atPaint[0] < 20 && x.atPaint[1] === 0, `page ${current + 1} painted with ${x.atPaint} rows and thumbnails`);
    assert.ok(Math.abs(x.atPaint[2]) <= 1, `page ${current + 1} is painted at the top (${x.atPaint[2]})`);
    assert.deepEqual(x.after, [120, 120], `page ${current + 1}: whole stage and rail once loaded`);
    assert.ok(Math.abs(x.top) <= 1, `page ${current + 1} is at the top (${x.top})`);
  }
  assert.deepEqual(r.race, { a: true, b: 'failed', name: 'many.pdf', after: [120, 120] });
});

// Three pages past the size pdf.js reads by range: each a 6 MB picture of
// noise on the left and a rectangle of its own colour on the right.
const BIG = `
import os
p = pikepdf.new()
for rgb in ['1 0 0', '0 1 0', '0 0 1']:
    img = pikepdf.Stream(p, os.urandom(2000 * 1000 * 3))
    img.Type = pikepdf.Name.XObject; img.Subtype = pikepdf.Name.Image
    img.Width = 2000; img.Height = 1000; img.ColorSpace = pikepdf.Name.DeviceRGB; img.BitsPerComponent = 8
    page = p.add_blank_page(page_size=(600, 300))
    page.Resources = pikepdf.Dictionary(XObject=pikepdf.Dictionary(Im0=img))
    page.Contents = p.make_stream(('q 300 0 0 300 0 0 cm /Im0 Do Q ' + rgb + ' rg 300 0 300 300 re f').encode())
p.save(sys.argv[1])
`;

test('a file read by range shows the right pages from its start to its end; damaged, it is refused and the shown one stays', async () => {
  pikepdf(BIG, tmp.path('big.pdf'));
  writeFileSync(tmp.path('junk.pdf'), Buffer.concat([Buffer.from('%PDF-1.7\n'), randomBytes(17 * 1024 * 1024)]));
  await load(tmp.path('big.pdf'), 'big.pdf');
  const r = await T(async () => {
    const t = window.__orvelTest;
    const colours = [];
    for (const i of [2, 0, 1]) {
      await t.pages.renderPage(i);
      const c = t.state.pages[i].canvas;
      const g = document.createElement('canvas').getContext('2d');
      g.drawImage(c, Math.floor(c.width * 0.75), Math.floor(c.height / 2), 1, 1, 0, 0, 1, 1);
      const px = g.getImageData(0, 0, 1, 1).data;
      colours[i] = [...px.slice(0, 3)];
    }
    const { RANGE_FROM } = await import('/orvel/doc/pdfjs.js');
    return { colours, big: t.state.bytes.length > RANGE_FROM, n: t.state.numPages };
  });
  assert.deepEqual(r, { colours: [[255, 0, 0], [0, 255, 0], [0, 0, 255]], big: true, n: 3 });
  const err = await load(tmp.path('junk.pdf'), 'junk.pdf').then(() => null, (e) => String(e));
  assert.ok(err, 'the damaged file is refused');
  assert.deepEqual(await T(() => [window.__orvelTest.state.name, window.__orvelTest.state.numPages]), ['big.pdf', 3]);
});
