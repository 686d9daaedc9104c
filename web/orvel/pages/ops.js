// The page commands: rotate, delete, move, insert a blank page, insert and
// append files. Each is one structural rewrite (one undo step).
import { degrees } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { state } from '../doc/state.js';
import { hooks, has } from '../doc/hooks.js';
import { toast } from '../ui/toast.js';
import { openDialog } from '../ui/dialog.js';
import { el } from '../ui/dom.js';
import * as host from '../host.js';
import { targetIndices } from '../stage/nav.js';
import { pageMap, shownSize, normRotation } from '../pdf/geometry.js';
import { readBytes, desktopFiles } from '../files/read.js';
import { isPdfFile, isImageFile, isMipName } from '../files/kinds.js';
import { addImagePage } from '../files/pictures.js';
import { structural } from './structural.js';
import { loadPdf } from '../pdf/load.js';
import { quickRotate, quickMove, quickDelete } from './quick.js';

const plural = (n, one, many) => n + (n === 1 ? one : many);

// delta: 90 or -90, on the target pages.
export function rotate(delta = 90) {
  const pages = targetIndices();
  const turn = delta < 0 ? 270 : 90;
  return structural((doc) => {
    for (const i of pages) {
      const p = doc.getPage(i);
      p.setRotation(degrees((normRotation(p.getRotation().angle) + turn) % 360));
    }
  }, 'Rotated ' + pages.length + ' page(s)', undefined, (bytes) => quickRotate(bytes, pages, turn, state.numPages));
}

// Deletes the target pages after asking; never every page.
export async function del() {
  if (!state.bytes) return false;
  const pages = targetIndices();
  if (pages.length >= state.numPages) {
    toast("Can't delete every page.", true);
    return false;
  }
  const r = await openDialog({
    title: 'Delete pages?',
    text: 'Removes ' + plural(pages.length, ' page', ' pages') + '.',
    buttons: [{ id: 'cancel', label: 'Cancel', cancel: true }, { id: 'delete', label: 'Delete', danger: true }],
  });
  if (!r || r.button !== 'delete') return false;
  const n = state.numPages;
  return structural((doc, ctx) => {
    for (const i of [...pages].sort((a, b) => b - a)) doc.removePage(i);
    ctx.view = { selected: new Set(), current: Math.min(pages[0], doc.getPageCount() - 1) };
  }, 'Deleted ' + pages.length + ' page(s)', undefined, async (bytes, ctx) => {
    const out = await quickDelete(bytes, pages, n);
    if (out) ctx.view = { selected: new Set(), current: Math.min(pages[0], n - new Set(pages).size - 1) };
    return out;
  });
}

// Moves page `from` to index `to` as the same page object, so bookmarks,
// links and form fields keep pointing at it.
export function reorderMove(from, to) {
  const n = state.numPages;
  if (!Number.isInteger(from) || !Number.isInteger(to) || from === to || from < 0 || to < 0 || from >= n || to >= n) return Promise.resolve(false);
  const view = () => ({ current: to, selected: new Set([to]), anchor: to });
  return structural((doc, ctx) => {
    const page = doc.getPage(from);
    doc.removePage(from);
    doc.insertPage(to, page);
    ctx.view = view();
  }, 'Moved page', undefined, async (bytes, ctx) => {
    const out = await quickMove(bytes, from, to, n);
    if (out) ctx.view = view();
    return out;
  });
}

// dir: -1 or +1, the one selected page. An empty selection counts as the
// current page (the menu's way).
export function move(dir) {
  if (!state.bytes) return Promise.resolve(false);
  if (!state.selected.size) state.selected = new Set([state.current]);
  if (state.selected.size !== 1) {
    toast('Select exactly one page to move.', true);
    return Promise.resolve(false);
  }
  const from = [...state.selected][0];
  const to = from + (dir < 0 ? -1 : 1);
  if (to < 0 || to >= state.numPages) return Promise.resolve(false);
  return reorderMove(from, to);
}

// A blank page after the current one, of its shown size, not turned.
export function insertBlank() {
  const at = state.current + 1;
  return structural((doc, ctx) => {
    const s = shownSize(pageMap(doc.getPage(state.current)));
    doc.insertPage(at, [s.w, s.h]);
    ctx.view = { current: at, selected: new Set([at]), anchor: at };
  }, 'Inserted a blank page');
}

const PURVIEW = "Documents protected by Microsoft Purview can't be added to another PDF.";

// Pages of PDFs and pictures inserted before page index `position`; the
// first inserted page becomes current and the only selected page.
export async function insertFiles(files, position, message) {
  const list = Array.from(files || []);
  if (list.some((f) => isMipName(f) || f._aip)) { toast(PURVIEW, true); return false; }
  const usable = list.filter((f) => isPdfFile(f) || isImageFile(f));
  if (!usable.length) { toast('Choose PDF or picture files.', true); return false; }
  const at = Math.max(0, Math.min(position == null ? state.numPages : position, state.numPages));
  return structural(async (doc, ctx) => {
    let k = at;
    for (const f of usable) {
      if (isPdfFile(f)) {
        let bytes = await readBytes(f);
        if (has('openableBytes')) bytes = (await hooks.openableBytes(bytes.slice(), f.name, { need: 'assemble' })).bytes;
        const src = await loadPdf(bytes);
        const copied = await doc.copyPages(src, src.getPageIndices());
        for (const p of copied) doc.insertPage(k++, p);
      } else {
        await addImagePage(doc, f, k++);
      }
    }
    ctx.view = { current: at, selected: new Set([at]), anchor: at };
  }, message || 'Inserted ' + plural(usable.length, ' file', ' files'));
}

// Files added at the end.
export function mergeFiles(files) {
  const list = Array.from(files || []);
  const msg = list.length === 1 ? 'Appended ' + list[0].name : 'Appended ' + list.length + ' files';
  return insertFiles(list, state.numPages, msg);
}

export const INSERT_ACCEPT = 'application/pdf,.pdf,image/*,.heic,.heif,.svg';

// PDFs and pictures chosen by the user: the native dialog in the shell,
// the browser's chooser otherwise. [] when cancelled.
export async function chooseFiles() {
  if (host.inShell()) return desktopFiles(await host.pickFiles({ images: true })).filter((f) => !f.error);
  const input = el('input');
  input.type = 'file';
  input.multiple = true;
  input.accept = INSERT_ACCEPT;
  const chosen = new Promise((ok) => input.addEventListener('change', () => ok(Array.from(input.files || [])), { once: true }));
  input.click();
  return chosen;
}

// The Insert command (after the current page) and the Append command.
export async function insertCommand() {
  const files = await chooseFiles();
  return files.length ? insertFiles(files, state.current + 1) : false;
}
export async function appendCommand() {
  const files = await chooseFiles();
  return files.length ? mergeFiles(files) : false;
}
