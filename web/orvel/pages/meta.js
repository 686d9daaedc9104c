// Carrying a document's description over to a PDF made from some of its
// pages: title, author, subject and the decoration record. No DOM.
import { PDFName } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { DECO_KEY } from '../pdf/deco-record.js';

export function copyMeta(src, dst) {
  const title = src.getTitle();
  const author = src.getAuthor();
  const subject = src.getSubject();
  if (title) dst.setTitle(title);
  if (author) dst.setAuthor(author);
  if (subject) dst.setSubject(subject);
  const deco = src.catalog.lookup(PDFName.of(DECO_KEY));
  if (deco) dst.catalog.set(PDFName.of(DECO_KEY), deco);
}
