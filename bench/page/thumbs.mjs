// The thumbnail measures, each run in a page that has opened nothing yet
// (a fresh renderer): Orvel's own rail, and the plain pdf.js loop it is
// held against. `page` is a Playwright page or the shell's stand-in for
// one (run.mjs); `url` serves the PDF's bytes on the page's own origin.

// Orvel's rail: from the bytes to every page's thumbnail image. The rail
// is scrolled through once, one rail height a frame, each position set in
// a frame's animation callback so that the same frame's intersection
// update sees it (whatever draws the thumbnails that come near view sees
// each of them), then watched every frame until it holds an image for
// every page or `capMs` passed. Should the count stop rising for two
// seconds with some missing, the first missing one is scrolled into view,
// as a user would, and counted in `revisits`. Answers ms from the bytes:
// `opened` (the load resolved), `scrolled` (the rail's end reached) and
// `total` (all made), with the counts made.
export function orvelThumbs(page, url, name, capMs = 600000) {
  return page.evaluate(async ([u, n, cap]) => {
    const t = window.__orvelTest;
    const bytes = new Uint8Array(await (await fetch(u)).arrayBuffer());
    const frame = () => new Promise((ok) => requestAnimationFrame(ok));
    const t0 = performance.now();
    await t.loadBytes(bytes, n, { fresh: true });
    const opened = performance.now() - t0;
    const rail = document.getElementById('thumbs');
    const made = () => rail.querySelectorAll('.thumb-img').length;
    const want = t.state.numPages;
    for (let top = 0; top < rail.scrollHeight; top += Math.max(1, rail.clientHeight)) {
      await frame();
      rail.scrollTop = top;
    }
    await frame();
    const scrolled = performance.now() - t0;
    let revisits = 0;
    let last = made();
    let since = performance.now();
    for (let now = since; last < want && now - t0 < cap; now = performance.now()) {
      await frame();
      const m = made();
      if (m !== last) { last = m; since = now; continue; }
      if (now - since < 2000) continue;
      const missing = [...rail.children].find((c) => !c.querySelector('.thumb-img'));
      if (missing) { missing.scrollIntoView({ block: 'center' }); revisits++; }
      since = now;
    }
    return { opened, scrolled, total: performance.now() - t0, made: made(), want, revisits,
      canvases: rail.querySelectorAll('canvas').length };
  }, [url, name, capMs]);
}

// The anchor: pdf.js as a plain program would make thumbnails. The pdf.js
// the page itself loaded (the vendored 3.11), getDocument with its
// defaults but for the character maps, standard fonts and eval the page
// sets too, so the worker is pdf.js's own default: a new one from the
// worker script the page set. Pages one at a time at scale 0.2, each drawn
// on a canvas, kept as a PNG <img> in a scrolling column on screen (as a
// rail would hold it), the canvas emptied and page.cleanup() called after
// each. Answers ms from the bytes to the last image and the page count.
export function pdfjsLoop(page, url, scale = 0.2) {
  return page.evaluate(async ([u, s]) => {
    const lib = window.pdfjsLib;
    const bytes = new Uint8Array(await (await fetch(u)).arrayBuffer());
    const column = document.createElement('div');
    column.style.cssText = 'position:fixed;left:0;top:0;bottom:0;width:140px;overflow:auto;z-index:99999;background:#fff';
    document.body.append(column);
    const t0 = performance.now();
    const doc = await lib.getDocument({ data: bytes, cMapUrl: '/vendor/pdfjs/cmaps/', cMapPacked: true,
      standardFontDataUrl: '/vendor/pdfjs/standard_fonts/', isEvalSupported: false }).promise;
    for (let i = 1; i <= doc.numPages; i++) {
      const p = await doc.getPage(i);
      const vp = p.getViewport({ scale: s });
      const c = document.createElement('canvas');
      c.width = Math.max(1, Math.floor(vp.width));
      c.height = Math.max(1, Math.floor(vp.height));
      await p.render({ canvasContext: c.getContext('2d', { alpha: false }), viewport: vp }).promise;
      const blob = await new Promise((ok) => c.toBlob(ok, 'image/png'));
      c.width = 0;
      c.height = 0;
      const img = document.createElement('img');
      img.src = URL.createObjectURL(blob);
      column.append(img);
      p.cleanup();
    }
    // The document (and its worker) stay, so the caller can see where
    // that worker runs; the page is not used again.
    return { total: performance.now() - t0, pages: doc.numPages, images: column.querySelectorAll('img').length };
  }, [url, scale]);
}
