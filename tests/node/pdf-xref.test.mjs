// The PDF core's cross-reference reader against qpdf on every PDF of the
// corpus, and its writer's updates read back by both; the reader's one set
// of limits holds for every reader built on it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { spawnSync, execFileSync } from 'node:child_process';
import { corpus, tempDir } from '../page/lib/fixtures.mjs';
import { readXref, lastStartXref } from '../../web/orvel/pdf/xref.js';
import { XrefWriter } from '../../web/orvel/pdf/xref-write.js';
import { RawPdf } from '../../web/orvel/pdf/rawpdf.js';
import { LIMITS } from '../../web/orvel/pdf/limits.js';
import { quickSecurity } from '../../web/orvel/crypt/quick.js';
import { PDFContext, PDFName } from '../../web/vendor/pdf-lib/pdf-lib.esm.min.js';

let tmp;
before(() => { tmp = tempDir(); });
after(() => tmp?.remove());

const FOLDERS = ['pdf', 'pdf-encrypted', 'pdf-signed'];

// Files the reader refuses, and why: each throws, and its callers take the
// full road (pdf.js and pdf-lib repair such files their own way).
const REFUSED = {
  'pdf/qpdf__bad1.pdf': 'five bytes of text, no PDF at all',
  'pdf/pdfjs__xref_command_missing.pdf': 'the table at startxref lacks its "xref" keyword (qpdf rebuilds the table)',
  'pdf/pdfjs__PDFBOX-4352-0.pdf': 'table entries of the wrong width (qpdf rebuilds the table, and knows no password of it)',
  'pdf/qpdf__leading-junk.pdf': 'junk before %PDF: every offset is 14 bytes short (qpdf shifts them)',
};
// Files qpdf does not read, whose tables the reader still reads.
const QPDF_UNREAD = {
  'pdf-encrypted/pdflib__encrypted_old.pdf': 'no password of it is known',
  'pdf-encrypted/pyhanko__minimal-pubkey-aes256.pdf': 'a public-key security handler',
};

// The password qpdf opens an encrypted file with, from the corpus' list.
const SOURCES = readFileSync(corpus('SOURCES.md'), 'utf8').split('\n');
function passwordOf(rel) {
  const row = SOURCES.find((l) => l.startsWith('| ' + rel + ' '));
  const m = row && /qpdf accepts: '([^']*)'/.exec(row);
  return m ? m[1] : '';
}

// qpdf's table: object number → [entry text …] (one per generation it
// keeps), or null when qpdf does not read the file.
function qpdfTable(rel) {
  const args = ['--show-xref', corpus(rel)];
  let r = spawnSync('qpdf', args, { encoding: 'utf8' });
  if (r.status === 2 && /invalid password/.test(r.stderr)) r = spawnSync('qpdf', ['--password=' + passwordOf(rel), ...args], { encoding: 'utf8' });
  if (r.status !== 0 && r.status !== 3) return null;
  const table = new Map();
  for (const line of r.stdout.split('\n')) {
    const m = /^(\d+)\/(\d+): (.*)$/.exec(line);
    if (!m) continue;
    const n = Number(m[1]);
    if (!table.has(n)) table.set(n, []);
    table.get(n).push(m[2] + ': ' + m[3]);
  }
  return table;
}

// Ours in qpdf's words.
function entryText(e) {
  return e.type === 1 ? e.gen + ': uncompressed; offset = ' + e.off : '0: compressed; stream = ' + e.stm + ', index = ' + e.idx;
}

// Read once for the whole file: every PDF of the corpus, by us and by qpdf.
const rows = [];
for (const dir of FOLDERS) {
  for (const f of readdirSync(corpus(dir)).filter((n) => n.endsWith('.pdf')).sort()) {
    const rel = dir + '/' + f;
    let ours = null;
    let error = null;
    try {
      ours = readXref(new Uint8Array(readFileSync(corpus(rel))), PDFContext.create());
    } catch (e) {
      error = e.message;
    }
    rows.push({ rel, ours, error, qpdf: qpdfTable(rel) });
  }
}

test('the reader reads the table of every PDF of the corpus as qpdf does, and refuses only the listed ones', () => {
  const refused = rows.filter((r) => r.error).map((r) => r.rel + ': ' + r.error);
  assert.deepEqual(refused.map((s) => s.split(':')[0]).sort(), Object.keys(REFUSED).sort(), refused.join('\n'));
  const unread = rows.filter((r) => !r.qpdf && !r.error).map((r) => r.rel);
  assert.deepEqual(unread.sort(), Object.keys(QPDF_UNREAD).sort());
  let compared = 0;
  let objects = 0;
  for (const { rel, ours, qpdf } of rows) {
    if (!ours) continue;
    const inUse = [...ours.xref].filter(([, e]) => e.type);
    assert.ok(inUse.length > 0, rel);
    if (!qpdf) continue;
    // qpdf keeps each generation of a number an update replaced; a
    // reference names the newest, which is the one we keep.
    assert.equal(inUse.length, qpdf.size, rel + ': object count');
    const differ = inUse.filter(([n, e]) => !(qpdf.get(n) || []).includes(entryText(e))).map(([n, e]) => n + ' ' + entryText(e) + ' / qpdf ' + qpdf.get(n));
    assert.deepEqual(differ, [], rel);
    compared++;
    objects += inUse.length;
  }
  // When written: 168 files, 162 compared (8,600 objects), 4 refused, 2
  // that qpdf does not read.
  assert.equal(compared, rows.length - Object.keys(REFUSED).length - Object.keys(QPDF_UNREAD).length);
  assert.ok(objects > 5000, 'objects compared: ' + objects);
});

