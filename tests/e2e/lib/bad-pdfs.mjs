// Hostile and damaged PDFs, made at test time with python3's zlib and
// pikepdf (never committed: the bombs unpack to gigabytes). Each maker
// writes the file into dir and answers its name.
import { execFileSync } from 'node:child_process';

// pikepdf comes with Debian's python3, not with whatever python3 is first on PATH.
const PYTHON = '/usr/bin/python3';

const COMMON = String.raw`
import sys, re, zlib, pikepdf
from pikepdf import Name, Dictionary, Array

def fonts():
    return Dictionary(Font=Dictionary(F1=Dictionary(Type=Name.Font, Subtype=Name.Type1, BaseFont=Name.Helvetica)))

def text_page(pdf, text):
    page = pdf.add_blank_page(page_size=(595, 842))
    page.Resources = fonts()
    page.Contents = pdf.make_stream(b'BT /F1 24 Tf 72 760 Td (' + text + b') Tj ET')
    return page

def packed_repeat(total, unit=b'\0', chunk=1 << 24):
    # zlib data of unit repeated to about total bytes, made without
    # packing them all: a chunk packed and fully flushed packs again to the
    # same bytes, so the stream is that piece repeated, an empty final
    # block and the Adler-32 of the whole.
    block = unit * (chunk // len(unit))
    c = zlib.compressobj(9)
    first = c.compress(block) + c.flush(zlib.Z_FULL_FLUSH)
    piece = c.compress(block) + c.flush(zlib.Z_FULL_FLUSH)
    assert first[2:] == piece
    n = max(1, total // len(block))
    adler = 1
    for k in range(n):
        adler = zlib.adler32(block, adler)
    return first + piece * (n - 1) + b'\x03\x00' + adler.to_bytes(4, 'big'), n * len(block)

def plain_text_pdf(path, text):
    # One text page, its objects written one by one (no object streams),
    # so the damage below can be made in the file's text.
    pdf = pikepdf.new()
    text_page(pdf, text)
    pdf.save(path, object_stream_mode=pikepdf.ObjectStreamMode.disable)

def packed_stream(pdf, data):
    s = pikepdf.Stream(pdf, b'')
    s.write(data, filter=Name.FlateDecode)
    return s
`;

function py(dir, script, ...args) {
  execFileSync(PYTHON, ['-c', COMMON + script, ...args], { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'] });
}

// One text page whose picture (an RGB image of zeros) unpacks to `gib`
// gibibytes.
export function imageBomb(dir, name = 'image-bomb.pdf', gib = 1.5) {
  py(dir, String.raw`
data, size = packed_repeat(int(float(sys.argv[2]) * (1 << 30)))
pdf = pikepdf.new()
page = text_page(pdf, b'Bomb page text')
side = int((size / 3) ** 0.5)
img = packed_stream(pdf, data)
img.Type = Name.XObject; img.Subtype = Name.Image; img.ColorSpace = Name.DeviceRGB; img.BitsPerComponent = 8
img.Width = side; img.Height = size // 3 // side
page.Resources.XObject = Dictionary(Im0=img)
page.Contents = pdf.make_stream(b'BT /F1 24 Tf 72 760 Td (Bomb page text) Tj ET q 451 0 0 451 72 200 cm /Im0 Do Q')
pdf.save(sys.argv[1])
`, name, String(gib));
  return name;
}

// One text page followed in its content by a stream that unpacks to
// gib gibibytes of path operators (pdf.js keeps every one it reads).
export function contentBomb(dir, name = 'content-bomb.pdf', gib = 1) {
  py(dir, String.raw`
data, size = packed_repeat(int(float(sys.argv[2]) * (1 << 30)), b'0 0 m 9 9 l\n')
pdf = pikepdf.new()
page = text_page(pdf, b'Bomb page text')
page.Contents = Array([page.Contents, packed_stream(pdf, data)])
pdf.save(sys.argv[1])
`, name, String(gib));
  return name;
}

// One text page whose content stream's cross-reference entry points 5
// bytes past the object (poppler and qpdf repair the table).
export function badXref(dir, name = 'bad-xref.pdf') {
  py(dir, String.raw`
plain_text_pdf(sys.argv[1], b'Repaired page text')
with pikepdf.open(sys.argv[1]) as p:
    n = p.pages[0].Contents.objgen[0]
b = bytearray(open(sys.argv[1], 'rb').read())
m = re.search(rb'\nxref\n(\d+) (\d+)\n', b)
at = m.end() + (n - int(m.group(1))) * 20
b[at:at + 10] = b'%010d' % (int(b[at:at + 10]) + 5)
open(sys.argv[1], 'wb').write(b)
`, name);
  return name;
}

// Two pages in the tree's count: the root's first kid is a Pages node
// whose only kid is the root again, the second a text page.
export function pageTreeLoop(dir, name = 'tree-loop.pdf') {
  py(dir, String.raw`
plain_text_pdf(sys.argv[1], b'Page in a looped tree')
# pikepdf keeps a page tree sound, so the loop is written into the text.
with pikepdf.open(sys.argv[1]) as p:
    top = p.Root.Pages.objgen[0]
    size = int(p.trailer.Size)
b = open(sys.argv[1], 'rb').read()
head = b'\n%d 0 obj' % top
i = b.index(head)
j = b.index(b'endobj', i)
obj = b[i:j].replace(b'/Kids [', b'/Kids [ %d 0 R ' % size).replace(b'/Count 1', b'/Count 2')
b = b[:i] + obj + b[j:]
b = b[:b.rindex(b'\nxref\n') + 1]
b += b'%d 0 obj\n<< /Type /Pages /Kids [ %d 0 R ] /Count 1 /Parent %d 0 R >>\nendobj\n' % (size, top, top)
offs = {int(m.group(1)): m.start(1) for m in re.finditer(rb'(?m)^(\d+) 0 obj', b)}
x = len(b)
t = b'xref\n0 %d\n0000000000 65535 f \n' % (size + 1)
for k in range(1, size + 1):
    t += b'%010d 00000 n \n' % offs[k]
with pikepdf.open(sys.argv[1]) as p:
    rootref = p.Root.objgen[0]
t += b'trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n' % (size + 1, rootref, x)
open(sys.argv[1], 'wb').write(b + t)
`, name);
  return name;
}

// One page whose content stream opens 100,000 arrays inside one another
// before its text.
export function nestedArrays(dir, name = 'nested-arrays.pdf', depth = 100000) {
  py(dir, String.raw`
pdf = pikepdf.new()
page = text_page(pdf, b'x')
d = int(sys.argv[2])
page.Contents = pdf.make_stream(b'[' * d + b']' * d + b' pop BT /F1 24 Tf 72 760 Td (After the arrays) Tj ET')
pdf.save(sys.argv[1])
`, name, String(depth));
  return name;
}

// One text page whose trailer names no catalog (pdf.js gives up; poppler
// finds the catalog among the objects).
export function trailerWithoutRoot(dir, name = 'no-root.pdf') {
  py(dir, String.raw`
plain_text_pdf(sys.argv[1], b'Repaired page text')
b = open(sys.argv[1], 'rb').read()
t = b.rindex(b'trailer')
open(sys.argv[1], 'wb').write(b[:t] + re.sub(rb'/Root \d+ \d+ R', b'', b[t:]))
`, name);
  return name;
}
