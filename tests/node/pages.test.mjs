// Page ranges, output names, split parts and the rewrite that keeps only
// what the pages reach; decoration streams found, stripped and finalized.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PDFDocument, StandardFonts, PDFName } from '../../web/vendor/pdf-lib/pdf-lib.esm.min.js';
import { parseRange, rangeParts } from '../../web/orvel/pages/range.js';
import { safeName, splitName, pictureName, everyParts, bookmarkParts, partsProblem } from '../../web/orvel/pages/names.js';
import { dropUnreachable } from '../../web/orvel/pdf/prune.js';
import { drawMarked, findDeco, stripDeco, getDecoMeta, setDecoMeta, finalizeDoc, decoStreams } from '../../web/orvel/deco/marks.js';
import { hfLabel, numLabel } from '../../web/orvel/deco/draw.js';

test('page ranges: items, reversed ranges, junk and pages outside the document', () => {
  const rows = [
    ['3-1, 9, x, 2', 5, [0, 1, 2]],
    ['1 - 3 ,, 5', 5, [0, 1, 2, 4]],
    ['0, -2, 6-9, 2.5', 5, []],
    ['4-999999999', 5, [3, 4]],
    ['', 5, []],
  ];
  for (const [text, n, want] of rows) assert.deepEqual([...parseRange(text, n)].sort((a, b) => a - b), want, text);
});

test('a huge range is clamped before it is counted', () => {
  const t = performance.now();
  assert.equal(parseRange('1-999999999', 3).size, 3);
  assert.ok(performance.now() - t < 50);
});

test('split ranges keep the typed order, one part per item', () => {
  assert.deepEqual(rangeParts('7; 3-1, x, 9-8', 8), [[6], [0, 1, 2], [7]]);
});

test('output names are safe as a whole, base name included', () => {
  const rows = [
    [safeName('a/b\\c:d*e?f"g<h>i|j'), 'a b c d e f g h i j'],
    [safeName('../../etc/passwd'), 'etc passwd'],
    [safeName('..'), ''],
    [safeName('  tab\there\u0001x  '), 'tab here x'],
    [splitName('../evil', 1, 4, { pages: [0, 1, 2] }), 'evil-01-p1-3.pdf'],
    [splitName('rep', 4, 4, { pages: [9] }), 'rep-04-p10.pdf'],
    [splitName('rep', 7, 120, { pages: [3, 4], title: 'Chapter 1: "Intro"/Start' }), 'rep-007-Chapter 1 Intro Start.pdf'],
    [splitName('rep', 2, 2, { pages: [3], title: '///' }), 'rep-02.pdf'],
    [splitName('', 1, 2, { pages: [0] }), 'document-01-p1.pdf'],
    [splitName('r', 1, 2, { pages: [0], title: 'x'.repeat(60) }), 'r-01-' + 'x'.repeat(48) + '.pdf'],
    [pictureName('a/b', 6, 12, 'png'), 'a b-p07.png'],
  ];
  for (const [got, want] of rows) assert.equal(got, want);
});

test('split parts: every n pages, top-level bookmarks with a front part, and what is refused', () => {
  assert.deepEqual(everyParts(10, 3).map((p) => p.pages.length), [3, 3, 3, 1]);
  const parts = bookmarkParts(10, [{ title: 'B', page: 6 }, { title: 'A', page: 2 }, { title: 'A again', page: 2 }, { title: 'out', page: 40 }]);
  assert.deepEqual(parts.map((p) => [p.title, p.pages[0], p.pages.length]), [['front', 0, 2], ['A', 2, 4], ['B', 6, 4]]);
  assert.equal(partsProblem([], 5), 'No valid pages.');
  assert.equal(partsProblem(everyParts(5, 9), 5), 'That gives one file with every page — nothing to split.');
  assert.equal(partsProblem(everyParts(5, 2), 5), null);
});

async function textDoc(n) {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (let k = 1; k <= n; k++) doc.addPage([300, 300]).drawText('SECRET-' + k, { x: 20, y: 20, font, size: 12 });
  return PDFDocument.load(await doc.save({ useObjectStreams: false }));
}

test('after pages are removed, their objects go, even when a bookmark still points at one', async () => {
  const doc = await textDoc(4);
  const victim = doc.getPage(2).ref;
  const outline = doc.context.register(doc.context.obj({ Title: 'x', Dest: [victim, PDFName.of('Fit')] }));
  doc.catalog.set(PDFName.of('Outlines'), doc.context.obj({ First: outline, Last: outline, Count: 1 }));
  const before = doc.context.enumerateIndirectObjects().length;
  doc.removePage(2);
  doc.removePage(0);
  dropUnreachable(doc);
  const text = new TextDecoder('latin1').decode(await doc.save({ useObjectStreams: false }));
  assert.ok(doc.context.enumerateIndirectObjects().length < before);
  assert.equal(doc.context.lookup(victim), undefined);
  assert.doesNotMatch(text, /SECRET-1|SECRET-3/);
});

test('decoration streams: found by their tag, stripped, finalized into /Artifact; the record round-trips', async () => {
  const doc = await textDoc(3);
  drawMarked(doc, doc.getPage(0), 'OrvelWM', '0 0 1 1 re f');
  drawMarked(doc, doc.getPage(2), 'OrvelWM', '0 0 1 1 re f');
  drawMarked(doc, doc.getPage(1), 'OrvelNum', 'BT ET');
  setDecoMeta(doc, { wm: { text: '기밀' }, junk: 1 });
  const again = await PDFDocument.load(await doc.save());
  assert.deepEqual(findDeco(again, 'wm'), [0, 2]);
  assert.deepEqual(getDecoMeta(again), { wm: { text: '기밀' } });
  assert.deepEqual(stripDeco(again, 'wm'), [0, 2]);
  assert.deepEqual(findDeco(again, 'wm'), []);
  assert.ok(finalizeDoc(again));
  assert.deepEqual(decoStreams(again.getPage(1)), []);
  assert.equal(again.catalog.get(PDFName.of('OrvelDeco')), undefined);
  assert.equal(finalizeDoc(again), false, 'nothing left to finalize');
  setDecoMeta(again, {});
  assert.equal(again.catalog.get(PDFName.of('OrvelDeco')), undefined);
});

test('labels: page numbers replace the first placeholder, header/footer every one, Bates padded', () => {
  assert.equal(numLabel('Page {n} of {N} ({n})', 3, 9), 'Page 3 of 9 ({n})');
  const s = { start: 5, date: '2026-12-14', file: 'rep', bates: { prefix: 'DOC-', start: 7, digits: 4, suffix: '' } };
  assert.equal(hfLabel('{bates} {n}/{N} {n} {file} {date}', 1, 10, s), 'DOC-0008 6/10 6 rep 2026-12-14');
  assert.equal(hfLabel('{bates}', 0, 1, { bates: { start: 1, digits: 40 } }), '000000000001');
});