test('the sections are the file\'s revisions, newest first', () => {
  const byName = Object.fromEntries(rows.map((r) => [r.rel, r.ours]));
  const shape = (rel) => byName[rel].sections.map((s) => (s.stream ? 'stream' : 'table'));
  assert.deepEqual(shape('pdf/qpdf__minimal.pdf'), ['table']);
  assert.deepEqual(shape('pdf/qpdf__incremental-2.pdf'), ['table', 'table']);
  assert.deepEqual(shape('pdf/qpdf__object-stream.pdf'), ['stream']);
  assert.deepEqual(shape('pdf-signed/pyhanko__minimal-signed-twice-both-created.pdf').length, 3);
  const hybrid = byName['pdf/qpdf__hybrid-xref.pdf'];
  assert.equal(hybrid.sections[0].trailer.get(PDFName.of('XRefStm')) !== undefined, true, 'a hybrid table is one section with its stream');
});

// An update in either form, appended by the writer to corpus files of
// each layout: qpdf reads it with nothing to repair, the file before it
// is kept byte for byte, and the reader sees one revision more whose
// object replaces the old one.
test('the writer\'s updates, as a table or a stream, are read back by qpdf and the reader', () => {
  const files = ['pdf/qpdf__minimal.pdf', 'pdf/qpdf__object-stream.pdf', 'pdf/qpdf__hybrid-xref.pdf', 'pdf-signed/pdfjs__signed_verified.pdf'];
  for (const rel of files) {
    for (const stream of [false, true]) {
      const bytes = new Uint8Array(readFileSync(corpus(rel)));
      const raw = new RawPdf(bytes);
      const info = raw.size;
      const w = XrefWriter.update(bytes, lastStartXref(bytes));
      const at = w.offset;
      w.object(info, 0, '<< /Title (Updated) >>');
      const tail = w.end({ trailer: { Root: raw.trailer.get(PDFName.of('Root')), Info: info + ' 0 R' }, size: raw.size, stream });
      const all = new Uint8Array([...bytes, ...tail]);
      assert.equal(Buffer.from(all.subarray(at, at + String(info).length + 6)).toString('latin1'), info + ' 0 obj', rel + ': offset as written');
      const out = tmp.path('update.pdf');
      writeFileSync(out, all);
      const check = spawnSync('qpdf', ['--check', out], { encoding: 'utf8' });
      assert.match(check.stdout, /No syntax or stream encoding errors/, rel);
      assert.doesNotMatch(check.stderr, /reconstruct/, rel);
      assert.match(execFileSync('qpdf', ['--show-object=trailer', out], { encoding: 'utf8' }), new RegExp('/Info ' + info + ' 0 R'), rel);
      const again = new RawPdf(all);
      assert.equal(again.sections.length, raw.sections.length + 1, rel);
      assert.equal(again.sections[0].stream, stream, rel);
      assert.equal(again.valueText(info, 'Title').trim(), '(Updated)', rel);
      assert.equal(again.size, info + (stream ? 2 : 1), rel);
    }
  }
});

// n empty updates (trailer copied) appended to the bytes.
function updated(bytes, n) {
  const { trailer, startxref } = readXref(bytes, PDFContext.create());
  const keep = {};
  for (const k of ['Root', 'Info', 'ID', 'Encrypt']) keep[k] = trailer.get(PDFName.of(k));
  const size = trailer.get(PDFName.of('Size')).asNumber();
  const tails = [bytes];
  let length = bytes.length;
  let prev = startxref;
  for (let i = 0; i < n; i++) {
    const tail = new XrefWriter(length, prev).text('\n').end({ trailer: keep, size });
    prev = length + 1;
    length += tail.length;
    tails.push(tail);
  }
  return new Uint8Array(Buffer.concat(tails));
}

test('one set of limits for every reader: a long chain of updates reads alike in all, one past the limit in none', () => {
  const plain = tmp.path('plain.pdf');
  const locked = tmp.path('locked.pdf');
  execFileSync('qpdf', ['--empty', '--pages', corpus('pdf/qpdf__minimal.pdf'), '--', plain]);
  execFileSync('qpdf', ['--encrypt', 'u', 'o', '256', '--', plain, locked]);
  const base = new Uint8Array(readFileSync(locked));
  // A hundred updates: the security dictionary's own section is the
  // hundred-and-first.
  const long = updated(base, 100);
  assert.equal(new RawPdf(long).sections.length, 101);
  assert.ok(quickSecurity(long), 'the quick security reading follows the chain as far');
  assert.equal(quickSecurity(long).sec.R, 6);
  const tooLong = updated(new Uint8Array(readFileSync(plain)), LIMITS.sections);
  assert.throws(() => new RawPdf(tooLong), /bad xref chain/);
  assert.equal(readXref(updated(new Uint8Array(readFileSync(plain)), LIMITS.sections - 1), PDFContext.create()).sections.length, LIMITS.sections);
});
