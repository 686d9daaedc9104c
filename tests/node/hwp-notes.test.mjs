// What the HWP readers worked round reaches the editor, and as note keys
// the host that words them: damaged real documents of both formats.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { openDocument, readerNotes } from '../../rhwp/engine/index.js';
import { corpusFile, hwpxWithoutPicture, hwpxWithoutPictureOrMimetype, hwpWithoutPictures } from './lib/hwp-damaged.mjs';

// The button document with a run element no format version this reader
// knows defines.
async function withUnknownObject() {
  const zip = await JSZip.loadAsync(corpusFile('hwpx/hwpxlib__SimpleButtons.hwpx'));
  const xml = await zip.file('Contents/section0.xml').async('string');
  zip.file('Contents/section0.xml', xml.replace('<hp:btn ', '<hp:hologram depth="3"/><hp:btn '));
  return zip.generateAsync({ type: 'uint8array' });
}

test("the readers' warnings reach the opened editor and become note keys, for HWPX and HWP alike", async () => {
  const cases = [
    ['intact HWPX', 'a.hwpx', () => corpusFile('hwpx/hwpxlib__SimplePicture.hwpx'), []],
    ['intact HWP', 'a.hwp', () => corpusFile('hwp/pyhwp__sample-5017-pics.hwp'), []],
    ['HWPX without its picture data', 'b.hwpx', hwpxWithoutPicture, ['pictures']],
    ['HWPX without picture data or mimetype', 'c.hwpx', hwpxWithoutPictureOrMimetype, ['pictures', 'repaired']],
    ['HWP without its picture streams', 'd.hwp', hwpWithoutPictures, ['pictures']],
    ['HWPX with a chart', 'e.hwpx', () => corpusFile('hwpx/hwpmcp__chart__원형__2차원원형.hwpx'), ['charts']],
    ['HWP with a chart (an OLE storage holding its description)', 'f.hwp', () => corpusFile('hwp/hwpmcp__chart__원형__2차원원형.hwp'), ['charts']],
    ['HWPX with an element of a later version in a run', 'g.hwpx', withUnknownObject, ['objects']],
  ];
  for (const [label, name, make, keys] of cases) {
    const ed = await openDocument(await make(), name);
    assert.ok(ed.pageCount >= 1, label);
    assert.equal(ed.warnings.length > 0, keys.length > 0, label + ': ' + JSON.stringify(ed.warnings));
    assert.deepEqual(readerNotes(ed.warnings), keys, label);
  }
});

test('a warning no rule names is still said, and each key once in a fixed order', () => {
  assert.deepEqual(readerNotes(['something new', 'missing picture stream BinData/BIN0001.png', 'other']), ['pictures', 'repaired']);
  // A picture kept but not drawn is not one missing from the file.
  assert.deepEqual(readerNotes(['a picture in WMF form is kept but shown as an empty frame', 'a drawing object with 2000000 points is refused']),
    ['pictureFrames', 'objects']);
  assert.deepEqual(readerNotes(['a control (text with a note above it) is kept but not drawn']), ['objects']);
  assert.deepEqual(readerNotes(undefined), []);
});
