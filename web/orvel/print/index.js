// Printing: the pages as they look now, as pictures on sheets, handed to
// the web view's print (in the desktop shell, the shell's print dialog).
import { state } from '../doc/state.js';
import { hooks, provide } from '../doc/hooks.js';
import { pdfjsOpen } from '../doc/pdfjs.js';
import { toast, hideToast } from '../ui/toast.js';
import { exportBytes } from '../app/save.js';
import { defineCommand } from '../app/commands.js';
import { preparingMessage, PRINT_DPI } from './sheets.js';
import { sheetPictures } from './render.js';
import { showPrintSet, removePrintSet } from './printset.js';
import { messageOf } from '../core/message.js';
import { isCancel } from '../core/cancel.js';

let generation = 0;

// Prints `pages` (indices from 0; null for every page) at dpi, landscape
// pages turned when `turn`; from `bytes` when given (an HWP document's
// PDF), else from the open document as it looks now (comments, form values
// and decorations drawn in). The document is not touched. A newer print
// replaces one still preparing. → true once the print was handed over.
export async function printPages(pages, dpi, turn, bytes) {
  const gen = ++generation;
  removePrintSet();
  const source = bytes || (await exportBytes(false, true));
  const doc = await pdfjsOpen(source.slice());
  let pictures;
  try {
    const list = pages || Array.from({ length: doc.numPages }, (_, i) => i);
    toast(preparingMessage(list.length), false, 60000);
    pictures = await sheetPictures(doc, list, dpi, turn, () => gen !== generation);
  } finally {
    doc.destroy();
  }
  if (gen !== generation) return false;
  await showPrintSet(pictures);
  hideToast();
  try {
    // The shell's print answers once printing is done; a browser's own
    // print returns when its dialog closes.
    await window.print();
  } finally {
    if (gen === generation) removePrintSet();
  }
  return true;
}

// File ▸ Print: every page at 200 dpi, landscape pages turned; the print
// dialog offers printer, range and preview.
export async function printDirect() {
  if (!state.bytes || state.hwp || !hooks.allowed('print')) return false;
  try {
    return await printPages(null, PRINT_DPI, true);
  } catch (e) {
    if (!isCancel(e)) toast("Couldn't prepare the pages for printing: " + messageOf(e), true);
    return false;
  }
}

// The print path for PDFs made elsewhere (an HWP document's pages): every
// page; failures reach the caller, which words them.
function printPdf(bytes, opts = {}) {
  return printPages(null, opts.dpi || PRINT_DPI, opts.rotate !== false, bytes);
}

provide('printPdf', printPdf);
defineCommand('print', printDirect);
