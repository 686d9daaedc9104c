// Showing a new PDF in this tab, from a PDF file or from pictures: its
// bytes made editable (a protected file asks for its password; an AES-256
// one is shown before its plain copy exists), loaded aside while the shown
// document stays, and the files that go after it appended once it shows.
import { state } from '../doc/state.js';
import { hooks, has } from '../doc/hooks.js';
import { toast } from '../ui/toast.js';
import { readBytes } from '../files/read.js';
import { restrictionsMessage } from '../files/notices.js';
import { isCancel } from '../core/cancel.js';
import { loadBytes } from './load.js';
import { makeWorkingCopy } from './working-copy.js';

// One new PDF with a page per picture, in order.
export async function picturesToPdf(pictures) {
  const [{ PDFDocument }, { addImagePage }] = await Promise.all([
    import('../../vendor/pdf-lib/pdf-lib.esm.min.js'), import('../files/pictures.js')]);
  const pdf = await PDFDocument.create();
  for (const f of pictures) await addImagePage(pdf, f);
  return pdf.save();
}

// What the page opens for a PDF file: {bytes, crypt, perms, later, view}.
// A protected file may be shown before its plain copy exists: `later`
// makes that copy, `view` has pdf.js show the file meanwhile.
export async function readPdf(file) {
  const raw = await readBytes(file);
  const out = { bytes: raw, crypt: null, perms: null, later: null, view: null };
  if (!has('openableBytes')) return out;
  const r = await hooks.openableBytes(raw.slice(), file.name, { later: true });
  out.bytes = r && r.bytes;
  out.crypt = (r && r.crypt) || null;
  out.perms = (r && r.perms) || null;
  // pdf.js reads the view whole even where large files are otherwise read
  // by range from the kept bytes (those are the file as read).
  if (r && typeof r.later === 'function' && r.open) {
    out.later = r.later;
    out.view = { ...r.open, range: undefined };
  }
  return out;
}

function checkSignatures(bytes) {
  if (has('checkSignaturesOnOpen')) Promise.resolve().then(() => hooks.checkSignaturesOnOpen(bytes)).catch((e) => console.error('signature check failed:', e));
}

// Loads the new document, which replaces the shown one only once pdf.js
// took it. → whether it shows. A load that failed has said why (its error
// is marked _shown); a cancelled one rejects with the cancellation.
async function load(pdf, how) {
  const loadOpts = { fresh: true, unsaved: !!pdf.unsaved, crypt: pdf.crypt, perms: pdf.perms, confirm: how.confirm };
  const { name } = pdf;
  let { bytes } = pdf;
  try {
    if (pdf.later) {
      // The file as read stands in for the plain copy, which is made once
      // it is shown (and held back from editing from the moment it is).
      const loading = loadBytes(bytes, name, { ...loadOpts, open: pdf.view, ownBytes: true });
      makeWorkingCopy({
        standIn: bytes, shown: loading, later: pdf.later, name,
        onReady: checkSignatures, withdraw: how.withdraw, quiet: how.quiet,
      });
      const shown = await loading;
      return { shown, later: true, bytes };
    }
    return { shown: await loadBytes(bytes, name, loadOpts), later: false, bytes };
  } catch (e) {
    if (!pdf.later || isCancel(e)) {
      // loadBytes has said why already (or the user kept the document).
      e._shown = true;
      throw e;
    }
  }
  // pdf.js did not take the view: the plain copy first, as for any file.
  bytes = await pdf.later();
  try {
    return { shown: await loadBytes(bytes, name, loadOpts), later: false, bytes };
  } catch (e2) {
    e2._shown = true;
    throw e2;
  }
}

// pdf: {bytes, name, crypt, perms, later, view (see readPdf), unsaved (made
// from pictures), dir (the folder it came from), rest (PDF files appended
// after it)}. how: confirm() (asked once the new document is known to open,
// or null), withdraw() (takes a protected document away when its plain copy
// cannot be made), quiet() (no other open has begun since). → true when the
// document shows.
export async function showPdf(pdf, how) {
  if (!pdf.bytes || !pdf.bytes.length) return false;
  const { shown, later, bytes } = await load(pdf, how);
  if (!shown) return false;
  state.dir = pdf.dir || '';
  if (!later) checkSignatures(bytes);
  const restricted = restrictionsMessage(pdf.perms);
  if (restricted) toast(restricted);
  const rest = pdf.rest || [];
  if (rest.length) {
    const msg = 'Appended ' + rest.length + (rest.length === 1 ? ' file' : ' files');
    if (has('insertFiles')) await hooks.insertFiles(rest, state.numPages, msg);
    else toast('Opened ' + pdf.name + ' — adding the pages of ' + rest.map((f) => f.name).join(', ') + " to it isn't supported yet.", true, 6000);
  }
  return true;
}
