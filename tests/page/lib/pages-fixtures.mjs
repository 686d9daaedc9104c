// Fixtures for the page-operation tests, made at run time with pikepdf,
// and readers of what the page wrote (poppler, qpdf, pikepdf).
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';

const PYTHON = '/usr/bin/python3';

// n A4 pages, page k showing "Body k" and "SECRET-k" in Helvetica; marks:
// [[title, page index]] as top-level bookmarks.
export function textPages(out, n, marks = []) {
  const script = `
import sys, json, pikepdf
from pikepdf import Pdf, Dictionary, Name, OutlineItem
n, marks = int(sys.argv[2]), json.loads(sys.argv[3])
pdf = Pdf.new()
font = pdf.make_indirect(Dictionary(Type=Name.Font, Subtype=Name.Type1, BaseFont=Name.Helvetica))
for k in range(1, n + 1):
    pdf.add_blank_page(page_size=(595.28, 841.89))
    p = pdf.pages[-1]
    p.Resources = Dictionary(Font=Dictionary(F1=font))
    p.Contents = pdf.make_stream(('BT /F1 24 Tf 72 700 Td (Body %d) Tj 0 -40 Td (SECRET-%d) Tj ET' % (k, k)).encode())
with pdf.open_outline() as o:
    for t, i in marks:
        o.root.append(OutlineItem(t, i))
pdf.save(sys.argv[1])
`;
  execFileSync(PYTHON, ['-c', script, out, String(n), JSON.stringify(marks)], { stdio: ['ignore', 'ignore', 'pipe'] });
  return out;
}

// Runs a pikepdf script with the file as sys.argv[1]; → its printed JSON.
export function pike(file, body) {
  const script = 'import sys, json, pikepdf\npdf = pikepdf.open(sys.argv[1])\n' + body;
  return JSON.parse(execFileSync(PYTHON, ['-c', script, file], { encoding: 'utf8' }));
}

export const pdftotext = (file) => execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
export const pdfinfo = (file, ...args) => execFileSync('pdfinfo', [...args, file], { encoding: 'utf8' });

// qpdf --check: "" when clean, else its complaints.
export function qpdfCheck(file) {
  try {
    const out = execFileSync('qpdf', ['--check', file], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    return /No syntax or stream encoding errors found/.test(out) ? '' : out;
  } catch (e) {
    return String(e.stdout || '') + String(e.stderr || '');
  }
}

// The file expanded for reading: uncompressed streams, no object streams.
export function qdfText(file) {
  const out = file + '.qdf';
  execFileSync('qpdf', ['--qdf', '--object-streams=disable', file, out], { stdio: ['ignore', 'ignore', 'pipe'] });
  return readFileSync(out, 'latin1');
}

export function writeBytes(file, arr) {
  writeFileSync(file, Buffer.from(arr));
  return file;
}

// The SECRET-k markers of every stream the file holds, reachable or not
// (qpdf's rewrites drop unreachable objects, so they cannot tell).
export function secretsInFile(file) {
  return pike(file, `
import re
found = set()
for o in pdf.objects:
    if isinstance(o, pikepdf.Stream):
        try: data = o.read_bytes()
        except Exception: continue
        found.update(int(m) for m in re.findall(rb'SECRET-(\\d+)', data))
print(json.dumps(sorted(found)))`);
}
