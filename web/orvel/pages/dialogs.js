// The dialogs of the page commands: range selection, crop, split and page
// pictures. Each resolves when its work is done; a dismissed dialog does
// nothing.
import { state } from '../doc/state.js';
import { openDialog } from '../ui/dialog.js';
import { el } from '../ui/dom.js';
import { field, input, select } from '../ui/controls.js';
import { toast } from '../ui/toast.js';
import { updateUI } from '../ui/chrome.js';
import { targetIndices, scrollToPage } from '../stage/nav.js';
import { parseRange, rangeParts } from './range.js';
import { everyParts, bookmarkParts, partsProblem } from './names.js';
import { crop, removeCrop, ptToMm } from './crop.js';
import { splitDoc, bookmarkMarks, exportPageImages } from './output.js';

const allPages = () => Array.from({ length: state.numPages }, (_, i) => i);

// Select pages by typing ranges.
export async function openRange() {
  if (!state.bytes) return false;
  const text = el('p', 'modal-text');
  text.append('Type page numbers and ranges, e.g. ', el('b', null, '1-3, 7, 10-12'), '. The selection drives Extract, Delete, Rotate.');
  const pages = input('pages', '1-' + Math.min(3, state.numPages));
  const body = el('div');
  body.append(text, field('Pages', pages));
  const r = await openDialog({ title: 'Select pages', body,
    buttons: [{ id: 'cancel', label: 'Cancel', cancel: true }, { id: 'select', label: 'Select', primary: true }] });
  if (!r) return false;
  const set = parseRange(pages.value, state.numPages);
  if (!set.size) { toast('No valid pages.', true); return false; }
  state.selected = set;
  state.current = Math.min(...set);
  state.anchor = state.current;
  updateUI();
  scrollToPage(state.current, true);
  toast(set.size + ' page(s) selected');
  return true;
}

// Which pages: "Page n" / "Selected pages (k)" / "All pages".
function scopeSelect(withCurrentLabel) {
  const many = state.selected.size > 1;
  const opts = [['current', withCurrentLabel]];
  if (many) opts.push(['selected', 'Selected pages (' + state.selected.size + ')']);
  opts.push(['all', 'All pages']);
  return select('pages', opts, many ? 'selected' : 'current');
}

function scopePages(value) {
  if (value === 'all') return allPages();
  if (value === 'selected') return targetIndices();
  return [state.current];
}

// Crop with margins from the selected area, if any.
export async function openCrop() {
  if (!state.bytes) return false;
  const reg = state.region;
  const onPage = reg && state.pages[reg.page];
  const mg = { top: 0, right: 0, bottom: 0, left: 0 };
  if (onPage) {
    const pw = onPage.w1;
    const ph = onPage.h1;
    Object.assign(mg, { top: reg.y, left: reg.x, right: pw - (reg.x + reg.w), bottom: ph - (reg.y + reg.h) });
  }
  const lead = (onPage ? 'Margins come from the area you selected on page ' + (reg.page + 1) + '.'
    : 'Tip: drag an area with the Select tool first to crop to it.')
    + ' Cropping hides the margins (the page’s CropBox); Remove crop shows the whole page again.';
  const inputs = {};
  const body = el('div');
  body.append(el('p', 'modal-text', lead));
  for (const [k, label] of [['top', 'Top'], ['bottom', 'Bottom'], ['left', 'Left'], ['right', 'Right']]) {
    const i = input(k, ptToMm(mg[k]), 'number');
    i.step = '0.5';
    i.min = '0';
    inputs[k] = i;
    body.append(field(label + ' (mm)', i));
  }
  const scope = scopeSelect('Page ' + ((onPage ? reg.page : state.current) + 1));
  body.append(field('Pages', scope));
  const r = await openDialog({ title: 'Crop pages', body, buttons: [
    { id: 'remove', label: 'Remove crop', danger: true }, { id: 'cancel', label: 'Cancel', cancel: true },
    { id: 'crop', label: 'Crop', primary: true }] });
  if (!r) return false;
  const pages = scope.value === 'current' && onPage ? [reg.page] : scopePages(scope.value);
  if (r.button === 'remove') return removeCrop(pages);
  const mm = {};
  for (const k of Object.keys(inputs)) mm[k] = inputs[k].value;
  return crop(mm, pages);
}

// Split into several PDFs, downloaded as one zip.
export async function openSplit() {
  if (!state.bytes) return false;
  const n = state.numPages;
  const marks = await bookmarkMarks().catch(() => []);
  const body = el('div', 'split-dialog');
  body.append(el('p', 'modal-text', 'Save the pages as several PDFs, downloaded together as one .zip file.'));
  const radio = (value, checked) => {
    const r = input('mode', value, 'radio');
    r.checked = checked;
    return r;
  };
  const every = radio('every', true);
  const everyN = input('every', Math.max(1, Math.ceil(n / 2)), 'number');
  everyN.min = '1';
  const ranges = radio('ranges', false);
  const rangesText = input('ranges', '');
  rangesText.placeholder = '1-3, 4-6, 7';
  const marksRadio = radio('marks', false);
  marksRadio.disabled = !marks.length;
  everyN.addEventListener('focus', () => { every.checked = true; });
  rangesText.addEventListener('focus', () => { ranges.checked = true; });
  const row = (...kids) => { const l = el('label', 'modal-check'); l.append(...kids); return l; };
  body.append(
    row(every, el('span', null, 'Every'), everyN, el('span', null, 'pages')),
    row(ranges, el('span', null, 'Ranges, one file each'), rangesText),
    row(marksRadio, el('span', null, marks.length ? 'At each top-level bookmark (' + marks.length + ')' : 'At each top-level bookmark — this PDF has none')),
  );
  const r = await openDialog({ title: 'Split document', body,
    buttons: [{ id: 'cancel', label: 'Cancel', cancel: true }, { id: 'split', label: 'Split & download', primary: true }] });
  if (!r) return false;
  let parts;
  if (ranges.checked) parts = rangeParts(rangesText.value, n).map((pages) => ({ pages }));
  else if (marksRadio.checked) parts = bookmarkParts(n, marks);
  else parts = everyParts(n, everyN.value);
  const problem = partsProblem(parts, n);
  if (problem) { toast(problem, true); return false; }
  return splitDoc(parts);
}

// Pages as PNG or JPEG pictures.
export async function openPageImages() {
  if (!state.bytes) return false;
  const many = state.selected.size > 1;
  const fmt = select('fmt', [['png', 'PNG (sharp text)'], ['jpg', 'JPEG (smaller files)']], 'png');
  const dpi = select('dpi', [['72', '72 dpi (screen)'], ['150', '150 dpi'], ['300', '300 dpi (print)']], '150');
  const opts = [['current', 'Current page (' + (state.current + 1) + ')']];
  if (many) opts.push(['selected', 'Selected pages (' + state.selected.size + ')']);
  opts.push(['all', 'All pages (' + state.numPages + ')']);
  const scope = select('pages', opts, many ? 'selected' : 'current');
  const body = el('div');
  body.append(el('p', 'modal-text', 'One picture per page, as the page looks now. Several pages download as one .zip file.'),
    field('Format', fmt), field('Resolution', dpi), field('Pages', scope));
  const r = await openDialog({ title: 'Export pages as pictures', body,
    buttons: [{ id: 'cancel', label: 'Cancel', cancel: true }, { id: 'export', label: 'Export', primary: true }] });
  if (!r) return false;
  return exportPageImages(scopePages(scope.value), fmt.value, Number(dpi.value));
}
