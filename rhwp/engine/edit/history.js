// Undo and redo by saved states. A transaction records, before touching
// them, the paragraphs (their runs and shape), the paragraph lists (section
// bodies, cell contents) and the tables (their cells) it will change; undo
// swaps each recorded state with the current one, so redo is the same swap
// again. Tables and pictures inside runs are kept by reference: their own
// changes are recorded as tables.

const LIMIT = 200;

function cloneRun(r) { return { ...r }; }

function paraState(p) {
  return {
    runs: p.runs.map(cloneRun), paraShape: p.paraShape, changed: p.changed,
    lineSegs: p.lineSegs, segsBefore: p._segsBefore, pageBreak: p.pageBreak,
  };
}
function applyPara(p, s) {
  p.runs = s.runs.map(cloneRun);
  p.paraShape = s.paraShape;
  p.changed = s.changed;
  p.lineSegs = s.lineSegs;
  p._segsBefore = s.segsBefore;
  p.pageBreak = s.pageBreak;
}
function tableState(t) {
  return { rows: t.rows, cols: t.cols, width: t.width, height: t.height, changed: t.changed, cells: t.cells.map((c) => ({ ...c })) };
}
function applyTable(t, s) {
  t.rows = s.rows; t.cols = s.cols; t.width = s.width; t.height = s.height; t.changed = s.changed;
  // Cell objects keep their identity where they still exist.
  t.cells = s.cells.map((c) => ({ ...c }));
}

export class History {
  constructor() {
    this.undoStack = [];
    this.redoStack = [];
    this.open = null;
  }

  /** Starts a transaction; `caret` is restored when it is undone. */
  begin(caret) {
    this.open = { paras: new Map(), lists: new Map(), tables: new Map(), caretBefore: caret, caretAfter: null };
    return this.open;
  }

  para(p) {
    if (this.open && !this.open.paras.has(p)) this.open.paras.set(p, paraState(p));
  }

  list(arr) {
    if (this.open && !this.open.lists.has(arr)) this.open.lists.set(arr, arr.slice());
  }

  table(t) {
    if (this.open && !this.open.tables.has(t)) this.open.tables.set(t, tableState(t));
  }

  /**
   * Ends the transaction (dropped when nothing was recorded). Typing that
   * continues where the last typing ended joins it, so one undo takes back
   * a word rather than a letter.
   */
  commit(caretAfter, kind = '') {
    const tx = this.open;
    this.open = null;
    if (!tx || (!tx.paras.size && !tx.lists.size && !tx.tables.size)) return;
    tx.caretAfter = caretAfter;
    tx.kind = kind;
    const last = this.undoStack[this.undoStack.length - 1];
    const b = tx.caretBefore;
    const a = last && last.caretAfter;
    if (kind === 'type' && last && last.kind === 'type' && !this.redoStack.length && a && b
      && a.para === b.para && a.off === b.off && !tx.lists.size && !tx.tables.size && last.typed < 40) {
      for (const [p, st] of tx.paras) if (!last.paras.has(p)) last.paras.set(p, st);
      last.caretAfter = caretAfter;
      last.typed += 1;
      return;
    }
    tx.typed = 1;
    this.undoStack.push(tx);
    if (this.undoStack.length > LIMIT) this.undoStack.shift();
    this.redoStack.length = 0;
  }

  cancel() { this.open = null; }

  get canUndo() { return this.undoStack.length > 0; }
  get canRedo() { return this.redoStack.length > 0; }

  // Swaps the recorded states with the current ones; returns the touched
  // paragraphs (to re-lay out) and tables.
  static swap(tx) {
    const touched = [];
    for (const [arr, saved] of tx.lists) {
      const now = arr.slice();
      arr.length = 0;
      arr.push(...saved);
      tx.lists.set(arr, now);
    }
    for (const [t, saved] of tx.tables) {
      const now = tableState(t);
      applyTable(t, saved);
      tx.tables.set(t, now);
    }
    for (const [p, saved] of tx.paras) {
      const now = paraState(p);
      applyPara(p, saved);
      tx.paras.set(p, now);
      touched.push(p);
    }
    return touched;
  }

  /** Undoes the last transaction: {touched, caret} or null. */
  undo() {
    const tx = this.undoStack.pop();
    if (!tx) return null;
    const touched = History.swap(tx);
    this.redoStack.push(tx);
    return { touched, tables: [...tx.tables.keys()], caret: tx.caretBefore };
  }

  redo() {
    const tx = this.redoStack.pop();
    if (!tx) return null;
    const touched = History.swap(tx);
    this.undoStack.push(tx);
    return { touched, tables: [...tx.tables.keys()], caret: tx.caretAfter };
  }
}
