// Seams into the page's later tools (annotations, find, links, forms,
// menus, comparison, HWP, page operations). Until a tool installs itself
// with provide(), its entry is a harmless default, so the stage can call
// every hook from the first day.
const noop = () => {};
const identity = (bytes) => bytes;

const DEFAULTS = {
  renderOverlay: noop,     // (i) draw annotations of page i
  wireOverlay: noop,       // (i, overlay) pointer handling of a page overlay
  importAnnots: () => null, // (bytes) → {bytes, annos} or null; must not touch state
  buildOutline: noop,
  renderFind: noop,        // (i)
  runFind: noop,
  findActive: () => false, // find bar open with a query
  renderLinks: noop,       // (i)
  loadLinks: noop,         // (i)
  renderForm: null,        // (i); while absent, widgets stay in the page bitmap
  drawComments: noop,
  syncDesktopMenu: noop,
  refreshRibbon: noop,
  clearDiff: noop,
  hwpMeta: () => '',       // details line while an HWP document is shown
  reorderMove: noop,       // (from, to) move a page
  allowed: () => true,     // (what) permission gate: "annotate", "modify", "print", …
  bake: identity,          // (bytes, {keepComments}) state.annos into the pages: as PDF annotations, or drawn when flattening
};

export const hooks = { ...DEFAULTS };

export function provide(name, fn) {
  if (!(name in DEFAULTS)) throw new Error('unknown hook: ' + name);
  hooks[name] = fn;
}

export function has(name) {
  return typeof hooks[name] === 'function' && hooks[name] !== DEFAULTS[name];
}

// Calls a hook; a failing tool must not take the stage down with it.
export function callHook(name, ...args) {
  const fn = hooks[name];
  if (typeof fn !== 'function') return undefined;
  try {
    return fn(...args);
  } catch (e) {
    console.error(name + ' failed:', e);
    return undefined;
  }
}
