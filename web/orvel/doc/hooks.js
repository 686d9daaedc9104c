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
  pageReleased: noop,      // (i) page i went far from view: what a tool keeps for it can go
  drawComments: noop,
  syncDesktopMenu: noop,
  refreshRibbon: noop,
  buildMenus: noop,        // the menus and ribbon rebuilt for the mode (an HWP document opened or left)
  closeMenus: noop,        // the page's open menu and floating ribbon closed (a press in the editor's frame)
  frameKeyDown: () => false, // (keydown in a frame of the page) → true when the menus ran an accelerator
  clearDiff: noop,
  hwpMeta: () => '',       // details line while an HWP document is shown
  hwpRibRefresh: noop,     // the HWP ribbon takes the editor's item states
  makeHwpPdf: null,        // (opts) → {bytes, report}: the PDF of the open HWP document's pages
  reorderMove: noop,       // (from, to) move a page
  allowed: () => true,     // (what) permission gate: "annotate", "modify", "print", …

  // Bytes for a file that leaves the page (exportBytes runs them in this
  // order). Each takes PDF bytes and returns new bytes (or a promise of
  // them); it must leave its input and the state untouched and throws when
  // it cannot do its part, which fails the save with its message.
  applyForm: identity,     // (bytes, {flatten}) typed form values into the fields
  bake: identity,          // (bytes, {keepComments}) state.annos into the pages: as PDF annotations, or drawn when flattening
  finalizeDeco: identity,  // (bytes) decorations become page content, their record goes
  protectOut: identity,    // (bytes) the open document's password protection again
  hasDeco: () => false,    // the document carries decorations (a note in the Save dialog)

  // Handlers of other kinds of file and other places to open them. Absent
  // (null) until their tool provides them; the opener then says the kind
  // is not supported yet.
  openableBytes: null,     // (bytes, name, {need, later}) → {bytes, crypt, perms}, with later maybe also {open, later} (crypt/opening.js); rejects with cancelled() (core/cancel.js) when the user gives up
  openProtect: null,       // () passwords and permissions for the document's next writes
  checkSignaturesOnOpen: null, // (bytes) in the background
  openHwp: null,           // (file) → true when shown
  leaveHwp: null,          // () → false when the user keeps the HWP document
  saveHwp: null,           // (asNew)
  openOffice: null,        // (file) Word, Excel, PowerPoint and Hangul 2.x/3.x
  openMip: null,           // (file) rights-managed documents
  mipKind: null,           // (bytes) → truthy for a rights-managed PDF
  mipDownload: null,       // (bytes, name, mime, opts) → true when written
  openInTabs: null,        // (files, opts) → true when the files went to tabs
  webOpenElsewhere: null,  // (files, opts) → true when a new browser tab took them
  slidesOpen: () => false, // the slide-deck maker is open
  printPdf: null,          // (pdf bytes, {dpi, rotate}) through the print path
  captureForbidden: () => false, // the document may not be shown outside its window (no previews)
  openSlides: null,        // (pictures) into the slide-deck maker
  insertFiles: null,       // (files, position, message) pages of further files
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
