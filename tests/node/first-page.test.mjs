// The one-page copy a long file's first page is painted from: what poppler
// and qpdf make of it, and the files it is not made for.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { deflateSync } from 'node:zlib';
import { corpus, tempDir } from '../page/lib/fixtures.mjs';
import { firstPageView } from '../../web/orvel/pdf/first-page.js';

let tmp;
before(() => { tmp = tempDir(); });
after(() => tmp?.remove());

const read = (f) => new Uint8Array(readFileSync(f));
const run = (cmd, ...args) => execFileSync(cmd, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });

// A file whose catalog sits in an object stream that inflates to 64 MB.
function bomb() {
  const big = deflateSync(Buffer.alloc(64 * 1024 * 1024, 0x20), { level: 9 });
  const enc = (s) => Buffer.from(s, 'latin1');
  const parts = [enc('%PDF-1.7\n')];
  let len = parts[0].length;
  const at = len;
  parts.push(enc('3 0 obj\n<< /Type /ObjStm /N 1 /First 4 /Filter /FlateDecode /Length ' + big.length + ' >>\nstream\n'), big, enc('\nendstream\nendobj\n'));
  len = parts.reduce((s, p) => s + p.length, 0);
  // Object 1 (the catalog) is entry 0 of object stream 3: an xref stream
  // is needed to say so; a classic table cannot. Written raw (no filter).
  const rows = [[0, 0, 0], [2, 3, 0], [0, 0, 0], [1, at, 0]];
  const body = Buffer.alloc(rows.length * 6);
  rows.forEach(([t, f2, f3], i) => { body[i * 6] = t; body.writeUInt32BE(f2, i * 6 + 1); body[i * 6 + 5] = f3; });
  const xrefAt = len;
  parts.push(enc('4 0 obj\n<< /Type /XRef /Size 4 /W [1 4 1] /Root 1 0 R /Length ' + body.length + ' >>\nstream\n'), body,
    enc('\nendstream\nendobj\nstartxref\n' + xrefAt + '\n%%EOF\n'));
  return new Uint8Array(Buffer.concat(parts));
}

test('a long file\'s copy holds its first page alone, as the file draws it', () => {
  const src = corpus('pdf/qpdf__hybrid-xref.pdf');
  const long = tmp.path('long.pdf');
  execFileSync('qpdf', ['--empty', '--pages', ...Array(41).fill(src), '--', long]);
  const v = firstPageView(read(long));
  assert.equal(v.pages, 1230);
  const out = tmp.path('view.pdf');
  writeFileSync(out, v.data);
  assert.match(run('qpdf', '--check', out), /No syntax or stream encoding errors/);
  assert.match(run('pdfinfo', out), /Pages:\s+1\n/);
  assert.equal(run('pdftotext', '-f', '1', '-l', '1', out, '-'), run('pdftotext', '-f', '1', '-l', '1', long, '-'));
  // Every byte of the file is still there, first.
  assert.deepEqual(v.data.subarray(0, read(long).length), read(long));
});

test('files the copy is not made for', () => {
  const src = corpus('pdf/qpdf__hybrid-xref.pdf');
  const long = tmp.path('long2.pdf');
  execFileSync('qpdf', ['--empty', '--pages', ...Array(41).fill(src), '--', long]);
  const locked = tmp.path('locked.pdf');
  execFileSync('qpdf', ['--encrypt', '', 'o', '256', '--', long, locked]);
  const rows = [
    ['short', read(src)],
    ['encrypted', read(locked)],
    ['an object stream inflating past the limit', bomb()],
    ['not a PDF', new TextEncoder().encode('hello')],
  ];
  for (const [why, bytes] of rows) {
    const t = performance.now();
    assert.equal(firstPageView(bytes), null, why);
    assert.ok(performance.now() - t < 2000, why + ': given up at once');
  }
});
