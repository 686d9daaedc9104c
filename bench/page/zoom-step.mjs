// One zoom step (dir +1 in, -1 out) at the stage's centre of Orvel's page
// in a browser tab: {step: ms the step itself took, repainted: ms until
// every page in view is drawn at the new zoom}.
export function zoomStep(page, dir) {
  return page.evaluate(async (d) => {
    const t = window.__orvelTest;
    const stage = document.getElementById('stage').getBoundingClientRect();
    const t0 = performance.now();
    t.zoom.zoomStep(d);
    const t1 = performance.now();
    // Rows are measured: a frame in a row away from the view would be laid
    // out by measuring it, which the page itself never does. They stand one
    // under the other: the first in view is found by halving, so the
    // measuring itself takes next to nothing of the step it times.
    const inView = () => {
      const rows = document.querySelectorAll('#pages .page-row');
      let lo = 0;
      let hi = rows.length;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (rows[mid].getBoundingClientRect().bottom <= stage.top) lo = mid + 1;
        else hi = mid;
      }
      const out = [];
      for (let k = lo; k < rows.length && rows[k].getBoundingClientRect().top < stage.bottom; k++) {
        for (const w of rows[k].children) out.push(t.state.pages[Number(w.dataset.i)]);
      }
      return out;
    };
    // The pages in view once the step has laid the stage out; measuring
    // rows every frame would itself hold up the frames it waits for.
    const shown = inView();
    while (!shown.every((p) => p.rendered)) await new Promise((ok) => requestAnimationFrame(ok));
    return { step: t1 - t0, repainted: performance.now() - t0 };
  }, dir);
}
