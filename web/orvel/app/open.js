// Opening files: every way a file reaches the page (the Open command, a
// drop, files the shell hands over) ends in openFiles, which finds out what
// each file is, turns away what cannot be opened with an explanation, sends
// other kinds to their handlers and opens PDFs and pictures itself.
import { state } from '../doc/state.js';
import { hooks, has } from '../doc/hooks.js';
import { isDirty } from '../doc/changes.js';
import { toast } from '../ui/toast.js';
import { openDialog, dialogOpen } from '../ui/dialog.js';
import { el } from '../ui/dom.js';
import * as host from '../host.js';
import { fileLock, isPdfFile, isImageFile, isHwpFile, isOfficeFile, isMipName } from '../files/kinds.js';
import { readBytes, desktopFiles } from '../files/read.js';
import { lockNotice, slidesQuestion, tabFailMessage } from '../files/notices.js';
import { pictureDocName } from '../files/names.js';
import { uiLang } from '../lang.js';
import { getPref, setPref, prefKey } from '../prefs.js';
import { loadBytes } from './load.js';
import { makeSampleBytes } from './sample.js';
import { picturesToPdf, readPdf, showPdf } from './open-pdf.js';
import { messageOf } from '../core/message.js';
import { cancelled, isCancel } from '../core/cancel.js';

export { desktopFiles };

// What the Open command's chooser offers in a plain browser.
export const OPEN_ACCEPT = 'application/pdf,.pdf,image/*,.heic,.heif,.svg,.hwp,.hwpx,.docx,.docm,.dotx,.xlsx,.xlsm,.xltx,.xltm,'
  + '.pptx,.pptm,.ppsx,.potx,.doc,.dot,.xls,.xlt,.ppt,.pps,.pot,.ppdf,.pfile';

const NOTHING_TO_OPEN = 'Open a PDF, pictures, an HWP/HWPX or a Word/Excel/PowerPoint file.';
const EMPTY_FILE = 'This file is empty.';

// The seams for kinds whose handlers come with their own tools, and what
// the page says until they do.
const NOT_YET = {
  openHwp: "HWP and HWPX documents can't be opened yet: ",
  openOffice: "Word, Excel and PowerPoint files can't be opened yet: ",
  openOldHwp: "Hangul 2.x/3.x documents can't be opened yet: ",
  openMip: "Documents protected by Microsoft Purview can't be opened yet: ",
};

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// The tab holds a document: anything but the example, or an HWP document.
export const hasDocument = () => !!state.hwp || (!!state.bytes && !state.sample);

// The user has seen why the open stopped (a notice about the file, or they
// cancelled): a tab opened only for those files closes without a message.
let userCancel = false;
export const userCancelled = () => userCancel;
export function forgetUserCancel() { userCancel = false; }

async function showLockNotice(file, lock) {
  const n = lockNotice(lock, file.name, uiLang());
  const lead = el('p', 'modal-text');
  for (const piece of n.lead) lead.append(typeof piece === 'string' ? piece : el('b', 'notr', piece.bold));
  const body = el('div');
  body.append(lead, el('p', 'modal-text', n.hint));
  await openDialog({ title: n.title, body, buttons: [{ id: 'ok', label: n.ok, primary: true }] });
  // However it was closed, the user has seen why: a tab opened only for
  // this file closes without a further message.
  userCancel = true;
}

async function route(hook, file, opts, notYet = NOT_YET[hook]) {
  if (has(hook)) return !!(await hooks[hook](file, opts));
  toast(notYet + file.name, true);
  return false;
}

function oneAtATime(files, file, kind) {
  if (files.length > 1) toast('Opening ' + file.name + ' — ' + kind + ' files open one at a time.');
}

// Asks before unsaved changes are dropped for another file; false keeps them.
export async function mayReplace() {
  if (!hasDocument() || state.hwp || !isDirty()) return true;
  const text = el('p', 'modal-text');
  text.append(el('b', 'notr', state.name), ' has unsaved changes. Opening another file here discards them.');
  const r = await openDialog({
    title: 'Unsaved changes', body: text,
    buttons: [{ id: 'cancel', label: 'Cancel', cancel: true }, { id: 'discard', label: 'Discard changes', danger: true }],
  });
  return !!r && r.button === 'discard';
}

// Opens begun so far: a protected file's working copy, made behind its
// first paint, reloads the document only while no other open has begun.
let opensStarted = 0;

