// Password-protected PDFs for the security-handler tests, made at test time
// with qpdf from a small PDF that pdf-lib draws (text on three pages, a
// title, an XMP metadata stream).
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { PDFDocument, StandardFonts, PDFName } from '../../../web/vendor/pdf-lib/pdf-lib.esm.min.js';

export const corpus = (rel) => fileURLToPath(new URL('../../../../shared/corpus/' + rel, import.meta.url));

export function tempDir() {
  const dir = mkdtempSync(join(tmpdir(), 'orvel-crypt-'));
  return { dir, path: (name) => join(dir, name), remove: () => rmSync(dir, { recursive: true, force: true }) };
}

export async function plainPdf(pages = 3) {
  const doc = await PDFDocument.create();
  doc.setTitle('Quarterly (draft) \\ numbers');
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (let i = 0; i < pages; i++) {
    const p = doc.addPage([300, 300]);
    p.drawText('Hello page ' + (i + 1), { x: 20, y: 200, font, size: 14 });
  }
  const xmp = doc.context.stream('<x:xmpmeta xmlns:x="adobe:ns:meta/"/>', { Type: 'Metadata', Subtype: 'XML' });
  doc.catalog.set(PDFName.of('Metadata'), doc.context.register(xmp));
  return doc.save();
}

// Every qpdf run: output as text, stderr kept apart; exit status returned.
export function qpdf(...args) {
  const r = spawnSync('qpdf', args, { encoding: 'utf8' });
  return { status: r.status, out: r.stdout };
}

// qpdf --encrypt <args> of plain bytes → encrypted bytes.
export function qpdfEncrypt(tmp, plain, name, args, pre = []) {
  const src = tmp.path(name + '-plain.pdf');
  const out = tmp.path(name + '.pdf');
  writeFileSync(src, plain);
  execFileSync('qpdf', [...pre, '--encrypt', ...args, '--', src, out]);
  return new Uint8Array(readFileSync(out));
}

// R, P, and the file key as qpdf reads them.
export function encryptionOf(file, password) {
  const { out } = qpdf('--show-encryption', '--show-encryption-key', '--password=' + password, file);
  const line = (re) => (out.match(re) || [])[1];
  return { R: line(/^R = (\d+)/m), P: line(/^P = (-?\d+)/m), key: line(/^Encryption key = ([0-9a-f]+)/m), text: out };
}

export function pdftotext(file, password) {
  const args = password == null ? [file, '-'] : ['-upw', password, file, '-'];
  return execFileSync('pdftotext', args, { encoding: 'utf8' });
}
