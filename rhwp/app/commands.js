// The command table: data-cmd id -> {run, enabled, active}. A command not
// listed here is one the editor cannot run: its items show as disabled.

const ALIGN = { 'format:align-justify': 'JUSTIFY', 'format:align-left': 'LEFT', 'format:align-center': 'CENTER', 'format:align-right': 'RIGHT', 'format:align-distribute': 'DISTRIBUTE' };
const TOGGLE = { 'format:bold': 'bold', 'format:italic': 'italic', 'format:underline': 'underline', 'format:strikethrough': 'strike' };
const TABLE = {
  'table:insert-row-above': 'row-above', 'table:insert-row-below': 'row-below',
  'table:insert-col-left': 'col-left', 'table:insert-col-right': 'col-right',
  'table:delete-row': 'delete-row', 'table:delete-col': 'delete-col',
};
const ZOOMS = [50, 75, 100, 125, 150, 200, 300, 500];

/** Copies text through the clipboard API, else the document's copy command. */
export async function writeClipboard(app, text) {
  try {
    await navigator.clipboard.writeText(text);
    return;
  } catch { /* fall back below */ }
  const ime = document.getElementById('ime');
  app.clipboardText = text;
  ime.focus();
  document.execCommand('copy');
}

export function makeCommands(app) {
  const m = new Map();
  const has = () => !!app.session;
  const s = () => app.session;
  const add = (id, run, enabled = has, active = null) => m.set(id, { run, enabled, active });

  add('edit:undo', () => s().undo(), () => has() && s().history.canUndo);
  add('edit:redo', () => s().redo(), () => has() && s().history.canRedo);
  add('edit:copy', async () => { await writeClipboard(app, s().selectedText()); return null; }, () => has() && s().hasSelection);
  add('edit:cut', async () => {
    await writeClipboard(app, s().selectedText());
    return s().cut();
  }, () => has() && s().hasSelection);
  add('edit:paste', async () => {
    let text = '';
    try { text = await navigator.clipboard.readText(); } catch {
      app.status(app.lang === 'ko' ? '붙이려면 Ctrl+V를 누르세요.' : 'Press Ctrl+V to paste.');
      return null;
    }
    return text ? s().typeText(text) : null;
  });
  add('edit:delete', () => s().del());
  add('edit:select-all', () => { s().selectAll(); return null; });

  for (const [id, flag] of Object.entries(TOGGLE)) add(id, () => s().toggle(flag), has, () => has() && s().isActive(flag));
  for (const [id, align] of Object.entries(ALIGN)) add(id, () => s().align(align), has, () => has() && s().caretAlign() === align);
  add('format:font-size-increase', () => s().growFont(1));
  add('format:font-size-decrease', () => s().growFont(-1));

  for (const [id, kind] of Object.entries(TABLE)) {
    add(id, () => s().tableOp(kind), () => {
      if (!has()) return false;
      const at = s().cellAtCaret();
      if (!at) return false;
      if (kind === 'delete-row') return at.table.rows > 1;
      if (kind === 'delete-col') return at.table.cols > 1;
      return true;
    });
  }

  const outsideNotes = () => has() && s().canInsertNote();
  add('insert:footnote', () => s().insertNote('footNote'), outsideNotes);
  add('insert:endnote', () => s().insertNote('endNote'), outsideNotes);

  add('page:break', () => {
    s().enter();
    s().caret.para.pageBreak = true;
    return s().relayout([s().caret.para]);
  }, () => has() && !s().cellAtCaret());

  const zoomTo = (z) => () => { app.view.setZoom(z); return null; };
  add('view:zoom-in', () => { app.view.setZoom(app.view.zoom * 1.25); return null; }, has);
  add('view:zoom-out', () => { app.view.setZoom(app.view.zoom / 1.25); return null; }, has);
  for (const z of ZOOMS) add(`view:zoom-${z}`, zoomTo(z / 100), has, () => Math.abs(app.view.zoom - z / 100) < 0.001);
  const fit = (page) => () => {
    const ed = app.editor;
    if (!ed || !ed.pageCount) return null;
    const c = app.view.container;
    const w = ed.pages[0].width / 75;
    const h = ed.pages[0].height / 75;
    app.view.setZoom(page ? Math.min((c.clientWidth - 40) / w, (c.clientHeight - 40) / h) : (c.clientWidth - 40) / w);
    return null;
  };
  add('view:zoom-fit-width', fit(false));
  add('view:zoom-fit-page', fit(true));
  return m;
}
