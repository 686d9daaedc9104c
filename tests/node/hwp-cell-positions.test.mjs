// Where a table set like a character and its cells' text stand when the
// paragraphs are laid out afresh (no stored line boxes): the outer margins
// are part of the table's line, and a cell's first paragraph keeps its
// space above. (Stored layouts are checked against the corpus in
// hwp-positions.test.mjs.)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import JSZip from 'jszip';
import { openDocument } from '../../rhwp/engine/index.js';

const CORPUS = resolve(dirname(fileURLToPath(import.meta.url)), '../../../shared/corpus/hwpx');

// A one-cell table set like a character (outer margins 400 above, 600
// below), then a paragraph "after"; no line boxes stored anywhere. The
// cell's paragraph uses paragraph shape `cellPara`.
async function doc(cellPara) {
  const zip = await JSZip.loadAsync(readFileSync(resolve(CORPUS, 'hwpxlib__SimpleTable.hwpx')));
  const sec = await zip.file('Contents/section0.xml').async('string');
  const head = sec.slice(0, sec.indexOf('<hp:tbl '));
  const table = '<hp:p paraPrIDRef="0" styleIDRef="0"><hp:run charPrIDRef="0"><hp:tbl rowCnt="1" colCnt="1" cellSpacing="0" borderFillIDRef="3" textWrap="TOP_AND_BOTTOM">'
    + '<hp:sz width="20000" height="3000"/><hp:pos treatAsChar="1" vertRelTo="PARA" horzRelTo="COLUMN" vertAlign="TOP" horzAlign="LEFT" vertOffset="0" horzOffset="0"/>'
    + '<hp:outMargin left="0" right="0" top="400" bottom="600"/><hp:inMargin left="100" right="100" top="100" bottom="100"/>'
    + `<hp:tr><hp:tc header="0" hasMargin="0" borderFillIDRef="3"><hp:subList vertAlign="TOP"><hp:p paraPrIDRef="${cellPara}" styleIDRef="0"><hp:run charPrIDRef="0"><hp:t>cell</hp:t></hp:run></hp:p></hp:subList>`
    + '<hp:cellAddr colAddr="0" rowAddr="0"/><hp:cellSpan colSpan="1" rowSpan="1"/><hp:cellSz width="20000" height="3000"/><hp:cellMargin left="100" right="100" top="100" bottom="100"/></hp:tc></hp:tr></hp:tbl></hp:run></hp:p>'
    + '<hp:p paraPrIDRef="0" styleIDRef="0"><hp:run charPrIDRef="0"><hp:t>after</hp:t></hp:run></hp:p>';
  zip.file('Contents/section0.xml', `${head}</hp:run></hp:p>${table}</hs:sec>`);
  return openDocument(await zip.generateAsync({ type: 'uint8array' }), 'inline.hwpx');
}

test('laid out afresh, a table set like a character keeps its outer margins inside its line', async () => {
  const ed = await doc(0);
  const { items, hits } = ed.displayList(0);
  const line = hits.find((h) => !h.where && h.lay.lines[h.li].vertsize >= 3000);
  assert.ok(line, 'the table\'s line');
  assert.equal(line.lay.lines[line.li].vertsize, 400 + 3000 + 600);
  // The grid's top border is 400 below the line's top (px = HWPUNIT / 75).
  const top = Math.min(...items.filter((i) => i.t === 'line').map((l) => Math.min(l.y1, l.y2)));
  assert.ok(Math.abs(top - (line.y + 400) / 75) < 0.5, `grid top ${top} px, line top ${line.y / 75} px`);
  const after = items.find((i) => i.t === 'text' && i.text === 'after');
  const bottom = Math.max(...items.filter((i) => i.t === 'line').map((l) => Math.max(l.y1, l.y2)));
  assert.ok(after.y - after.size > bottom + 600 / 75 - 1, `"after" at ${after.y} px below the table ending at ${bottom} px and its bottom margin`);
});

test('laid out afresh, a cell\'s first paragraph keeps its space above', async () => {
  // Paragraph shapes of the fixture's header with and without space above.
  const ed = await doc(0);
  const prevOf = (id) => (ed.doc.paraShapes || [])[id]?.prev | 0;
  const spaced = (ed.doc.paraShapes || []).findIndex((ps) => ps && (ps.prev | 0) > 0);
  assert.ok(spaced > 0, 'the fixture\'s header has a paragraph shape with space above');
  const textY = async (id) => {
    const e = await doc(id);
    return e.displayList(0).items.find((i) => i.t === 'text' && i.text === 'cell').y;
  };
  const moved = (await textY(spaced)) - (await textY(0));
  assert.ok(Math.abs(moved - (prevOf(spaced) - prevOf(0)) / 75) < 1, `moved ${moved} px for ${prevOf(spaced)} space above`);
});