// Reads each file for what keeps it from opening here: a file with a
// lock notice stops the open (null, once the notice is shown); empty
// files are said and left out (null when nothing is left).
async function screenFiles(files) {
  for (const f of files) {
    let bytes;
    try { bytes = await readBytes(f); } catch { continue; }
    if (!bytes.length) { f._empty = true; continue; }
    const lock = fileLock(bytes, f.name);
    if (!lock) continue;
    if (lock.kind === 'aip') f._aip = true;
    else if (lock.kind === 'oldHwp') f._oldHwp = true;
    else { await showLockNotice(f, lock); return null; }
  }
  // Nothing in an empty file to recognise or show: the others go on.
  if (!files.some((f) => f._empty)) return files;
  toast(EMPTY_FILE, true);
  const left = files.filter((f) => !f._empty);
  return left.length ? left : null;
}

// HWP and HWPX documents (the first one opens), else old Hangul documents
// (the Office viewer rewrites them). → the open, or null for none.
function openHwpKind(files, opts) {
  const hwp = files.find((f) => isHwpFile(f) && !f._oldHwp);
  if (hwp) {
    oneAtATime(files, hwp, 'HWP');
    return route('openHwp', hwp, opts);
  }
  const oldHwp = files.find((f) => f._oldHwp);
  if (!oldHwp) return null;
  oneAtATime(files, oldHwp, 'HWP');
  return route('openOffice', oldHwp, opts, NOT_YET.openOldHwp);
}

// Documents under an organization's protection, then Word, Excel and
// PowerPoint files. → the open, or null for none.
function openOfficeKind(files, opts) {
  const mip = files.find((f) => isMipName(f) || f._aip);
  if (mip) return route('openMip', mip, opts);
  const office = files.find(isOfficeFile);
  if (!office) return null;
  oneAtATime(files, office, 'Office');
  return route('openOffice', office, opts);
}

// How a new PDF replaces what this tab shows (see showPdf).
function showing(opts, openNo) {
  return { confirm: opts.here ? null : mayReplace, withdraw: showSample, quiet: () => opensStarted === openNo };
}

const leftHwp = async () => !(state.hwp && has('leaveHwp') && !(await hooks.leaveHwp()));

// A PDF file, with the PDFs and pictures after it appended.
async function openPdfFile(first, rest, opts, openNo) {
  if (has('mipKind') && (await hooks.mipKind(await readBytes(first)))) return route('openMip', first, opts);
  if (!(await leftHwp())) return false;
  const read = await readPdf(first);
  return showPdf({ ...read, name: first.name, dir: first._dir, rest }, showing(opts, openNo));
}

// Pictures first: as slides (asked when there are several and nothing
// else), or as a new PDF with a page each and the PDFs among the files
// appended.
async function openPictures(files, usable, opts, openNo) {
  const pictures = usable.filter((f) => !isPdfFile(f));
  const allPictures = pictures.length === usable.length;
  if (allPictures && hooks.slidesOpen() && has('openSlides')) return !!(await hooks.openSlides(pictures));
  if (allPictures && pictures.length >= 2 && !opts.plain && has('openSlides')) {
    const q = slidesQuestion(pictures.length, uiLang());
    const r = await openDialog({
      title: q.title, text: q.text,
      buttons: [{ id: 'plain', label: q.plain }, { id: 'slides', label: q.slides, primary: true }],
    });
    if (!r) throw cancelled();
    if (r.button === 'slides') return !!(await hooks.openSlides(pictures));
    return dispatch(files, { ...opts, plain: true });
  }
  if (!(await leftHwp())) return false;
  const first = usable[0];
  const bytes = await picturesToPdf(pictures);
  return showPdf({ bytes, name: pictureDocName(first.name), dir: first._dir, unsaved: true, rest: usable.filter((f) => isPdfFile(f)) },
    showing(opts, openNo));
}

// files: page files (Files, or desktopFiles records). opts: plain (pictures
// as they are, no slide question), here (open in this tab even when it
// holds a document). The first kind found decides: HWP, then protected and
// Office documents, then a PDF or pictures; files of no kind the page
// opens are said. Resolves true when a document was opened here.
async function dispatch(files, opts) {
  const openNo = ++opensStarted;
  files = await screenFiles(files);
  if (!files) return false;
  if (host.tabsOn()) {
    if (has('openInTabs') && (await hooks.openInTabs(files, opts))) return hasDocument();
  } else if (has('webOpenElsewhere') && (await hooks.webOpenElsewhere(files, opts))) {
    return false;
  }
  const other = openHwpKind(files, opts) || openOfficeKind(files, opts);
  if (other) return other;
  const usable = files.filter((f) => isPdfFile(f) || isImageFile(f));
  if (!usable.length) {
    toast(NOTHING_TO_OPEN, true);
    return false;
  }
  if (isPdfFile(usable[0])) return openPdfFile(usable[0], usable.slice(1), opts, openNo);
  return openPictures(files, usable, opts, openNo);
}

