// HWP documents to PDF through the editor's page pictures. No DOM: Node
// tests use it directly.
import { pagesToPdf } from '../app/svg-pdf.js';
import { hwpBase } from './names.js';

export const HWP_PRODUCER = 'Orvel (rhwp)';

// The PDF of an HWP document, {bytes, report} (see svgPagesPdf). editor:
// {pageCount(), getPageSvg(index)}, either answering directly or with a
// promise; name: the document's name; opts as pagesToPdf takes them
// (useLocal, printing, progress).
export async function hwpPdf(editor, name, opts = {}) {
  const count = Number(await editor.pageCount());
  if (!(count > 0)) throw new Error('the editor returned no pages');
  return pagesToPdf({ count, page: (i) => editor.getPageSvg(i) },
    { ...opts, title: hwpBase(name), producer: HWP_PRODUCER });
}
