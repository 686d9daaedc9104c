// The editor is the authority on unsaved changes and the page count: they
// are asked for every 1500 ms while the page is visible (the editor raises
// no change events for typing), and shown in the document line.
import { state } from '../doc/state.js';
import { $ } from '../ui/dom.js';
import { scheduleSync } from '../report.js';
import { hwpMetaText } from './names.js';
import { editorNow } from './editor.js';

export const REFRESH_MS = 1500;

// The document line, and the state the shell and the menus are told.
export function hwpMeta() {
  const hwp = state.hwp;
  if (!hwp) return '';
  const t = hwpMetaText(hwp);
  const name = $('docName');
  const info = $('docInfo');
  if (name) name.textContent = t.name;
  if (info) info.textContent = t.sub;
  scheduleSync();
  return t.sub;
}

export async function hwpRefresh() {
  const hwp = state.hwp;
  const ed = editorNow();
  if (!hwp || !ed) return;
  let s;
  try { s = await ed.getDocumentState(); } catch { return; }
  // An answer for a document that is no longer open is dropped.
  if (state.hwp !== hwp || !s) return;
  const dirty = !!s.dirty || !!hwp.keepDirty;
  const pages = Number.isFinite(s.pageCount) && s.pageCount > 0 ? s.pageCount : hwp.pages;
  if (Array.isArray(s.formats)) hwp.formats = s.formats.slice();
  if (dirty !== hwp.dirty || pages !== hwp.pages) {
    hwp.dirty = dirty;
    hwp.pages = pages;
    hwpMeta();
  }
}

let timer = 0;

export function startRefreshTimer() {
  if (timer) return;
  timer = setInterval(() => {
    if (!state.hwp || document.visibilityState !== 'visible') return;
    hwpRefresh();
    scheduleSync();
  }, REFRESH_MS);
}