export async function openFiles(list, opts = {}) {
  const files = Array.from(list || []).filter(Boolean);
  if (!files.length) return false;
  try {
    return await dispatch(files, opts);
  } catch (e) {
    if (isCancel(e)) { userCancel = true; return false; }
    if (!e || !e._shown) toast("Couldn't open: " + messageOf(e), true);
    return false;
  }
}

// Files the shell could not read: each with its own reason, in one message
// (one message shows at a time).
function reportUnreadable(bad) {
  if (!bad.length) return;
  const ko = uiLang() === 'ko';
  const parts = bad.map((f) => (ko ? f.name + ' 파일을 열지 못했습니다 (' + f.error + ')' : "Couldn't open " + f.name + ': ' + f.error));
  toast(parts.join('; '), true, 6000);
}

async function closeThisTab(message) {
  try {
    await host.tabClose();
  } catch {
    // This shell cannot close the tab: the message shows here instead.
    setPref('tabMessage', null);
    if (message) toast(message, true, 6000);
  }
}

// Files handed to this tab (by the shell at start-up or later). A tab that
// was opened only for files none of which opens closes again, leaving its
// message for the tab shown next.
export async function openTabFiles(list) {
  const files = Array.from(list || []);
  const held = hasDocument();
  state._lastErr = '';
  userCancel = false;
  // Files named with this tab's files that the shell does not open for
  // their kind: said as a drop of them would say it, unless another
  // message stands. The tab was not opened for them.
  const refused = files.filter((f) => f.refused);
  const readable = files.filter((f) => !f.error && !f.refused);
  const unreadable = files.filter((f) => f.error);
  if (readable.length) await openFiles(readable);
  reportUnreadable(unreadable);
  if (refused.length && !state._lastErr) toast(NOTHING_TO_OPEN, true, 6000);
  if (held || hasDocument() || !host.tabsOn() || !(readable.length || unreadable.length)) return hasDocument();
  // A dialog about the file (or a protected-document sign-in) may still
  // lead to a document.
  while (dialogOpen()) await sleep(300);
  if (hasDocument()) return true;
  if (userCancel) {
    userCancel = false;
    await closeThisTab('');
    return false;
  }
  const message = state._lastErr || tabFailMessage(files.map((f) => f.name), uiLang());
  setPref('tabMessage', { m: message, t: Date.now() });
  await closeThisTab(message);
  return false;
}

// The message a closed tab left: shown on whichever tab is shown next.
export function watchTabMessages() {
  if (!host.tabsOn()) return;
  const check = () => {
    if (document.visibilityState !== 'visible') return;
    const rec = getPref('tabMessage');
    if (!rec) return;
    setPref('tabMessage', null);
    const age = Date.now() - Number(rec.t);
    if (typeof rec.m === 'string' && rec.m && age >= 0 && age < 4000) toast(rec.m, true, 6000);
  };
  setTimeout(check, 600);
  window.addEventListener('storage', (e) => { if (e.key === prefKey('tabMessage')) setTimeout(check, 250); });
  document.addEventListener('visibilitychange', check);
}

// The Open command: the native dialog in the shell, the browser's chooser
// otherwise.
export async function openCommand() {
  if (host.inShell()) {
    let records;
    try {
      records = await host.pickFiles({ images: false });
    } catch (e) {
      toast("Couldn't open: " + messageOf(e), true);
      return false;
    }
    const files = desktopFiles(records);
    const ok = files.filter((f) => !f.error);
    const shown = ok.length ? await openFiles(ok) : false;
    reportUnreadable(files.filter((f) => f.error));
    return shown;
  }
  const input = el('input');
  input.type = 'file';
  input.multiple = true;
  input.accept = OPEN_ACCEPT;
  const chosen = new Promise((ok) => input.addEventListener('change', () => ok(Array.from(input.files || [])), { once: true }));
  input.click();
  return openFiles(await chosen);
}

// The example document, shown when there is nothing else; the tab then
// counts as empty.
export async function showSample() {
  const bytes = await makeSampleBytes();
  const shown = await loadBytes(bytes, 'sample.pdf', { sample: true, fresh: true });
  if (shown) {
    state.tool = 'select';
    state.dir = '';
  }
  return shown;
}
