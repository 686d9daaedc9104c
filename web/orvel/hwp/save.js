// Saving the HWP document: as HWPX or HWP from the editor, or as PDF from
// its page pictures (the SVG-to-PDF maker, installed with the HWP host),
// always through the shell's Save dialog. The saved name is the one the
// shell wrote, which the user may have changed in its dialog.
import { state } from '../doc/state.js';
import { hooks } from '../doc/hooks.js';
import { toast, failToast } from '../ui/toast.js';
import { openDialog } from '../ui/dialog.js';
import { el } from '../ui/dom.js';
import { uiLang } from '../lang.js';
import * as host from '../host.js';
import { pathName, pathDir } from '../files/names.js';
import { hwpRefresh, hwpMeta } from './refresh.js';
import { editorNow } from './editor.js';
import { FORMATS, hwpBase, nameForFormat, finalSaveName, stemLength } from './names.js';
import { pdfFontNote } from '../svgpdf/fontset.js';
import { getPref, setPref } from '../prefs.js';

// Which formats can be written now: HWPX and PDF always; HWP when the
// editor says it writes it (or, saying nothing, when the document is a
// binary one).
export function savableFormats(hwp = state.hwp) {
  const out = new Set(['hwpx', 'pdf']);
  const said = hwp && Array.isArray(hwp.formats) ? hwp.formats : null;
  if (said ? said.includes('hwp') : hwp && /\.hwp$/i.test(hwp.name)) out.add('hwp');
  return out;
}

// Writes through the shell's Save dialog. → {path} or null (cancelled,
// declined or failed; failures are shown here).
async function writeOut(bytes, name) {
  if (!host.hasSave()) {
    toast('Saving is unavailable.', true);
    return null;
  }
  let r;
  try {
    r = await host.save(name, bytes, state.dir || '');
  } catch (e) {
    failToast('Save', e);
    return null;
  }
  if (!r || r.canceled) return null;
  return { path: typeof r.path === 'string' ? r.path : '' };
}

// Saving in the other HWP format converts a declared set of features; when
// the document holds more, the user is told what would be left out and
// decides. → true to go on.
async function acceptLosses(ed, format) {
  let s;
  try { s = await ed.getDocumentState(); } catch { return true; }
  const lost = s && s.format && s.format !== format && s.losses && Array.isArray(s.losses[format]) ? s.losses[format] : [];
  if (!lost.length) return true;
  const body = el('div');
  body.append(el('p', 'modal-text', 'Saving as ' + format.toUpperCase() + ' converts the document. These parts of it would not be kept:'));
  const list = el('ul', 'modal-text');
  for (const l of lost) list.append(el('li', null, String(l.label) + (l.count > 1 ? ' (' + l.count + ')' : '')));
  body.append(list);
  const r = await openDialog({
    title: 'Some content would be lost',
    body,
    buttons: [{ id: 'cancel', label: 'Cancel', cancel: true }, { id: 'save', label: 'Save anyway', danger: true }],
  });
  return !!r && r.button === 'save';
}

// format: "hwpx", "hwp" or "pdf"; name: the suggested file name; pdfOpts:
// the PDF maker's options (local fonts). → true when written.
export async function saveHwp(format, name, pdfOpts = {}) {
  const hwp = state.hwp;
  const ed = editorNow();
  if (!hwp || !ed) return false;
  try {
    let bytes;
    let report = null;
    if (format === 'pdf') {
      const made = await hooks.makeHwpPdf(pdfOpts);
      bytes = host.toBytes(made.bytes);
      report = made.report;
    } else {
      if (!(await acceptLosses(ed, format))) return false;
      toast('Saving…');
      bytes = format === 'hwp' ? await ed.exportHwp() : await ed.exportHwpx();
    }
    if (!bytes || !bytes.length) throw new Error('the editor gave no bytes');
    const written = await writeOut(bytes, name);
    if (!written) return false;
    const saved = pathName(written.path) || name;
    toast('Saved ' + (written.path || saved));
    if (format === 'pdf') {
      // What happened to the fonts, when there is something to say.
      const note = pdfFontNote(report, uiLang());
      if (note) toast((uiLang() === 'ko' ? 'PDF 저장함 — ' : 'PDF saved — ') + note, false, 9000);
    }
    if (format === 'pdf' || state.hwp !== hwp) return true;
    if (written.path) state.dir = pathDir(written.path);
    ed.notifySaved(saved).catch(() => {});
    hwp.dirty = false;
    hwp.keepDirty = false;
    hwp.name = saved;
    hwpMeta();
    return true;
  } catch (e) {
    return failToast('Save', e);
  }
}

