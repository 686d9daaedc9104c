// The one record every part of the page reads and writes: the document
// (bytes, pdf.js document, overlays), the view and the tool settings.

export const PALETTE = ['#2b50e0', '#171a21', '#c5362b', '#1c824f', '#e0a000', '#ffffff'];

export const state = {
  bytes: null,        // working PDF bytes (never holds overlays)
  doc: null,          // pdf.js document opened from bytes
  numPages: 0,
  current: 0,         // 0-based current page
  scale: 1.1,         // 1 = one CSS pixel per PDF point
  fit: 'custom',      // "custom", "page", "width", "actual"
  name: 'sample.pdf',
  selected: new Set(),
  anchor: 0,
  history: [],
  annos: new Map(),   // page index → annotation records
  form: new Map(),    // field name → typed value
  tool: 'select',
  color: '#2b50e0',
  hlColor: '#ffe14d',
  penW: 3,
  // Unsaved changes: `edits` is the id of the document state shown, drawn
  // from a counter that only grows; `savedEdits` is the id that was saved.
  // Any other state, including one reached by undo past a save, is dirty.
  edits: 0,
  savedEdits: 0,
  selAnno: null,
  view: 'cont',       // "cont", "single", "spread", "spreadc"
  pages: [],
  sample: false,
  region: null,
  railTab: 'pages',
  outline: null,
  hwp: null,
  crypt: null,
  perms: null,
  mip: null,
  sigs: null,
  diff: null,
  _lastErr: '',
};

// A fresh page record: A4 until the page is sized.
export function pageRecord() {
  return {
    page: null, w1: 595, h1: 842,
    wrap: null, frame: null, canvas: null,
    findLayer: null, linkLayer: null, formLayer: null, overlay: null, ink: null,
    rendered: false, sized: false,
  };
}
