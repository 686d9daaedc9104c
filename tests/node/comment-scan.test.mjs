// The quick look that spares opening a large file a full parse when it
// cannot hold comments to take.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mayHoldComments } from '../../web/orvel/pdf/import.js';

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