const LABELS = { hwpx: 'HWPX — 한글 문서 (.hwpx)', pdf: 'PDF (.pdf)', hwp: 'HWP — 한글 97–2022 (.hwp)' };
const NOTES = {
  pdf: 'Pages are saved as vectors with real text: sharp at any size, small, and searchable. To keep editing, save as HWPX too.',
  hwp: "Older binary format — use it only when HWPX can't be opened.",
  hwpx: '',
};

const canQueryFonts = () => typeof window.queryLocalFonts === 'function';

const readPdfFontsPref = () => getPref('pdfFonts');

// The dialog's controls; `format` preselected, `typed` the name shown.
function saveForm(hwp, format, typed) {
  const can = savableFormats(hwp);
  const body = el('div');
  body.append(el('p', 'modal-text', 'HWPX opens in Hangul (한글 2014 and later) and in Orvel. PDF keeps the look of every page for anyone to read and print.'));
  const fmtRow = el('label', 'hwp-save-row');
  fmtRow.append(el('span', 'modal-label', 'Format'));
  const select = el('select');
  select.id = 'hwpSaveFormat';
  for (const f of FORMATS) {
    const o = el('option', null, LABELS[f]);
    o.value = f;
    o.disabled = !can.has(f);
    select.append(o);
  }
  select.value = can.has(format) ? format : 'hwpx';
  fmtRow.append(select);
  const nameRow = el('label', 'hwp-save-row');
  nameRow.append(el('span', 'modal-label', 'File name'));
  const input = el('input', 'notr');
  input.type = 'text';
  input.id = 'hwpSaveName';
  input.value = typed;
  nameRow.append(input);
  const note = el('p', 'hwp-save-note');
  const check = el('label', 'hwp-save-check');
  const box = el('input');
  box.type = 'checkbox';
  box.checked = true;
  check.append(box, el('span', null, "Put this computer's fonts in the PDF (looks the same everywhere)"));
  body.append(fmtRow, nameRow, note, check);
  const base = hwpBase(hwp.name);
  const follow = () => {
    const f = select.value;
    input.value = nameForFormat(input.value, base, f);
    check.hidden = !(f === 'pdf' && canQueryFonts());
    note.textContent = NOTES[f] || '';
  };
  select.addEventListener('change', follow);
  follow();
  return { body, select, input, box };
}

// Save and Save as: the format and the name, then saveHwp. format: the
// one to preselect.
export async function saveHwpDialog(format) {
  const hwp = state.hwp;
  if (!hwp) return false;
  await hwpRefresh();
  let fmt = format || 'hwpx';
  let typed = hwpBase(hwp.name) + '.' + fmt;
  for (;;) {
    const form = saveForm(hwp, fmt, typed);
    const shown = openDialog({
      title: 'Save ' + hwp.name, body: form.body,
      buttons: [{ id: 'cancel', label: 'Cancel', cancel: true }, { id: 'save', label: 'Save', primary: true }],
    });
    setTimeout(() => {
      form.input.focus();
      form.input.setSelectionRange(0, stemLength(form.input.value));
    }, 30);
    const r = await shown;
    if (!r || r.button !== 'save' || state.hwp !== hwp) return false;
    fmt = form.select.value;
    const name = finalSaveName(form.input.value, fmt);
    if (!name) {
      toast('Enter a file name.', true);
      typed = '';
      continue;
    }
    const localFonts = fmt === 'pdf' && form.box.checked && canQueryFonts();
    if (fmt === 'pdf') setPref('pdfFonts', form.box.checked);
    return saveHwp(fmt, name, { useLocal: localFonts, lang: uiLang() });
  }
}

export { readPdfFontsPref };
