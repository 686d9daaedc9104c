// What pdf.js is given for hostile and damaged files: streams unpacking
// past the limit are emptied in an appended update, pictures past the
// pixel limit are counted, cross-reference entries pointing beside their
// objects are pointed at them, and a table that cannot be followed is
// rebuilt from the objects in the file. qpdf and poppler read the results;
// files with nothing wrong get nothing. Every decode the page does itself
// stops at its limit.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { execFileSync, spawnSync } from 'node:child_process';
import { deflateSync, constants } from 'node:zlib';
import { randomBytes } from 'node:crypto';
import { tempDir } from '../page/lib/fixtures.mjs';
import { contentBomb, imageBomb, badXref, trailerWithoutRoot } from '../e2e/lib/bad-pdfs.mjs';
import { pdfjsInput, repairedInput } from '../../web/orvel/pdf/pdfjs-input.js';
import { findBombs, MAX_UNPACKED } from '../../web/orvel/pdf/stream-guard.js';
import { inflate } from '../../web/orvel/pdf/inflate.js';
import { RawPdf } from '../../web/orvel/pdf/rawpdf.js';
import { updateTail } from '../../web/orvel/pdf/xref-repair.js';
import { decodePDFRawStream, PDFContext, PDFName, PDFRawStream } from '../../web/vendor/pdf-lib/pdf-lib.esm.min.js';

let tmp;
before(() => { tmp = tempDir(); });
after(() => tmp?.remove());

const read = (name) => new Uint8Array(readFileSync(tmp.path(name)));
const run = (cmd, ...args) => spawnSync(cmd, args, { encoding: 'utf8' });
// The bytes with their tail appended, written for the tools.
function withTail(bytes, tail, name) {
  writeFileSync(tmp.path(name), Buffer.concat([bytes, tail]));
  return tmp.path(name);
}

