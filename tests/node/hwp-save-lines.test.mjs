// New paragraphs saved as HWP (and HWPX) reopen with the lines they were
// shown in: same pages, every drawn text at the same place, and the saved
// line segments, read back without the editor, on the editor's pages.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openDocument } from '../../rhwp/engine/index.js';
import { Session } from '../../rhwp/engine/edit/session.js';
import { shapeLists } from '../../rhwp/engine/model.js';

const CORPUS = new URL('../../../shared/corpus/', import.meta.url);
const ORACLE = new URL('./lib/hwp-oracle.py', import.meta.url).pathname;
const tmp = mkdtempSync(join(tmpdir(), 'hwp-lines-'));

// Every text the pages draw, with its place.
function texts(items, out, depth = 0) {
  for (const it of items) {
    if (it.t === 'text') out.push(`${Math.round(it.x * 10) / 10},${Math.round(it.y * 10) / 10} ${it.text}`);
    else if (it.t === 'group' && depth < 32) texts(it.items, out, depth + 1);
  }
  return out;
}
const drawn = (ed) => Array.from({ length: ed.pageCount }, (_, i) => texts(ed.displayList(i).items, []));

function firstCellPara(ed) {
  for (const pl of ed.pages[0].lines) {
    for (const run of pl.para.runs) if (run.type === 'table') return run.table.cells[0].paras[0];
  }
  return null;
}

function firstBoxPara(ed) {
  for (const pl of ed.pages[0].lines) {
    for (const run of pl.para.runs) if (run.shape) for (const { list } of shapeLists(run.shape)) if (list.paras.length) return list.paras[0];
  }
  return null;
}

// New paragraphs after the second character of `para`.
async function typeParagraphs(ed, para, count = 5) {
  const s = new Session(ed);
  s.setCaret({ para, off: 2 });
  for (let i = 0; i < count; i++) { ed.relayout(); s.enter(); s.typeText('새 문단 ' + i + ' new words'); }
  ed.relayout();
}

const CASES = [
  { name: 'HWP body', file: 'hwp/pyhwp__linespacing.hwp', at: (ed) => ed.pages[0].lines[2].para },
  { name: 'HWPX body', file: 'hwpx/hwpxlib__multipara.hwpx', at: (ed) => ed.pages[0].lines[2].para },
  { name: 'HWP table cell', file: 'hwp/hwplib__merging-cell.hwp', at: firstCellPara },
  { name: 'HWP text box', file: 'hwp/pyhwp__textbox.hwp', at: firstBoxPara },
  // Pushes a balanced column set onto the next page.
  // (The reader below places a later column set from its own estimate of
  // the set's top: only the pages are compared, and only for HWP, as it
  // counts one page too many for this document's HWPX even unedited.)
  { name: 'HWP balanced columns', file: 'hwp/pyhwp__multicolumns-layout.hwp', at: (ed) => ed.pages[0].lines[0].para, count: 12, pagesOnly: true, stored: ['hwp'] },
];

for (const c of CASES) {
  test(`new paragraphs (${c.name}) reopen on the pages and lines they were shown in`, async () => {
    const ed = await openDocument(readFileSync(new URL(c.file, CORPUS)), c.file);
    const para = c.at(ed);
    assert.ok(para, 'a paragraph to type in');
    await typeParagraphs(ed, para, c.count);
    const shown = drawn(ed);
    for (const fmt of ['hwp', 'hwpx']) {
      const bytes = fmt === 'hwp' ? await ed.exportHwp() : await ed.exportHwpx();
      const again = await openDocument(bytes, 'saved.' + fmt);
      assert.equal(again.pageCount, ed.pageCount, `${fmt}: page count`);
      assert.deepEqual(drawn(again), shown, `${fmt}: drawn text and places`);
      if (c.stored && !c.stored.includes(fmt)) continue;
      // The stored layout as another reader sees it: the body lines' pages
      // and baselines are the editor's.
      const path = join(tmp, c.name.replace(/\W+/g, '-') + '.' + fmt);
      writeFileSync(path, bytes);
      const stored = JSON.parse(execFileSync('/usr/bin/python3', [ORACLE, '--lines', path], { encoding: 'utf8' }))[path];
      assert.equal(stored.pages, ed.pageCount, `${fmt}: stored page count`);
      const mine = ed.pages.flatMap((pg, i) => pg.lines.filter((pl) => pl.vy !== undefined)
        .map((pl) => [i, pl.y + pl.lay.lines[pl.li].baseline]));
      const only = (rows) => (c.pagesOnly ? rows.map(([pg]) => pg) : rows);
      assert.deepEqual(only(stored.lines.map(([pg, y]) => [pg, y])), only(mine), `${fmt}: stored lines`);
    }
  });
}
