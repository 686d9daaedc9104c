// Names of files that leave the page. No DOM.
import { baseName, pdfTitle } from '../core/names.js';

// The name with ".pdf" appended unless it already ends in ".pdf" (any case).
export const pdfName = (name) => pdfTitle(name);

// The name proposed for a new copy: report.pdf → report-edited.pdf,
// report-edited.pdf → report-edited-2.pdf, report-edited-3.pdf →
// report-edited-4.pdf.
export function suggestName(name) {
  const base = baseName(name);
  const m = /-edited(?:-(\d+))?$/.exec(base);
  if (!m) return base + '-edited.pdf';
  const n = m[1] === undefined ? 1 : Number(m[1]);
  return base.slice(0, m.index) + '-edited-' + (n + 1) + '.pdf';
}

// A PDF made from pictures is named after the first one: photo.HEIC → photo.pdf.
export function pictureDocName(name) {
  const n = String(name || '');
  const stem = n.replace(/\.[^./\\]*$/, '');
  return (stem || 'document') + '.pdf';
}

// The final component of a path the shell wrote to, and its folder. The
// shell answers with its own separators ("/" here, "\" on Windows).
export function pathName(path) {
  const p = String(path || '');
  const i = Math.max(p.lastIndexOf('/'), p.lastIndexOf('\\'));
  return p.slice(i + 1);
}

export function pathDir(path) {
  const p = String(path || '');
  const i = Math.max(p.lastIndexOf('/'), p.lastIndexOf('\\'));
  if (i < 0) return '';
  return i === 0 ? p.slice(0, 1) : p.slice(0, i);
}
