// The order thumbnails are drawn in: those asked for wait in a queue; the
// ones in the rail's view go first, then those near it, then the others in
// the order they were asked for. They are drawn in batches, each when
// `start` lets it (the page idle, no document being opened), a few at a
// time within a batch: pdf.js's worker reads the next pages while the
// main thread draws one, without piling up pages that would all hold
// their drawing state at once. Between batches other work has the page.

export function thumbQueue({ draw, inFlight = 3, batch = 32, start = (go) => go() }) {
  const wanted = new Set();
  const inView = new Set();
  const close = new Set();
  let running = 0;
  let waiting = false;
  let active = false;
  let stopped = false;

  function next() {
    for (const i of inView) if (wanted.has(i)) return i;
    for (const i of close) {
      close.delete(i);
      if (wanted.has(i)) return i;
    }
    for (const i of wanted) return i;
    return -1;
  }

  function pump() {
    if (stopped || active || waiting || !wanted.size) return;
    waiting = true;
    start(() => {
      waiting = false;
      if (!stopped) runBatch();
    });
  }

  function runBatch() {
    active = true;
    let budget = batch;
    const launch = () => {
      while (!stopped && running < inFlight && wanted.size && budget > 0) {
        budget--;
        const i = next();
        wanted.delete(i);
        running++;
        Promise.resolve().then(() => draw(i)).catch(() => {}).then(() => {
          running--;
          launch();
        });
      }
      if (!running) {
        active = false;
        pump();
      }
    };
    launch();
  }

  return {
    // Thumbnail i is wanted.
    want(i) { wanted.add(i); pump(); },
    // Thumbnail i came near the rail's view: it goes before the others.
    near(i) { if (wanted.has(i)) close.add(i); },
    // Thumbnail i is in the rail's view (shown) or not.
    shown(i, yes) { if (yes) inView.add(i); else inView.delete(i); },
    // Nothing more is drawn (the rail was emptied); draws under way finish
    // and find their document gone.
    stop() { stopped = true; wanted.clear(); inView.clear(); close.clear(); },
    get pending() { return wanted.size + running; },
  };
}
