// Line breaking and editing: edited paragraphs are broken afresh, the rest
// keeps its stored lines; edits mark the model and undo restores it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openDocument } from '../../rhwp/engine/index.js';
import { paraText } from '../../rhwp/engine/model.js';
import { Session } from '../../rhwp/engine/edit/session.js';
import { breakLines } from '../../rhwp/engine/layout/linebreak.js';

const CORPUS = resolve(dirname(fileURLToPath(import.meta.url)), '../../../shared/corpus/hwpx');
const open = (name) => openDocument(readFileSync(resolve(CORPUS, name)), name);

// Units of equal width 10 from a string ('|' marks a line break unit).
const units = (s) => Array.from(s).map((ch) => (ch === '|' ? { k: 'br', ch: '\n', w: 0 } : { k: 'c', ch, w: 10 }));
const lines = (s, width, opts) => {
  const u = units(s);
  return breakLines(u, () => width, opts).map(({ start, end }) => u.slice(start, end).map((x) => (x.k === 'br' ? '|' : x.ch)).join(''));
};

test('line breaking: Latin at spaces, Korean between syllables unless words are kept, long words cut', () => {
  const cases = [
    ['Latin breaks at the last space that fits; the space hangs', 'hello world again', 120, {}, ['hello world ', 'again']],
    ['Korean breaks anywhere', '가나다라마바사', 40, {}, ['가나다라', '마바사']],
    ['Korean words kept whole when asked', '가나 다라마바', 40, { keepWords: true }, ['가나 ', '다라마바']],
    ['a word longer than the line is cut where it overflows', 'abcdefghij', 40, {}, ['abcd', 'efgh', 'ij']],
    ['closing punctuation does not start a line', '가나다.', 30, {}, ['가나', '다.']],
    ['a line break ends its line, and one at the end leaves an empty line', 'ab|cd|', 100, {}, ['ab|', 'cd|', '']],
    ['an empty paragraph has one empty line', '', 100, {}, ['']],
  ];
  for (const [name, text, width, opts, want] of cases) assert.deepEqual(lines(text, width, opts), want, name);
});

test('typing into a paragraph re-breaks its lines and moves what follows; text that fits moves nothing', async () => {
  const ed = await open('hwpxlib__error__20241104__mot.hwpx');
  const s = new Session(ed);
  const paras = ed.doc.sections[0].paras;
  const target = paras.find((p) => /장미란 차관은 먼저/.test(paraText(p)));
  const next = paras[paras.indexOf(target) + 1];
  const yOf = (p) => ed.pages.flatMap((pg) => pg.lines).find((l) => l.para === p).y;
  const before = { lines: ed.ctx.cache.get(target).result.lines.map((l) => l.start), nextY: yOf(next) };
  assert.equal(before.lines.length, 5);

  // One character at the end of the last line (which has room): no new line.
  const end = ed.ctx.cache.get(target).result.units.length;
  s.setCaret({ para: target, off: end });
  s.typeText('.');
  assert.equal(target.changed, true);
  assert.equal(ed.doc.dirty, true);
  assert.equal(yOf(next), before.nextY, 'the next paragraph stays');
  assert.equal(ed.ctx.cache.get(target).result.lines.length, 5);

  // A long insertion at the start: more lines, starts shifted, next paragraph lower.
  s.setCaret({ para: target, off: 0 });
  s.typeText('새로운 문장을 앞에 길게 넣어서 줄이 다시 나뉘는지 확인합니다. '.repeat(3));
  const after = ed.ctx.cache.get(target).result.lines;
  assert.ok(after.length > 5, `lines: ${after.length}`);
  assert.notDeepEqual(after.map((l) => l.start).slice(1, 3), before.lines.slice(1, 3));
  assert.ok(yOf(next) > before.nextY || ed.pages.findIndex((pg) => pg.paras.has(next)) > 0);
  const svg = ed.pageSvg(0);
  assert.match(svg, /새로운/);

  // Undo both edits: the text and the stored lines come back.
  s.undo();
  s.undo();
  assert.equal(target.changed, false);
  assert.equal(ed.ctx.cache.get(target) === undefined || ed.ctx.cache.get(target).result.lines.length === 5, true);
  assert.equal(yOf(next), before.nextY);
});

