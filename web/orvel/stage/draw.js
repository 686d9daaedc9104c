// Drawing a page with pdf.js so that it lands in the next frame.
//
// pdf.js draws in slices of about 15 ms and goes on with each, the first
// one too, in the next animation frame; and before the first it asks its
// worker for the document's optional content settings. A page drawn after
// a zoom step so missed the frame that shows the step and cost one or two
// more (each lays out and checks every page of a long document). A page
// drawn "at once" goes on with its slices in the same task, for its first
// AT_ONCE_MS; past that a frame at a time, as pdf.js does, so a heavy page
// does not hold the page up.
const AT_ONCE_MS = 120;

const configs = new WeakMap();

// The optional content settings of doc, asked for once.
function contentConfig(doc) {
  if (!configs.has(doc)) {
    const asked = doc.getOptionalContentConfig();
    asked.catch(() => configs.delete(doc));
    configs.set(doc, asked);
  }
  return configs.get(doc);
}

// page.render(params) for a page of doc, the render task; atOnce as above.
export function drawPage(doc, page, params, atOnce = false) {
  const task = page.render({ ...params, optionalContentConfigPromise: contentConfig(doc) });
  if (!atOnce) return task;
  const start = performance.now();
  task.onContinue = (next) => {
    if (performance.now() - start > AT_ONCE_MS) {
      next();
      return;
    }
    // next() asks for an animation frame and nothing else: for this call
    // the frame is the current task's end.
    const frame = window.requestAnimationFrame;
    window.requestAnimationFrame = (fn) => { queueMicrotask(fn); return 0; };
    try { next(); } finally { window.requestAnimationFrame = frame; }
  };
  return task;
}
