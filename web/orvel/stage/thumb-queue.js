// The order thumbnails are drawn in: those asked for wait in a queue; at
// the start of each batch `first()` names the ones to take before the
// others (those in the rail's view, then those near it), the rest follow
// in the order they were asked for. They are drawn in batches, each when
// `start` lets it (the page idle, no document being opened), a few at a
// time within a batch: pdf.js's worker reads the next pages while the
// main thread draws one, without piling up pages that would all hold
// their drawing state at once. Between batches other work has the page.

export function thumbQueue({ draw, inFlight = 3, batch = 16, start = (go) => go(), first = () => [] }) {
  const wanted = new Set();
  let ahead = [];
  let running = 0;
  let waiting = false;
  let active = false;
  let stopped = false;

  function next() {
    while (ahead.length) {
      const i = ahead.shift();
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
    ahead = first().filter((i) => wanted.has(i)).slice(0, batch);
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
    // Nothing more is drawn (the rail was emptied); draws under way finish
    // and find their document gone.
    stop() { stopped = true; wanted.clear(); ahead = []; },
    get pending() { return wanted.size + running; },
  };
}