test('Enter splits a paragraph, Backspace at its start joins it back, Delete across a selection joins the ends', async () => {
  const ed = await open('hwpxlib__multipara.hwpx');
  const s = new Session(ed);
  const paras = ed.doc.sections[0].paras;
  const p = paras.find((x) => paraText(x).length > 20);
  const text = paraText(p);
  const count = paras.length;
  s.setCaret({ para: p, off: ed.ctx.cache.get(p).result.units.findIndex((u) => u.k === 'c') + 5 });
  s.enter();
  assert.equal(paras.length, count + 1);
  const q = paras[paras.indexOf(p) + 1];
  assert.equal(paraText(p) + paraText(q), text);
  assert.equal(s.caret.para, q);
  s.backspace();
  assert.equal(paras.length, count);
  assert.equal(paraText(p), text);

  // Select from the middle of p to the middle of a later paragraph (the
  // empty paragraph between them goes too). p starts with two controls.
  const c0 = 2;
  const r = paras.slice(paras.indexOf(p) + 1).find((x) => paraText(x).length > 5);
  const gone = paras.indexOf(r) - paras.indexOf(p);
  const rText = paraText(r);
  s.setCaret({ para: p, off: c0 + 3 });
  s.setCaret({ para: r, off: 2 }, true);
  assert.equal(s.selectedText().split('\n').length, gone + 1);
  s.del();
  assert.equal(paras.length, count - gone);
  assert.equal(paraText(p), text.slice(0, 3) + rText.slice(2));
  assert.equal(p.runs.filter((x) => x.type === 'ctrl').length, 2, 'the controls stay');
});

test('bold, size and alignment make shapes once and undo restores the runs', async () => {
  const ed = await open('hwpxlib__multipara.hwpx');
  const s = new Session(ed);
  const p = ed.doc.sections[0].paras.find((x) => paraText(x).length > 20);
  const shapes = ed.doc.charShapes.length;
  s.setCaret({ para: p, off: 0 });
  s.setCaret({ para: p, off: 4 }, true);
  s.toggle('bold');
  assert.equal(s.isActive('bold'), true);
  s.toggle('bold');
  assert.equal(s.isActive('bold'), false);
  s.toggle('bold');
  assert.equal(ed.doc.charShapes.length, shapes + 1, 'one bold shape, reused');
  s.setFontSize(20);
  assert.equal(s.caretShape().height, 2000);
  s.align('CENTER');
  assert.equal(s.caretAlign(), 'CENTER');
  const bold = ed.displayList(0).items.find((i) => i.t === 'text' && i.bold);
  assert.ok(bold && Math.abs(bold.size - 2000 / 75) < 0.01);
  for (let i = 0; i < 5; i++) s.undo();
  assert.equal(s.isActive('bold'), false);
  assert.notEqual(s.caretAlign(), 'CENTER');
});

test('table rows and columns are inserted and deleted around the caret cell, spans kept, undo restores', async () => {
  const ed = await open('hwpxlib__Table.hwpx');
  const s = new Session(ed);
  const cellPara = s.flow().find((p) => s.container(p).table);
  const { table } = s.container(cellPara);
  const { rows, cols } = table;
  const cells = table.cells.length;
  s.setCaret({ para: cellPara, off: 0 });
  s.tableOp('row-below');
  s.tableOp('col-right');
  assert.deepEqual([table.rows, table.cols], [rows + 1, cols + 1]);
  assert.equal(table.cells.length, (rows + 1) * (cols + 1));
  assert.equal(table.changed, true);
  // Every grid place is covered exactly once.
  for (let r = 0; r < table.rows; r++) {
    for (let c = 0; c < table.cols; c++) {
      const n = table.cells.filter((x) => r >= x.row && r < x.row + x.rowSpan && c >= x.col && c < x.col + x.colSpan).length;
      assert.equal(n, 1, `cell ${r},${c}`);
    }
  }
  const texts = ed.displayList(0).items.filter((i) => i.t === 'text').map((i) => i.text);
  assert.ok(texts.includes('개똥이'));
  s.tableOp('delete-row');
  s.tableOp('delete-col');
  assert.deepEqual([table.rows, table.cols, table.cells.length], [rows, cols, cells]);
  s.undo(); s.undo(); s.undo(); s.undo();
  assert.deepEqual([table.rows, table.cols, table.cells.length], [rows, cols, cells]);
});

test('an edited HWPX saves and opens again with the edit and the same page count', async () => {
  const ed = await open('hwpxlib__error__20230413__test.hwpx');
  const s = new Session(ed);
  const p = ed.doc.sections[0].paras[0];
  s.setCaret({ para: p, off: 0 });
  s.typeText('수정 ');
  const bytes = await ed.exportHwpx();
  const again = await openDocument(bytes, 'again.hwpx');
  assert.match(paraText(again.doc.sections[0].paras[0]), /^수정 서울특별시/);
  assert.equal(again.pageCount, ed.pageCount);
  ed.markSaved();
  assert.equal(ed.dirty, false);
});

test('a blank document takes typing, Enter and Backspace at its very start without losing its section setup', async () => {
  const ed = await open('hwpxlib__blank.hwpx');
  const s = new Session(ed);
  const paras = ed.doc.sections[0].paras;
  const ctrls = paras[0].runs.filter((r) => r.type === 'ctrl').length;
  s.backspace();
  s.typeText('첫 줄');
  s.enter();
  s.typeText('second');
  s.move('docStart');
  s.backspace();
  assert.deepEqual(paras.map(paraText), ['첫 줄', 'second']);
  assert.equal(paras[0].runs.filter((r) => r.type === 'ctrl').length, ctrls);
  assert.match(ed.pageSvg(0), /첫 줄[\s\S]*second/);
});
