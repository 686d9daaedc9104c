// Opens a PDF on the page and times it from the moment its bytes are
// there: `painted`, the first frame that shows the new document's current
// page in the stage; `preview`, the first frame that shows a long file's
// first page over the stage before that (0 when none was shown); `shown`,
// the earlier of the two; and `resolved`, when the load (the whole stage
// laid out) is done.
export function openTimed(page, url, name = 'x.pdf') {
  return page.evaluate(async ([u, n]) => {
    const t = window.__orvelTest;
    const bytes = new Uint8Array(await (await fetch(u)).arrayBuffer());
    const before = t.state.pages;
    const t0 = performance.now();
    let painted = 0;
    let preview = 0;
    const watch = () => {
      const now = performance.now() - t0;
      if (!preview && document.querySelector('.stage-preview[data-painted]')) preview = now;
      const p = t.state.pages !== before && t.state.pages[t.state.current];
      if (p && p.rendered) painted = now;
      else requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
    await t.loadBytes(bytes, n, { fresh: true });
    const resolved = performance.now() - t0;
    while (!painted) await new Promise((ok) => requestAnimationFrame(ok));
    return { painted, preview, shown: preview ? Math.min(preview, painted) : painted, resolved };
  }, [url, name]);
}
