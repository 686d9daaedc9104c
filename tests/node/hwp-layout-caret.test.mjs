// Caret geometry over laid-out pages: a point hit-tests back to the caret
// that was drawn there, and arrow keys walk lines, paragraphs and pages.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openDocument } from '../../rhwp/engine/index.js';
import { Session } from '../../rhwp/engine/edit/session.js';

const CORPUS = resolve(dirname(fileURLToPath(import.meta.url)), '../../../shared/corpus/hwpx');
const open = (name) => openDocument(readFileSync(resolve(CORPUS, name)), name);

test('the point under a caret hit-tests back to that caret, on every line of a page', async () => {
  const ed = await open('hwpxlib__error__20241104__mot.hwpx');
  const s = new Session(ed);
  let checked = 0;
  for (const hit of ed.displayList(0).hits) {
    const ln = hit.lay.lines[hit.li];
    const u = hit.lay.units;
    const off = ln.start + 1;
    if (ln.end - ln.start < 3 || u[off - 1].k !== 'c' || u[off].k !== 'c') continue;
    const pos = { para: hit.para, off };
    s.setCaret(pos);
    const r = s.caretRect();
    const back = s.hit(r.page, r.x + 0.2, r.y + r.h / 2);
    assert.equal(back.para, pos.para);
    assert.equal(back.off, pos.off);
    checked++;
  }
  assert.ok(checked > 20);
});

test('arrow keys: down and up keep the column, home and end stop at the line, right crosses paragraphs, down crosses pages', async () => {
  const ed = await open('hwpmcp__hwp3-sample13-hwp5.hwpx');
  const s = new Session(ed);
  const paras = ed.doc.sections[0].paras;
  // Question 9 has two lines.
  const q9 = paras.find((p) => p.lineSegs.length === 2);
  const second = q9.lineSegs[1].textpos;
  s.setCaret({ para: q9, off: 4 });
  const x0 = s.caretRect().x;
  s.move('down');
  assert.equal(s.caret.para, q9);
  assert.ok(s.caret.off > second - 1, 'on the second line');
  assert.ok(Math.abs(s.caretRect().x - x0) < 8);
  s.move('up');
  assert.deepEqual([s.caret.para, s.caret.off], [q9, 4]);
  s.move('end');
  const lineEnd = s.caret.off;
  assert.ok(lineEnd < second, 'end of the first line, not the paragraph');
  s.move('home');
  assert.equal(s.caret.off, 0);
  // Right at the end of a paragraph goes to the next one.
  const next = paras[paras.indexOf(q9) + 1];
  s.setCaret({ para: q9, off: ed.ctx.cache.get(q9).result.units.length });
  s.move('right');
  assert.equal(s.caret.para, next);
  // Down from the last line of page 1 lands on page 2.
  const lastOnPage = ed.pages[0].lines[ed.pages[0].lines.length - 1];
  s.setCaret({ para: lastOnPage.para, off: 0 });
  s.move('down');
  assert.equal(s.caretRect().page, 1);
  // Shift extends a selection, and its text is what was passed over.
  s.setCaret({ para: q9, off: 0 });
  for (let i = 0; i < 3; i++) s.move('right', true);
  assert.equal(s.selectedText(), '9. ');
});
