// A long file's first page shown over the stage while the whole file is
// still being opened: where and how it is drawn, and that it never stays.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { openPage } from './lib/harness.mjs';
import { tempDir, manyPages, pikepdf, corpus } from './lib/fixtures.mjs';

let tmp;
let h;
let long;
let linked;

before(async () => {
  tmp = tempDir();
  // 2,010 pages in one flat list (pdf.js takes a few hundred milliseconds
  // to open it whole); the first turned 90° and carrying a red
  // square comment with its own appearance.
  manyPages(tmp.path('many.pdf'), 67);
  long = tmp.path('long.pdf');
  pikepdf(`
from pikepdf import Dictionary, Name, Array
p = pikepdf.open(sys.argv[1])
page = p.pages[0]
page.Rotate = 90
ap = p.make_stream(b'1 0 0 rg 0 0 120 120 re f', Type=Name.XObject, Subtype=Name.Form, BBox=Array([0, 0, 120, 120]))
sq = p.make_indirect(Dictionary(Type=Name.Annot, Subtype=Name.Square, Rect=Array([100, 100, 220, 220]),
    C=Array([1, 0, 0]), IC=Array([1, 0, 0]), AP=Dictionary(N=ap), T=pikepdf.String('Reviewer')))
page.Annots = p.make_indirect(Array([sq]))
p.save(sys.argv[2])`, tmp.path('many.pdf'), long);
  // The same with a link on the first page instead: pdf.js has an
  // annotation to draw there, so the stage draws the page itself.
  linked = tmp.path('linked.pdf');
  pikepdf(`
from pikepdf import Dictionary, Name, Array
p = pikepdf.open(sys.argv[1])
link = p.make_indirect(Dictionary(Type=Name.Annot, Subtype=Name.Link, Rect=Array([100, 100, 220, 220]),
    Border=Array([0, 0, 2]), C=Array([0, 0, 1]), A=Dictionary(S=Name.URI, URI=pikepdf.String('https://example.org/'))))
p.pages[0].Annots = p.make_indirect(Array([link]))
p.save(sys.argv[2])`, tmp.path('many.pdf'), linked);
  h = await openPage({ testHooks: true });
});
after(async () => {
  await h?.close();
  tmp?.remove();
});

const T = (fn, arg) => h.page.evaluate(fn, arg);

test('the first page shows at the stage\'s place and size before the stage has it, without its comments, and goes', async () => {
  // Poppler draws the comment: the file does carry a red square on page 1.
  const ppm = execFileSync('pdftoppm', ['-f', '1', '-l', '1', '-r', '20', long], { maxBuffer: 1 << 26 });
  let red = 0;
  for (let i = ppm.length - 3; i > 20; i -= 3) if (ppm[i] > 200 && ppm[i + 1] < 60 && ppm[i + 2] < 60) red++;
  assert.ok(red > 10, 'the fixture\'s comment is drawn by poppler');

  const url = h.serve('/__fx/long.pdf', long);
  const r = await T(async (u) => {
    const t = window.__orvelTest;
    let seen = null;
    const look = () => {
      const box = document.querySelector('.stage-preview[data-painted]');
      if (!box || seen) return;
      const f = box.querySelector('.page-frame').getBoundingClientRect();
      const c = box.querySelector('canvas');
      const copy = document.createElement('canvas');
      copy.width = c.width;
      copy.height = c.height;
      copy.getContext('2d').drawImage(c, 0, 0);
      const d = copy.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let redPx = 0;
      let ink = 0;
      for (let i = 0; i < d.length; i += 4) {
        if (d[i] > 200 && d[i + 1] < 60 && d[i + 2] < 60) redPx++;
        if (d[i] < 128 && d[i + 1] < 128 && d[i + 2] < 128) ink++;
      }
      const p0 = t.state.name === 'long.pdf' && t.state.pages[0];
      seen = { stageHad: !!(p0 && p0.rendered), rect: [f.left, f.top, f.width, f.height], redPx, ink };
      window.__previewCanvas = c;
    };
    const mo = new MutationObserver(look);
    mo.observe(document.getElementById('stageWrap'), { subtree: true, childList: true, attributes: true });
    await t.loadUrl(u, 'long.pdf', { fresh: true });
    mo.disconnect();
    const p = t.state.pages[0];
    while (!p.rendered) await new Promise((ok) => requestAnimationFrame(ok));
    const f = p.frame.getBoundingClientRect();
    return { seen, stage: [f.left, f.top, f.width, f.height], left: document.querySelectorAll('.stage-preview').length,
      pages: t.state.numPages, comments: (t.state.annos.get(0) || []).length, kept: p.canvas === window.__previewCanvas };
  }, url);
  assert.ok(r.seen, 'the first page was shown over the stage');
  assert.equal(r.seen.stageHad, false, 'before the stage had drawn the page');
  r.seen.rect.forEach((v, k) => assert.ok(Math.abs(v - r.stage[k]) <= 1, `frame ${r.seen.rect} where the stage puts it, ${r.stage}`));
  assert.ok(r.stage[2] > r.stage[3], 'the page is turned: wider than high');
  assert.ok(r.seen.ink > 100, 'the page\'s text is drawn');
  assert.equal(r.seen.redPx, 0, 'the comment is not drawn into the picture');
  assert.equal(r.comments, 1, 'the comment became an overlay of the page');
  assert.equal(r.pages, 2010);
  assert.equal(r.left, 0, 'nothing is left over the stage');
  assert.equal(r.kept, true, 'the picture became the stage\'s bitmap of the page');

  // A page with an annotation left to draw is drawn again by the stage.
  const other = await T(async (u) => {
    const t = window.__orvelTest;
    let pic = null;
    const mo = new MutationObserver(() => { pic = pic || document.querySelector('.stage-preview[data-painted] canvas'); });
    mo.observe(document.getElementById('stageWrap'), { subtree: true, childList: true, attributes: true });
    await t.loadUrl(u, 'linked.pdf', { fresh: true });
    mo.disconnect();
    const p = t.state.pages[0];
    while (!p.rendered) await new Promise((ok) => requestAnimationFrame(ok));
    return { previewed: !!pic, kept: p.canvas === pic, left: document.querySelectorAll('.stage-preview').length };
  }, h.serve('/__fx/linked.pdf', linked));
  assert.deepEqual(other, { previewed: true, kept: false, left: 0 });
});

