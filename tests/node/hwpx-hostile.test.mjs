// Damaged section and header parts: made by cutting, duplicating and
// splicing hostile fragments into real documents with a fixed seed. Each one
// is either refused with an HwpxError or read, and what is read saves and
// reads again; nothing else may escape.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import JSZip from 'jszip';
import { setZip, readHwpx, exportHwpx, HwpxError } from '../../rhwp/engine/hwpx/index.js';
import { walkParas, markChanged } from '../../rhwp/engine/model.js';

setZip(JSZip);
const CORPUS = new URL('../../../shared/corpus/hwpx/', import.meta.url);
const FILES = ['hwpxlib__SimpleTable.hwpx', 'hwpxlib__HeaderFooter.hwpx', 'hwpxlib__ChangeTrack.hwpx', 'hwpxlib__SimplePicture.hwpx'];
const FRAGMENTS = [
  '<hp:tbl rowCnt="99999999" colCnt="-5">', '<hp:tc>', '<hp:cellAddr colAddr="-1" rowAddr="1e9"/>', '<hp:cellSpan colSpan="0" rowSpan="99999"/>',
  'charPrIDRef="999999"', 'paraPrIDRef="-3"', '<hp:pic/>', '<hp:ctrl/>', '<hp:t>', '</hp:t>', '<hp:deleteBegin/>', '<hp:p>', '</hp:p>',
  '&#0;', '&#xD800;', '<hp:header><hp:subList>', '<hp:pagePr landscape="NARROWLY"/>', '<!DOCTYPE x [<!ENTITY a "b">]>', '<hh:charPr id="4294967295"/>',
];

test('damaged parts are refused or read and saved, never thrown past the reader', async () => {
  let seed = 20261214;
  const rnd = (n) => { seed = (seed * 1103515245 + 12345) & 0x7fffffff; return seed % n; };
  const originals = await Promise.all(FILES.map(async (f) => JSZip.loadAsync(readFileSync(new URL(f, CORPUS)))));
  let read = 0;
  let refused = 0;
  for (let iter = 0; iter < 80; iter++) {
    const zip = originals[rnd(originals.length)];
    const part = rnd(3) === 0 ? 'Contents/header.xml' : 'Contents/section0.xml';
    let s = await zip.file(part).async('string');
    for (let k = 0, n = 1 + rnd(3); k < n; k++) {
      const at = rnd(s.length);
      switch (rnd(4)) {
        case 0: s = s.slice(0, at) + s.slice(at + rnd(200)); break;
        case 1: s = s.slice(0, at) + FRAGMENTS[rnd(FRAGMENTS.length)] + s.slice(at); break;
        case 2: { const b = rnd(s.length); s = s.slice(0, at) + s.slice(b, b + rnd(500)) + s.slice(at); break; }
        default: s = s.replace(/="(\d+)"/g, (m) => (rnd(15) === 0 ? `="${['-1', '4294967295', '99999999', '', 'abc'][rnd(5)]}"` : m));
      }
    }
    const copy = await JSZip.loadAsync(await zip.generateAsync({ type: 'uint8array' }));
    copy.file(part, s);
    const bytes = await copy.generateAsync({ type: 'uint8array' });
    let doc;
    try {
      doc = (await readHwpx(bytes)).value;
    } catch (e) {
      assert.ok(e instanceof HwpxError, `iteration ${iter} (${part}): ${e.stack}`);
      refused++;
      continue;
    }
    // what was read must save into a package that reads again
    let n = 0;
    walkParas(doc, (p) => { if (n++ % 2 === 0) markChanged(doc, p); });
    await readHwpx(await exportHwpx(doc));
    read++;
  }
  assert.ok(read > 5 && refused > 5, `both outcomes seen (${read} read, ${refused} refused)`);
});