// A one-page PDF whose page content is the given streams ({dict, data}),
// written with a sound classic table.
function pdfWith(streams) {
  const enc = (s) => Buffer.from(s, 'latin1');
  const objs = [
    enc('<< /Type /Catalog /Pages 2 0 R >>'),
    enc('<< /Type /Pages /Kids [3 0 R] /Count 1 >>'),
    enc(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents [${streams.map((_, k) => `${k + 4} 0 R`).join(' ')}] >>`),
    ...streams.map((s) => Buffer.concat([enc(`<< ${s.dict} /Length ${s.data.length} >>\nstream\n`), s.data, enc('\nendstream')])),
  ];
  const parts = [enc('%PDF-1.7\n')];
  let at = parts[0].length;
  const offsets = objs.map((o, i) => {
    const head = enc(`${i + 1} 0 obj\n`);
    parts.push(head, o, enc('\nendobj\n'));
    const here = at;
    at += head.length + o.length + 8;
    return here;
  });
  parts.push(enc(`xref\n0 ${objs.length + 1}\n0000000000 65535 f \n${offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join('')}`
    + `trailer\n<< /Size ${objs.length + 1} /Root 1 0 R >>\nstartxref\n${at}\n%%EOF\n`));
  return new Uint8Array(Buffer.concat(parts));
}

const zeros = (mb) => Buffer.alloc(mb * 1048576);
// mb megabytes of "0" and "1" at random.
function bits(mb) {
  const b = randomBytes(mb * 1048576);
  for (let i = 0; i < b.length; i++) b[i] = 0x30 | (b[i] & 1);
  return b;
}
const flate = (b) => deflateSync(b, { level: 9 });

test('a content stream unpacking to 1 GB is emptied for pdf.js; qpdf and poppler read the rest of the file as it was', async () => {
  const bytes = read(contentBomb(tmp.dir, 'cb.pdf', 1));
  const r = await pdfjsInput(bytes);
  assert.equal(r.bombs.length, 1);
  assert.deepEqual([r.leftOut, r.repaired], [1, false]);
  const out = withTail(bytes, r.tail, 'cb-tail.pdf');
  assert.match(run('qpdf', '--check', out).stdout, /No syntax or stream encoding errors/);
  assert.equal(run('pdftotext', out, '-').stdout.trim(), 'Bomb page text');
  const emptied = run('qpdf', `--show-object=${r.bombs[0].n}`, '--raw-stream-data', out);
  assert.deepEqual([emptied.status, emptied.stdout], [0, '']);
});

// packed: the stream's filters and data; bomb: whether it counts as one.
const STREAMS = [
  { name: '1 GB of zeros packed twice over (a few kilobytes)', dict: '/Filter [/FlateDecode /FlateDecode]', data: () => flate(flate(zeros(1024))), bomb: true },
  { name: '1 GB of zeros packed and written as hex', dict: '/Filter [/ASCIIHexDecode /FlateDecode]', data: () => Buffer.from(flate(zeros(1024)).toString('hex') + '>'), bomb: true },
  { name: 'just past the limit', dict: '/Filter /FlateDecode', data: () => flate(zeros(MAX_UNPACKED / 1048576 + 1)), bomb: true },
  { name: 'at the limit', dict: '/Filter /FlateDecode', data: () => flate(zeros(MAX_UNPACKED / 1048576)), bomb: false },
  // Packed at about a seventh: a large stream that shrinks as data does.
  { name: '80 MB of one random bit a byte', dict: '/Filter /FlateDecode', data: () => deflateSync(bits(80), { level: 1, strategy: constants.Z_HUFFMAN_ONLY }), bomb: false },
  { name: 'damaged data', dict: '/Filter /FlateDecode', data: () => { const d = flate(zeros(200)); d.fill(7, 10000); return d; }, bomb: false },
  { name: 'an unknown filter', dict: '/Filter /JBIG2Decode', data: () => flate(zeros(200)), bomb: false },
];

test('which streams are unpacked past the limit: chained filters, the limit itself, large streams in proportion, damage', async () => {
  for (const s of STREAMS) {
    const r = await findBombs(pdfWith([{ dict: s.dict, data: s.data() }]));
    assert.deepEqual([s.name, r.bombs.length, r.images], [s.name, s.bomb ? 1 : 0, 0]);
  }
});

test('a picture past the pixel limit is counted, not unpacked, and needs no update', async () => {
  const bytes = read(imageBomb(tmp.dir, 'ib.pdf', 1.5));
  const t = performance.now();
  const r = await pdfjsInput(bytes);
  assert.deepEqual([r.leftOut, r.bombs, r.tail], [1, [], null]);
  assert.ok(performance.now() - t < 1000, 'nothing was unpacked');
});

test('a cross-reference entry pointing beside its object is pointed at it; qpdf then needs no reconstruction', async () => {
  const bytes = read(badXref(tmp.dir));
  assert.match(run('qpdf', '--check', tmp.path('bad-xref.pdf')).stderr, /reconstruct/);
  const r = await pdfjsInput(bytes);
  assert.deepEqual([r.repaired, r.leftOut], [true, 0]);
  const out = withTail(bytes, r.tail, 'bad-xref-tail.pdf');
  const check = run('qpdf', '--check', out);
  assert.doesNotMatch(check.stderr, /reconstruct/);
  assert.match(check.stdout, /No syntax or stream encoding errors/);
  assert.equal(run('pdftotext', out, '-').stdout.trim(), 'Repaired page text');
});

test('a trailer naming no catalog: the rebuilt table finds the catalog among the objects', () => {
  const bytes = read(trailerWithoutRoot(tmp.dir));
  assert.notEqual(run('qpdf', '--check', tmp.path('no-root.pdf')).status, 0);
  const out = withTail(bytes, repairedInput(bytes), 'no-root-tail.pdf');
  assert.match(run('qpdf', '--check', out).stdout, /No syntax or stream encoding errors/);
  assert.equal(run('pdftotext', out, '-').stdout.trim(), 'Repaired page text');
});

test('a table rebuilt for a file whose objects sit in object streams reaches them there', () => {
  // pikepdf packs the catalog and pages into object streams; the
  // cross-reference stream is then cut off.
  execFileSync('/usr/bin/python3', ['-c', `import sys, pikepdf
p = pikepdf.new()
for k in range(3):
    pg = p.add_blank_page(page_size=(595, 842))
    pg.Resources = pikepdf.Dictionary(Font=pikepdf.Dictionary(F1=pikepdf.Dictionary(Type=pikepdf.Name.Font, Subtype=pikepdf.Name.Type1, BaseFont=pikepdf.Name.Helvetica)))
    pg.Contents = p.make_stream(b'BT /F1 24 Tf 72 760 Td (Page %d) Tj ET' % (k + 1))
p.save(sys.argv[1], object_stream_mode=pikepdf.ObjectStreamMode.generate)`, tmp.path('objstm.pdf')]);
  const whole = read('objstm.pdf');
  const cut = whole.subarray(0, whole.lastIndexOf(0x73 /* s */, whole.length - 40) - 40);
  const raw = new RawPdf(cut, { rebuild: true });
  assert.equal(raw.leaves().length, 3);
  assert.ok([...raw.xref.values()].some((e) => e.type === 2), 'objects found inside object streams');
  const out = withTail(cut, updateTail(raw, { full: true }), 'objstm-tail.pdf');
  assert.match(run('qpdf', '--check', out).stdout, /No syntax or stream encoding errors/);
  assert.equal(run('pdftotext', out, '-').stdout.replace(/\s+/g, ' ').trim(), 'Page 1 Page 2 Page 3');
});

test('no PDF of the corpus loses anything; only entries pointing beside their objects are pointed at them', async () => {
  const root = new URL('../../../shared/corpus/', import.meta.url);
  for (const dir of ['pdf', 'pdf-signed', 'pdf-encrypted']) {
    for (const f of readdirSync(new URL(dir, root))) {
      const r = await pdfjsInput(new Uint8Array(readFileSync(new URL(`${dir}/${f}`, root))));
      assert.deepEqual([f, r.leftOut, r.bombs.length, !!r.tail], [f, 0, 0, r.repaired]);
    }
  }
});

test('the page\'s own decoders stop at their limit: the platform inflater and pdf-lib\'s', async () => {
  const packed = new Uint8Array(flate(zeros(1024)));
  await assert.rejects(inflate(packed, 64 * 1048576, { count: true }), (e) => e.tooLarge === true);
  assert.equal(await inflate(new Uint8Array(flate(zeros(3))), 64 * 1048576, { count: true }), 3 * 1048576);
  const ctx = PDFContext.create();
  const s = PDFRawStream.of(ctx.obj({ Filter: PDFName.of('FlateDecode') }), packed);
  assert.throws(() => decodePDFRawStream(s).decode(), /unpacks to more than 64 MB/);
});
