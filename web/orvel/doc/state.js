// The one record every part of the page reads and writes: the document
// (bytes, pdf.js document, overlays), the view and the tool settings. Every
// field is declared here; a part of the page that alone needs a value keeps
// it in its own module. What a new document starts without is set in one
// place, doc/fresh.js.

export const PALETTE = ['#2b50e0', '#171a21', '#c5362b', '#1c824f', '#e0a000', '#ffffff'];

export const state = {
  // The PDF document shown.
  bytes: null,        // working PDF bytes (never holds overlays)
  doc: null,          // pdf.js document opened from bytes
  numPages: 0,
  pages: [],          // per page: pageRecord() below
  name: 'sample.pdf',
  dir: '',            // folder of the document's file ('' unknown): Save starts there
  sample: false,      // the built-in example is shown (the tab counts as empty)
  history: [],        // undo snapshots (app/history.js)
  // Unsaved changes: `edits` is the id of the document state shown, drawn
  // from a counter that only grows; `savedEdits` is the id that was saved.
  // Any other state, including one reached by undo past a save, is dirty.
  edits: 0,
  savedEdits: 0,
  annos: new Map(),   // page index → annotation records
  form: new Map(),    // field name → typed value
  // Protection of the shown document: the password handler's key record
  // (crypt/opening.js), the author's restrictions ({print, modify, …}
  // false where refused; null when none or lifted by the owner password),
  // the organization's rights-management record ({label, restricted}).
  crypt: null,
  perms: null,
  mip: null,
  // The file's digital signatures as the check on opening finds them (an
  // array); null until a check has answered.
  sigs: null,

  // Where the user is and what they picked.
  current: 0,         // 0-based current page
  selected: new Set(), // pages picked in the rail
  anchor: 0,          // the page a Shift-pick extends from
  selAnno: null,      // id of the selected annotation
  // An area picked on a page, {page, x, y, w, h} in points: Crop takes its
  // margins from it. Null when none (no tool picks one yet).
  region: null,

  // The view.
  scale: 1.1,         // 1 = one CSS pixel per PDF point
  fit: 'custom',      // "custom", "page", "width", "actual"
  view: 'cont',       // "cont", "single", "spread", "spreadc"
  railTab: 'pages',

  // Tools.
  tool: 'select',
  color: '#2b50e0',
  hlColor: '#ffe14d',
  penW: 3,

  // The HWP document shown instead of a PDF: {name, pages, dirty,
  // keepDirty, format, formats}, or null.
  hwp: null,

  // The last error message shown: a tab that closes for want of a
  // document passes it to the tab shown next.
  _lastErr: '',
};

// Under the page's tests (the harness asks before the page starts) the
// record is sealed: writing a field not declared above throws, since
// modules run in strict mode. Users' pages are never sealed.
if (typeof window !== 'undefined' && (window.__orvelDev || window.__orvelWantTest)) Object.seal(state);

// A fresh page record: A4 until the page is sized.
export function pageRecord() {
  return {
    page: null, w1: 595, h1: 842,
    wrap: null, row: null, frame: null, canvas: null,
    findLayer: null, linkLayer: null, formLayer: null, overlay: null, ink: null,
    rendered: false, sized: false,
  };
}
