// Encrypting a file as the bytes it is: every object keeps its number and
// its text except its strings and stream data, and qpdf, given the user
// password, reads every object as it was; a file the raw reader cannot
// follow is parsed whole instead and reads the same.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, readFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { encryptPdf, newSecurityR6 } from '../../web/orvel/crypt/encrypt.js';
import { tempDir, qpdf } from './lib/crypt-fixtures.mjs';

const ALL = { print: true, copy: true, annotate: true, modify: true, assemble: true };

// A PDF written by hand (classic cross-reference table) from [number, body].
function handMade(objs, trailer) {
  let out = '%PDF-1.7\n%\xe2\xe3\xcf\xd3\n';
  const offs = [];
  for (const [n, body] of objs) { offs[n] = out.length; out += `${n} 0 obj\n${body}\nendobj\n`; }
  const size = Math.max(...objs.map(([n]) => n)) + 1;
  let x = `xref\n0 ${size}\n0000000000 65535 f \n`;
  for (let n = 1; n < size; n++) x += offs[n] === undefined ? '0000000000 65535 f \n' : String(offs[n]).padStart(10, '0') + ' 00000 n \n';
  return Buffer.from(out + x + `trailer\n<< /Size ${size} ${trailer} >>\nstartxref\n${out.length}\n%%EOF\n`, 'latin1');
}

const CONTENT = 'BT /F1 12 Tf 20 250 Td (Hello \\(world\\)) Tj ET';
// Strings where a byte scan can go wrong: escapes (octal, a backslash, an
// escaped end of line, an escaped parenthesis alone), nested parentheses,
// a hex string with spaces and an odd last digit, strings deep in arrays
// and dictionaries, a name with an escape, a comment holding "(" and "<",
// a stream's dictionary with a string and an indirect /Length, and a
// signature's /Contents in a dictionary nested in an annotation.
const OBJECTS = [
  [1, '<< /Type /Catalog /Pages 2 0 R /Names << /Dests << /Names [(n\\(1\\)) [3 0 R /Fit]] >> >> /Extra [ <48 65 6c6> (a\\053b\\\\c\\\nd) [ << /Deep (deep (nested) one) >> ] ] /Odd#20Name (x) >>'],
  [2, '<< /Type /Pages /Kids [3 0 R] /Count 1 >>'],
  [3, '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << /Font << /F1 6 0 R >> >> /Annots [7 0 R] % a comment (not a string) <\n>>'],
  [4, `<< /Length 5 0 R /Note (in a stream's dictionary) >>\nstream\n${CONTENT}\nendstream`],
  [5, String(CONTENT.length)],
  [6, '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>'],
  [7, '<< /Type /Annot /Subtype /Widget /Rect [0 0 10 10] /FT /Sig /T (Signature1) /V << /Type /Sig /Filter /Adobe.PPKLite /Contents <3082abcdef> /Reason (approved) /ByteRange [0 1 2 3] >> >>'],
  [8, '<< /Title (A \\(draft\\) title) /Subject (one \\( alone) /Producer <FEFF00410042> >>'],
];

let tmp;
before(() => { tmp = tempDir(); });
after(() => tmp && tmp.remove());

// Every object as qpdf reads it (strings and stream data decoded), by
// number; the trailer, the security dictionary and object streams (whose
// objects are listed on their own) left out.
function objectsOf(file, password) {
  const args = [...(password ? ['--password=' + password] : []), '--json', '--json-key=qpdf', '--json-stream-data=inline', file];
  const all = JSON.parse(execFileSync('qpdf', args, { encoding: 'utf8', maxBuffer: 64 << 20 })).qpdf[1];
  const enc = all.trailer.value['/Encrypt'];
  delete all.trailer;
  if (enc) delete all['obj:' + enc];
  for (const [k, v] of Object.entries(all)) if (v.stream && ['/ObjStm', '/XRef'].includes(v.stream.dict['/Type'])) delete all[k];
  return all;
}

async function protectFile(name, bytes) {
  const { sec, key } = newSecurityR6('u', 'o', ALL);
  const out = tmp.path(name);
  writeFileSync(out, await encryptPdf(new Uint8Array(bytes), sec, key));
  const check = qpdf('--check', '--password=u', out);
  assert.equal(check.status, 0, name + ': ' + check.out);
  return { text: readFileSync(out).toString('latin1'), seen: objectsOf(out, 'u') };
}

test('each object reads back as it was, strings and streams encrypted where they stand and the signature\'s /Contents kept', async () => {
  const plain = tmp.path('hand.pdf');
  writeFileSync(plain, handMade(OBJECTS, '/Root 1 0 R /Info 8 0 R'));
  // The same objects packed into object streams by qpdf (renumbered).
  const packed = tmp.path('packed.pdf');
  execFileSync('qpdf', ['--object-streams=generate', plain, packed]);
  for (const [name, file] of [['hand-made', plain], ['object streams', packed]]) {
    const { text, seen } = await protectFile(name.replace(/\W/g, '-') + '-protected.pdf', readFileSync(file));
    assert.deepEqual(seen, objectsOf(file), name);
    for (const clear of ['Signature1', 'approved', 'draft', 'Hello', 'nested', "stream's"]) assert.ok(!text.includes(clear), name + ': ' + clear + ' left readable');
    assert.ok(text.includes('/Contents <3082abcdef>'), name + ': the signature\'s /Contents as written');
    assert.ok(!/\/Type\s*\/ObjStm/.test(text), name + ': objects come out of their object streams');
  }
  // The file's own text stays: the as-written road was taken.
  const { text } = await protectFile('hand-again.pdf', readFileSync(plain));
  assert.ok(text.includes('% a comment (not a string) <'), 'the page dictionary kept as written');
});

test('a file whose cross-reference cannot be followed, or leaves out an object in use, is parsed whole and reads back as it was', async () => {
  const bytes = handMade(OBJECTS, '/Root 1 0 R /Info 8 0 R');
  const plain = tmp.path('whole.pdf');
  writeFileSync(plain, bytes);
  const text = bytes.toString('latin1');
  const at = text.lastIndexOf('startxref\n') + 10;
  // Object 6 (the font) marked free in the table.
  const row = text.indexOf('\n', text.indexOf('xref\n0 ') + 5) + 1 + 6 * 20;
  const rows = [
    ['startxref points nowhere', Buffer.from(text.slice(0, at) + '99\n%%EOF\n', 'latin1')],
    ['an object in use marked free', Buffer.from(text.slice(0, row) + '0000000000 65535 f \n' + text.slice(row + 20), 'latin1')],
  ];
  for (const [name, damaged] of rows) {
    const { text: out, seen } = await protectFile(name.replace(/\W/g, '-') + '.pdf', damaged);
    assert.ok(!out.includes('% a comment'), name + ': written again by the whole parse');
    assert.deepEqual(seen, objectsOf(plain), name);
  }
});
