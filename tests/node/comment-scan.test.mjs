// The quick look that spares opening a large file a full parse when it
// cannot hold comments to take.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { deflateSync } from 'node:zlib';
import { mayHoldComments, mayHoldCommentsDeep } from '../../web/orvel/pdf/comment-scan.js';
import { PDFDocument, PDFName, PDFArray } from 'pdf-lib';

test('only files that may hold comments are parsed', () => {
  const cases = [
    ['<< /Type /Page >>', false],
    ['<< /Annots [] >>', false],
    ['<< /Annots [ \n ] >> << /Annots[]>>', false],
    ['<< /Annots [5 0 R] >>', true],
    ['<< /Annots 7 0 R >>', true],          // an indirect array may hold anything
    ['<< /Type /ObjStm /N 3 >>', true],     // page dictionaries may be packed out of sight
    ['<</Annots[]>> <</Annots[1 0 R]>>', true],
    ['<< /Annots [', true],                 // cut short: let the parser decide
  ];
  for (const [text, want] of cases) assert.equal(mayHoldComments(new TextEncoder().encode(text)), want, text);
});

// An object stream holding `inside`, packed as `filter` says.
function objStm(inside, { filter = '/FlateDecode', data } = {}) {
  const body = data || (filter === '/FlateDecode' ? deflateSync(Buffer.from(inside)) : Buffer.from(inside));
  const dict = `5 0 obj\n<< /Type /ObjStm /N 1 /First 4 /Length ${body.length}${filter ? ' /Filter ' + filter : ''} >>\nstream\n`;
  return new Uint8Array(Buffer.concat([Buffer.from('%PDF-1.7\n' + dict), body, Buffer.from('\nendstream\nendobj\n')]));
}

test('object streams are looked into: only a non-empty /Annots inside them needs the parse', async () => {
  const cases = [
    ['packed pages without comments', objStm('3 0 << /Type /Page /Annots [] >>'), false],
    ['a packed page with a comment', objStm('3 0 << /Type /Page /Annots [9 0 R] >>'), true],
    ['not packed at all', objStm('3 0 << /Type /Page /Annots [9 0 R] >>', { filter: '' }), true],
    ['a filter the look does not read', objStm('3 0 << /Type /Page >>', { filter: '/LZWDecode' }), true],
    ['a damaged (or encrypted) stream', objStm('', { data: Buffer.from('not deflate data at all') }), true],
  ];
  for (const [what, bytes, want] of cases) assert.equal(await mayHoldCommentsDeep(bytes), want, what);

  // Files as a common library writes them: everything in object streams.
  const pdf = await PDFDocument.create();
  for (let i = 0; i < 30; i++) pdf.addPage([200, 200]);
  const plain = await pdf.save({ useObjectStreams: true });
  assert.equal(mayHoldComments(plain), true);
  assert.equal(await mayHoldCommentsDeep(plain), false);
  const annot = pdf.context.register(pdf.context.obj({ Type: 'Annot', Subtype: 'Text', Rect: [10, 10, 30, 30] }));
  pdf.getPage(17).node.set(PDFName.of('Annots'), pdf.context.obj([annot]));
  assert.ok(pdf.getPage(17).node.get(PDFName.of('Annots')) instanceof PDFArray);
  assert.equal(await mayHoldCommentsDeep(await pdf.save({ useObjectStreams: true })), true);
});
