// The editor reads its interface language only when it loads, so a change
// of language reloads it: the open document goes across in its own format,
// and the old editor stays (with the document and its undo history) until
// the new one holds the document, so a failure loses nothing.
import { state } from '../doc/state.js';
import { toast } from '../ui/toast.js';
import { uiLang } from '../lang.js';
import { makeEditor, dropEditor, editorNow, setEditor } from './editor.js';
import { showWait, hideWait, showHolder, focusFrame } from './pane.js';
import { hwpRefresh, hwpMeta } from './refresh.js';
import { rebuildMenus } from './menus.js';
import { hwpBase, hwpFormat } from './names.js';
import { messageOf } from '../core/message.js';

const TEXT = {
  en: {
    exportFailed: "The HWP editor's menus change when the document is opened again: ",
    reopening: 'Reopening the HWP editor…',
    failed: "Couldn't reopen the HWP editor: ",
  },
  ko: {
    exportFailed: '한글 편집기 메뉴는 문서를 다시 열면 바뀝니다: ',
    reopening: '한글 편집기를 다시 여는 중…',
    failed: '한글 편집기를 다시 열지 못했습니다: ',
  },
};
const text = () => TEXT[uiLang() === 'ko' ? 'ko' : 'en'];

let reloading = null;

export async function hwpReloadEditor() {
  if (reloading) return reloading;
  reloading = reload().finally(() => { reloading = null; });
  return reloading;
}

async function reload() {
  const hwp = state.hwp;
  const old = editorNow();
  if (!old) return false;
  if (!hwp) {
    // Nothing to carry over: the next document gets a new editor.
    dropEditor();
    return true;
  }
  await hwpRefresh();
  if (state.hwp !== hwp) return false;
  const format = hwpFormat(hwp.name);
  let bytes;
  try {
    bytes = format === 'hwp' ? await old.exportHwp() : await old.exportHwpx();
  } catch (e) {
    toast(text().exportFailed + messageOf(e), true, 6000);
    return false;
  }
  if (state.hwp !== hwp) return false;
  const wasDirty = !!hwp.dirty;
  showWait(text().reopening);
  // Nothing typed from here on may go to the old editor only to be lost.
  const hold = (on) => { try { old.element.inert = on; if (on) old.element.blur(); } catch { /* gone */ } };
  hold(true);
  let made = null;
  let pages = 0;
  try {
    made = await makeEditor(true);
    const r = await made.ed.loadFile(bytes, hwpBase(hwp.name) + '.' + format, { skipUnsavedGuard: true });
    pages = r && Number.isFinite(r.pageCount) && r.pageCount > 0 ? r.pageCount : await made.ed.pageCount();
  } catch (e) {
    if (made) dropEditor(made.ed, made.box);
    hold(false);
    hideWait();
    toast(text().failed + messageOf(e), true, 6000);
    return false;
  }
  if (state.hwp !== hwp || editorNow() !== old) {
    dropEditor(made.ed, made.box);
    hold(false);
    hideWait();
    return false;
  }
  showHolder(made.box);
  dropEditor();
  setEditor(made.ed, made.box);
  hwp.pages = pages || hwp.pages;
  hwp.keepDirty = !!hwp.keepDirty || wasDirty;
  hwp.dirty = wasDirty;
  hideWait();
  await rebuildMenus();
  hwpMeta();
  focusFrame(made.ed);
  return true;
}
