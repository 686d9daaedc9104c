// Opens a PDF on the page and times it from the moment its bytes are
// there: `painted`, the first frame that shows the new document's current
// page, and `resolved`, when the load (the whole stage laid out) is done.
export function openTimed(page, url, name = 'x.pdf') {
  return page.evaluate(async ([u, n]) => {
    const t = window.__orvelTest;
    const bytes = new Uint8Array(await (await fetch(u)).arrayBuffer());
    const before = t.state.pages;
    const t0 = performance.now();
    let painted = 0;
    const watch = () => {
      const p = t.state.pages !== before && t.state.pages[t.state.current];
      if (p && p.rendered) painted = performance.now() - t0;
      else requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
    await t.loadBytes(bytes, n, { fresh: true });
    const resolved = performance.now() - t0;
    while (!painted) await new Promise((ok) => requestAnimationFrame(ok));
    return { painted, resolved };
  }, [url, name]);
}