test('a long file overtaken by another open leaves nothing over the stage', async () => {
  const url = h.serve('/__fx/long2.pdf', long);
  const small = h.serve('/__fx/small.pdf', corpus('pdf/pdfjs__sizes.pdf'));
  const r = await T(async ([u, s]) => {
    const t = window.__orvelTest;
    const get = async (url) => new Uint8Array(await (await fetch(url)).arrayBuffer());
    const [long, small] = [await get(u), await get(s)];
    const a = t.loadBytes(long, 'long2.pdf', { fresh: true }).catch((e) => String(e));
    const b = t.loadBytes(small, 'small.pdf', { fresh: true });
    const shownB = await b;
    // Until the overtaken load gives up, nothing of it covers the newer one.
    let over = false;
    let settled = false;
    a.then(() => { settled = true; });
    while (!settled) {
      over = over || !!document.querySelector('.stage-preview');
      await new Promise((ok) => requestAnimationFrame(ok));
    }
    await new Promise((ok) => setTimeout(ok, 300));
    return { res: [await a, shownB], over, name: t.state.name, left: document.querySelectorAll('.stage-preview').length };
  }, [url, small]);
  assert.deepEqual(r, { res: [false, true], over: false, name: 'small.pdf', left: 0 });
});

test('a large file read by range shows its first page from the copy too, and the stage keeps that picture', async () => {
  // 120 pages of 160 KB pictures (19 MB, read by range); page 1 blue on
  // its right half.
  pikepdf(`
import os
p = pikepdf.new()
for n in range(120):
    img = pikepdf.Stream(p, os.urandom(400 * 400))
    img.Type = pikepdf.Name.XObject; img.Subtype = pikepdf.Name.Image
    img.Width = 400; img.Height = 400; img.ColorSpace = pikepdf.Name.DeviceGray; img.BitsPerComponent = 8
    page = p.add_blank_page(page_size=(600, 300))
    page.Resources = pikepdf.Dictionary(XObject=pikepdf.Dictionary(Im0=img))
    page.Contents = p.make_stream(('q 300 0 0 300 0 0 cm /Im0 Do Q ' + ('0 0 1' if n == 0 else '0 1 0') + ' rg 300 0 300 300 re f').encode())
p.save(sys.argv[1], compress_streams=False)`, tmp.path('large.pdf'));
  const r = await T(async (u) => {
    const t = window.__orvelTest;
    let seen = null;
    const look = () => {
      const c = document.querySelector('.stage-preview[data-painted] canvas');
      if (!c || seen) return;
      const g = document.createElement('canvas');
      g.width = c.width;
      g.height = c.height;
      g.getContext('2d').drawImage(c, 0, 0);
      const px = g.getContext('2d').getImageData(Math.floor(c.width * 0.75), Math.floor(c.height / 2), 1, 1).data;
      const p0 = t.state.name === 'large.pdf' && t.state.pages[0];
      seen = { stageHad: !!(p0 && p0.rendered), px: [...px.slice(0, 3)], canvas: c };
    };
    const mo = new MutationObserver(look);
    mo.observe(document.getElementById('stageWrap'), { subtree: true, childList: true, attributes: true });
    await t.loadUrl(u, 'large.pdf', { fresh: true });
    mo.disconnect();
    const p = t.state.pages[0];
    while (!p.rendered) await new Promise((ok) => requestAnimationFrame(ok));
    const { RANGE_FROM } = await import('/orvel/doc/pdfjs.js');
    return { stageHad: seen && seen.stageHad, px: seen && seen.px, kept: !!seen && p.canvas === seen.canvas,
      pages: t.state.numPages, byRange: t.state.bytes.length >= RANGE_FROM, left: document.querySelectorAll('.stage-preview').length };
  }, h.serve('/__fx/large.pdf', tmp.path('large.pdf')));
  assert.deepEqual(r, { stageHad: false, px: [0, 0, 255], kept: true, pages: 120, byRange: true, left: 0 });
});
