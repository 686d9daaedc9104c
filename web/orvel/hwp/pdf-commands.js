// The HWP document's PDF paths in the page: the PDF maker behind the host's
// Save as PDF, the menu commands Save as PDF (directly), Print, and Convert
// to PDF and edit here. The pages go through the page's SVG-to-PDF maker
// (app/svg-pdf.js).
import { state } from '../doc/state.js';
import { provide, has, hooks } from '../doc/hooks.js';
import { toast } from '../ui/toast.js';
import { el } from '../ui/dom.js';
import { updateUI } from '../ui/chrome.js';
import { loadBytes } from '../app/load.js';
import { hwpConfirmDiscard } from './document.js';
import { saveHwp } from './save.js';
import { editorNow } from './editor.js';
import { getPref } from '../prefs.js';
import { leaveHwpLayout } from './pane.js';
import { rebuildMenus, defineHwpCommands } from './menus.js';
import { hwpBase } from './names.js';
import { hwpPdf } from './pdf.js';
import { askLocalFonts } from '../app/svg-pdf.js';
import { messageOf } from '../core/message.js';
import { isCancel } from '../core/cancel.js';

// The PDF of the open HWP document, {bytes, report}. opts: useLocal, printing.
export async function makeHwpPdf(opts = {}) {
  const hwp = state.hwp;
  const ed = editorNow();
  if (!hwp || !ed) throw new Error('no HWP document is open');
  if (opts.useLocal !== false) askLocalFonts();
  return hwpPdf(ed, hwp.name, { ...opts, progress: (s) => toast(s) });
}

// Save HWP document as PDF, without the dialog.
export async function hwpPdfDirect() {
  const hwp = state.hwp;
  if (!hwp) return false;
  const useLocal = getPref('pdfFonts');
  // Started within the click: a browser asks for permission only then.
  if (useLocal) askLocalFonts();
  // saveHwp shows the font note once the file is written.
  return saveHwp('pdf', hwpBase(hwp.name) + '.pdf', { useLocal });
}

// Print: the pages as a PDF with this computer's fonts, handed to the
// page's print path at 200 dpi.
export async function hwpPrint() {
  if (!state.hwp) return false;
  askLocalFonts();
  try {
    const { bytes } = await makeHwpPdf({ useLocal: true, printing: true });
    if (!has('printPdf')) throw new Error('printing is not available');
    await hooks.printPdf(bytes, { dpi: 200, rotate: 'auto' });
    return true;
  } catch (e) {
    if (!isCancel(e)) toast("Couldn't prepare the pages for printing: " + messageOf(e), true);
    return false;
  }
}

// Convert to PDF and edit here: the PDF replaces the HWP document in this
// page as an unsaved document.
export async function hwpToWorkbench() {
  const hwp = state.hwp;
  if (!hwp) return false;
  askLocalFonts();
  const lead = el('p', 'modal-text');
  lead.append('The PDF will include your changes, but the editable ', el('b', 'notr', hwp.name),
    ' with them is not saved. Save it as HWPX first (File ▸ Save) if you may want to edit it again.');
  if (!(await hwpConfirmDiscard(lead, 'Continue without saving'))) return false;
  if (state.hwp !== hwp) return false;
  let bytes;
  try {
    ({ bytes } = await makeHwpPdf({}));
  } catch (e) {
    toast("Couldn't make the PDF: " + messageOf(e), true);
    return false;
  }
  if (state.hwp !== hwp) return false;
  const name = hwpBase(hwp.name) + '.pdf';
  // Left without asking again: the changes live on in the PDF.
  hwp.dirty = false;
  hwp.keepDirty = false;
  state.hwp = null;
  leaveHwpLayout();
  try {
    await loadBytes(bytes, name, { fresh: true, unsaved: true });
  } finally {
    rebuildMenus();
  }
  updateUI();
  toast('Opened as ' + name + ' — not saved yet');
  return true;
}

provide('makeHwpPdf', (opts = {}) => makeHwpPdf({ useLocal: opts.useLocal, printing: opts.printing }));
// Print needs the page's print path; a page without one keeps the item
// greyed rather than failing when chosen.
defineHwpCommands({ hwpPdf: hwpPdfDirect, hwpWork: hwpToWorkbench, ...(has('printPdf') ? { hwpPrint } : {}) });
