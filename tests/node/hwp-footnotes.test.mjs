// Footnotes and endnotes: read from both formats, numbered in the text,
// set at the foot of the page that references them (below a separator, the
// body shortened by their height) or after the last body line, carried into
// Save as PDF, and editable: typing in a note survives saving while the
// rest of the file keeps its bytes.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import JSZip from 'jszip';
import { openDocument } from '../../rhwp/engine/index.js';
import { paraText } from '../../rhwp/engine/model.js';
import { readCfb } from '../../rhwp/engine/shared/cfb.js';
import { readHwp5, exportHwp } from '../../rhwp/engine/hwp5/index.js';
import { hwp5ToHwpx } from '../../rhwp/engine/hwp5/to-hwpx.js';
import { Session } from '../../rhwp/engine/edit/session.js';
import { Editor } from '../../rhwp/engine/editor.js';
import { formatNoteNumber } from '../../rhwp/engine/layout/notes.js';
import { PX } from '../../rhwp/engine/display/build.js';
import { corpusFile } from './lib/hwp-damaged.mjs';
import { hwpxOf, hwpxWith, hwpxTextBoxNote, noteCtrl, notePara } from './lib/hwp-note-fixtures.mjs';
import { storedTexts, documentPdf, pdfText, pdfWordBoxes, recall } from './lib/hwp-recall.mjs';
import { webFontDir } from './lib/svgpdf-fixtures.mjs';
import { pageGrey } from './lib/pdf-raster.mjs';

const CORPUS = new URL('../../../shared/corpus/', import.meta.url).pathname;
const tmp = mkdtempSync(join(tmpdir(), 'hwp-footnotes-'));
after(() => rmSync(tmp, { recursive: true, force: true }));

// The notes referenced from a document's body paragraphs and table cells, in order.
function notesOf(doc) {
  const out = [];
  const visit = (paras, depth) => {
    for (const p of paras) {
      for (const r of p.runs) {
        if (r.note) out.push(r.note);
        if (r.type === 'table' && depth < 8) for (const c of r.table.cells) visit(c.paras, depth + 1);
      }
    }
  };
  for (const s of doc.sections) visit(s.paras, 0);
  return out;
}

const lineBottom = (pl) => pl.y + pl.lay.lines[pl.li].vertsize;

test('notes reach the model from both formats: kind, number, text, and the section says how they are set', async () => {
  const hwpx = await hwpxOf([['각주참조', { foot: '각주입니다.' }, { foot: '각주 두 번째입니다.' }], ['미주참조', { end: '미주입니다.' }, { end: '미주 두 번째입니다.' }]]);
  const rows = [
    ['HWP', corpusFile('hwp/pyhwp__footnote-endnote.hwp'), 'a.hwp'],
    ['HWPX', hwpx, 'a.hwpx'],
  ];
  for (const [label, bytes, name] of rows) {
    const ed = await openDocument(bytes, name);
    const notes = notesOf(ed.doc).map((n) => [n.kind, n.number, paraText(n.paras[0]).trim()]);
    assert.deepEqual(notes, [
      ['footNote', 1, '각주입니다.'], ['footNote', 2, '각주 두 번째입니다.'],
      ['endNote', 1, '미주입니다.'], ['endNote', 2, '미주 두 번째입니다.'],
    ], label);
    const { foot, end } = ed.doc.sections[0].notes;
    assert.deepEqual([foot.suffix, foot.spacing, foot.line.type, foot.line.length], [')', { above: 850, below: 567, between: 283 }, 'SOLID', -1], label);
    assert.deepEqual([end.placement, end.spacing.between], ['END_OF_DOCUMENT', 0], label);
  }
});

test('a note\'s number and decoration are read as the character or its code, and counted where the file stores none', async () => {
  const SUB = '<hp:subList id="" textDirection="HORIZONTAL" lineWrap="BREAK" vertAlign="TOP" linkListIDRef="0" linkListNextIDRef="0" textWidth="0" textHeight="0" hasTextRef="0" hasNumRef="0">';
  const note = (attrs, text) => `<hp:ctrl><hp:footNote ${attrs}>${SUB}<hp:p id="0" paraPrIDRef="0" styleIDRef="0" pageBreak="0" columnBreak="0" merged="0"><hp:run charPrIDRef="0"><hp:t>${text}</hp:t></hp:run></hp:p></hp:subList></hp:footNote></hp:ctrl>`;
  const xml = '<hp:p id="0" paraPrIDRef="0" styleIDRef="0" pageBreak="0" columnBreak="0" merged="0"><hp:run charPrIDRef="0"><hp:t>본문</hp:t>'
    + note('number="1" suffixChar=")"', '문자') + note('number="2" suffixChar="41"', '부호') + note('number="3" suffixChar="0"', '없음')
    + note('suffixChar="]"', '번호 없음') + '</hp:run></hp:p>';
  const ed = await openDocument(await hwpxWith(xml), 'marks.hwpx');
  const texts = ed.displayList(0).items.filter((it) => it.t === 'text');
  const body = texts.find((it) => it.text === '본문');
  const refs = texts.filter((it) => Math.abs(it.y - body.y) < 8 && it.x > body.x).sort((a, b) => a.x - b.x).map((it) => it.text);
  assert.deepEqual(refs, ['1)', '2)', '3', '4]']);
});

test('note numbers are written in the shape the document asks for, a symbol of its own included', () => {
  const cases = [[1, 'DIGIT', '1'], [12, 'DIGIT', '12'], [3, 'CIRCLED_DIGIT', '③'], [4, 'ROMAN_SMALL', 'iv'], [1, 'HANGUL_SYLLABLE', '가'],
    [2, 'USER_CHAR', '*', '*'], [2, 'USER_CHAR', '2', '']];
  for (const [n, format, want, user] of cases) assert.equal(formatNoteNumber(n, format, user), want, `${n} ${format}`);
});

// Words of the PDF with their page and box (pdftotext -bbox), in CSS pixels
// as the display list has them (the PDF's points are 3/4 of one).
const pdfWords = (file) => pdfWordBoxes(file).map((b) => ({ page: b.page, x: b.x0 / 0.75, y: b.y0 / 0.75, yMax: b.y1 / 0.75, text: b.text }));

test('Save as PDF carries every note: footnotes at the foot of their page below a separator, endnotes after the last body line', async () => {
  const files = ['hwp/pyhwp__footnote-endnote.hwp', 'hwp/hwpmcp__footnote-01.hwp'].map((f) => CORPUS + f);
  const stored = storedTexts(files);
  const fontDir = webFontDir();
  const got = {};
  for (const f of files) {
    const { file, editor } = await documentPdf(f, tmp, fontDir);
    got[f] = { file, words: pdfWords(file), editor, recall: recall(stored[f], pdfText(file)) };
  }
  const [small, report] = files.map((f) => got[f]);
  assert.deepEqual(small.recall.missing, [], 'every word of the short document');
  // Every word of every note (the rest of the words missed are Korean words
  // the stored lines break in two).
  const noteWords = notesOf(report.editor.doc).flatMap((n) => n.paras.map(paraText)).join(' ');
  assert.deepEqual(recall(noteWords, pdfText(report.file)).missing, [], 'the notes of the report');
  assert.ok(report.recall.found / report.recall.total >= 0.95, `recall ${report.recall.found}/${report.recall.total}: ${report.recall.missing}`);

  const at = (g, text) => {
    const w = g.words.find((x) => x.text.includes(text));
    assert.ok(w, text + ' is in the PDF');
    return w;
  };
  // One page: body, then the endnotes below it, the footnotes at the foot.
  const body = at(small, '미주참조');
  const end1 = at(small, '미주입니다');
  const foot1 = at(small, '각주입니다');
  assert.ok(body.yMax < end1.y && end1.yMax < foot1.y, 'body, endnotes, footnotes from top to bottom');
  assert.ok(foot1.y > small.editor.pages[0].height * PX * 0.75, 'footnotes at the foot of the page');
  const list = small.editor.displayList(0).items;
  const rules = list.filter((it) => it.t === 'line' && it.y1 === it.y2);
  assert.ok(rules.some((r) => r.y1 > body.yMax && r.y1 < end1.y), 'a separator above the endnotes');
  assert.ok(rules.some((r) => r.y1 > end1.yMax && r.y1 < foot1.y), 'a separator above the footnotes');
  // Ink where the footnotes and their separator are, none between the endnotes and them.
  const grey = pageGrey(small.file, 1, 100);
  const footRule = rules.filter((r) => r.y1 > end1.yMax && r.y1 < foot1.y)[0];
  assert.ok(grey.inkIn({ x: footRule.x1, y: footRule.y1 - 1, w: footRule.x2 - footRule.x1, h: 2 }) > 10, 'the separator is drawn');
  const noteHits = small.editor.displayList(0).hits.filter((h) => h.where && h.where.note);
  assert.equal(noteHits.length, 2);
  for (const h of noteHits) assert.ok(grey.inkIn({ x: h.x * PX, y: h.y * PX, w: 120, h: h.h * PX }) > 20, 'a footnote is drawn');
  assert.equal(grey.inkIn({ x: 0, y: end1.yMax + 40, w: small.editor.displayList(0).width, h: footRule.y1 - end1.yMax - 50 }), 0, 'nothing between the endnotes and the footnotes');
  // The reference shows its number raised after the word.
  const refs = list.filter((it) => it.t === 'text' && /^[12]\)$/.test(it.text) && it.y < foot1.y - 20);
  assert.ok(refs.length >= 4, 'four references numbered in the text');

  // The report: each footnote on the page of its reference, below every body word
  // there; the one in a table cell too.
  for (const [ref, note] of [['자유롭게', '액체란'], ['무궁무진하다고', '프린팅은'], ['예상되는', '표안의']]) {
    const r = at(report, ref);
    const n = report.words.find((w) => w.page === r.page && w.text.includes(note));
    assert.ok(n, `${note} on the page of ${ref} (${r.page + 1})`);
    const above = report.words.filter((w) => w.page === r.page && w.yMax < n.y);
    const bodyBottom = Math.max(...above.filter((w) => !/\d\)$/.test(w.text) && w.y < n.y - 40).map((w) => w.yMax));
    const rule = report.editor.displayList(r.page).items.find((it) => it.t === 'line' && it.y1 === it.y2 && it.y1 > bodyBottom && it.y1 < n.y);
    assert.ok(rule, `${note}: a separator between the body of page ${r.page + 1} and its footnotes`);
  }
});

test('a page laid out afresh leaves room for its footnotes, and each note sits on the page of its reference', async () => {
  const long = '본문의 긴 문장이 여러 줄로 이어집니다. '.repeat(12);
  const paras = [['첫 참조', { foot: '첫째 각주의 글입니다.' }, ' 뒤의 글', { end: '첫째 미주입니다.' }]];
  for (let i = 0; i < 12; i++) paras.push([long, { foot: `각주 ${i + 2}번의 글입니다. `.repeat(3) }]);
  const ed = await openDocument(await hwpxOf(paras), 'long.hwpx');
  assert.ok(ed.pageCount >= 2);
  const seen = [];
  ed.pages.forEach((page, i) => {
    const sh = page.section.notes.foot;
    const bodyEnd = Math.max(...page.lines.filter((pl) => !pl.para.runs.some((r) => r.autoNum)).map(lineBottom));
    if (page.footnotes.length) {
      const room = page.footnotes.reduce((h, f, k) => h + f.block.height + (k ? sh.spacing.between : 0), sh.spacing.above + sh.spacing.below);
      assert.ok(bodyEnd <= page.body.y + page.body.height - room, `page ${i + 1}: the body ends above its footnotes`);
    }
    for (const f of page.footnotes) {
      const holder = ed.doc.sections[0].paras.find((p) => p.runs.some((r) => r.note === f.note));
      assert.ok(page.lines.some((pl) => pl.para === holder), `page ${i + 1}: the reference of a footnote is on its page`);
      seen.push(f.note.number);
    }
  });
  assert.deepEqual(seen, Array.from({ length: 13 }, (_, i) => i + 1), 'every footnote once, in order');
  const last = ed.pages[ed.pageCount - 1];
  const endLines = last.lines.filter((pl) => paraText(pl.para).includes('첫째 미주'));
  assert.equal(endLines.length, 1, 'the endnote after the body on the last page');
  const bodyLines = last.lines.filter((pl) => !endLines.includes(pl));
  assert.ok(last.endNoteLine.y > Math.max(...bodyLines.map(lineBottom)) && endLines[0].y > last.endNoteLine.y, 'separator between body and endnote');
});

test('footnotes referenced in a text box and in its caption are set at the foot of the page of the box, in number order with the body\'s', async () => {
  const ed = await openDocument(await hwpxTextBoxNote(), 'box.hwpx');
  assert.equal(ed.pageCount, 1);
  const feet = ed.pages[0].footnotes.map((f) => [f.note.number, paraText(f.note.paras[0]).trim()]);
  assert.deepEqual(feet, [[1, '글상자 안의 각주'], [2, '캡션의 각주'], [3, '본문의 각주']]);
  const texts = ed.displayList(0).items.filter((it) => it.t === 'text');
  const note = texts.find((it) => it.text === '글상자 안의 각주');
  assert.ok(note && texts.some((it) => it.text === '1)' && Math.abs(it.y - note.y) < 1 && it.x < note.x), 'the box\'s note with its number');
});

test('in two columns a footnote goes to the foot of its reference\'s column, of the whole body, or of the right column, as the section says', async () => {
  const long = '둘로 나뉜 단의 본문이 여러 줄로 이어집니다. '.repeat(8);
  const paras = [];
  for (let i = 0; i < 14; i++) paras.push([long, { foot: `각주 ${i + 1}번의 글입니다.` }]);
  const bytes = await hwpxOf(paras);
  const zip = await JSZip.loadAsync(bytes);
  const sec = await zip.file('Contents/section0.xml').async('string');
  zip.file('Contents/section0.xml', sec.replace('colCount="1"', 'colCount="2"').replace('sameGap="0"', 'sameGap="1134"'));
  const twoCols = await zip.generateAsync({ type: 'uint8array' });
  for (const placement of ['EACH_COLUMN', 'MERGED_COLUMN', 'RIGHT_MOST_COLUMN']) {
    const opened = await openDocument(twoCols, 'cols.hwpx');
    const { doc } = opened;
    doc.sections[0].notes.foot.placement = placement;
    const ed = new Editor(doc, opened.fonts);
    const holders = new Map(doc.sections[0].paras.flatMap((p) => p.runs.filter((r) => r.note).map((r) => [r.note, p])));
    let count = 0;
    const xs = [...new Set(ed.pages[0].lines.map((l) => l.x))].sort((a, b) => a - b);
    assert.equal(xs.length, 2, `${placement}: two columns`);
    for (const page of ed.pages) {
      for (const f of page.footnotes) {
        count++;
        const ref = page.lines.filter((l) => l.para === holders.get(f.note)).pop();
        assert.ok(ref, `${placement}: footnote ${f.note.number} on the page of its reference`);
        const want = { EACH_COLUMN: [ref.x, ref.x], MERGED_COLUMN: [page.body.x, page.body.x], RIGHT_MOST_COLUMN: [xs[1], xs[1]] }[placement];
        assert.deepEqual([f.x, f.x], want, `${placement}: footnote ${f.note.number} placed`);
        if (placement === 'MERGED_COLUMN') assert.equal(f.width, page.body.width);
      }
      // Text of every column the notes sit under ends above them.
      const sh = doc.sections[0].notes.foot;
      for (const x of new Set(page.footnotes.map((f) => f.x))) {
        const list = page.footnotes.filter((f) => f.x === x);
        const room = list.reduce((h, f, k) => h + f.block.height + (k ? sh.spacing.between : 0), sh.spacing.above + sh.spacing.below);
        const under = page.lines.filter((l) => placement === 'MERGED_COLUMN' || l.x === x);
        assert.ok(Math.max(...under.map(lineBottom)) <= page.body.y + page.body.height - room, `${placement}: text above the notes`);
      }
    }
    assert.equal(count, 14, placement + ': every footnote once');
  }
});

// A two-section document (each section starts a page): each section a body
// paragraph with a footnote and an endnote.
async function twoSections() {
  const a = await openDocument(await hwpxOf([['가 본문', { foot: '가 각주' }, { end: '가 미주' }]]), 'a.hwpx');
  const b = await openDocument(await hwpxOf([['나 본문', { foot: '나 각주' }, { end: '나 미주' }]]), 'b.hwpx');
  a.doc.sections.push(b.doc.sections[0]);
  return { doc: a.doc, fonts: a.fonts };
}

test('endnotes follow their section or the document as its shape says; notes are numbered in order, anew per section or from a new number when asked', async () => {
  const rows = [
    ['all at the end of the document, numbers counted on through the sections', (d) => d, { '가 미주': 1, '나 미주': 1 }, ['1)', '2)']],
    ['the first section\'s at its own end, the second section numbering anew', (d) => {
      d.sections[0].notes.end.placement = 'END_OF_SECTION';
      d.sections[1].notes.foot.numbering = 'ON_SECTION';
    }, { '가 미주': 0, '나 미주': 1 }, ['1)', '1)']],
    ['a new number control sets the count', (d) => {
      d.sections[1].paras[1].runs.unshift({ type: 'ctrl', name: 'newNum', charShape: 0, newNum: { numType: 'FOOTNOTE', num: 7 } });
    }, { '가 미주': 1, '나 미주': 1 }, ['1)', '7)']],
    ['numbered per page: the stored numbers', (d) => {
      for (const s of d.sections) s.notes.foot.numbering = 'ON_PAGE';
      notesOf(d)[2].number = 4;
    }, { '가 미주': 1, '나 미주': 1 }, ['1)', '4)']],
  ];
  for (const [label, change, endPage, footLabels] of rows) {
    const { doc, fonts } = await twoSections();
    change(doc);
    const ed = new Editor(doc, fonts);
    assert.equal(ed.pageCount, 2, label);
    for (const [text, page] of Object.entries(endPage)) {
      const pg = ed.pages[page];
      const pl = pg.lines.find((l) => paraText(l.para).includes(text));
      assert.ok(pl, `${label}: ${text} on page ${page + 1}`);
      const body = pg.lines.filter((l) => /본문/.test(paraText(l.para)));
      assert.ok(pg.endNoteLine && body.every((l) => l.y < pg.endNoteLine.y) && pl.y > pg.endNoteLine.y, `${label}: ${text} after the body`);
    }
    const drawn = ['가 각주', '나 각주'].map((t, i) => {
      const items = ed.displayList(i).items.filter((it) => it.t === 'text');
      const note = items.find((it) => it.text === t);
      return items.filter((it) => Math.abs(it.y - note.y) < 1 && it.x < note.x).map((it) => it.text).join('');
    });
    assert.deepEqual(drawn, footLabels, label + ': footnote numbers');
  }
});

test('a footnote taller than the room below its reference goes on at the foot of the next page, every line once and inside the body', async () => {
  const ed = await openDocument(await hwpxOf([['짧은 본문', { foot: '아주 긴 각주의 글이 계속 이어집니다. '.repeat(160) }], ['다음 문단']]), 'tall.hwpx');
  const note = notesOf(ed.doc)[0];
  const want = ed.ctx.cache.get(note.paras[0]).result.lines.length;
  let seen = 0;
  const pagesWith = [];
  ed.pages.forEach((page, i) => {
    const hits = ed.displayList(i).hits.filter((h) => h.where && h.where.note === note);
    if (!hits.length) return;
    pagesWith.push(i);
    seen += hits.length;
    assert.ok(Math.min(...hits.map((h) => h.y)) >= page.body.y, `page ${i + 1}: the note begins inside the body`);
    assert.ok(Math.max(...hits.map((h) => h.y + h.h)) <= page.body.y + page.body.height + 1, `page ${i + 1}: and ends inside it`);
  });
  assert.equal(seen, want, 'every line of the note once');
  assert.ok(pagesWith.length >= 2 && pagesWith.every((p, k) => !k || p === pagesWith[k - 1] + 1), `on pages following each other: ${pagesWith}`);
  // A click in the part carried over puts the caret there.
  const s = new Session(ed);
  const last = pagesWith[pagesWith.length - 1];
  const hit = ed.displayList(last).hits.find((h) => h.where && h.where.note === note);
  const pos = s.hit(last, hit.x * PX + 60, (hit.y + hit.h / 2) * PX);
  s.setCaret(pos);
  assert.equal(pos.para, note.paras[0]);
  assert.equal(s.caretRect().page, last);
  // Typing there redraws that page, which holds no body line of its own.
  s.typeText('끝말');
  const text = ed.displayList(ed.pageCount - 1).items.filter((it) => it.t === 'text').map((it) => it.text).join('');
  assert.ok(text.includes('끝말'), 'the carried part is drawn anew');
});

// Clicks on a note's text through the display list's hit test.
function clickInto(ed, s, text) {
  for (let i = 0; i < ed.pageCount; i++) {
    const hit = ed.displayList(i).hits.find((h) => paraText(h.para).includes(text));
    if (!hit) continue;
    const ln = hit.lay.lines[hit.li];
    const pos = s.hit(i, (hit.x + ln.x[ln.x.length - 1]) * PX - 1, (hit.y + ln.vertsize / 2) * PX);
    s.setCaret(pos);
    return pos;
  }
  return null;
}

test('typing in a footnote: a click puts the caret there, the note is laid out again, and saving keeps the character and every other byte', async () => {
  const fixture = await hwpxWith(
    `<hp:p id="0" paraPrIDRef="0" styleIDRef="0" pageBreak="0" columnBreak="0" merged="0"><hp:run charPrIDRef="0"><hp:t>참조</hp:t>${noteCtrl('footNote', 1, notePara('footNote', 1, '고칠 각주'))}${noteCtrl('footNote', 2, notePara('footNote', 2, '그대로 둘 각주'))}</hp:run></hp:p>`);
  const rows = [
    ['HWPX', fixture, 'a.hwpx', '고칠 각주', (ed) => ed.exportHwpx()],
    ['HWP', corpusFile('hwp/pyhwp__footnote-endnote.hwp'), 'a.hwp', '각주 두 번째', (ed) => ed.exportHwp()],
  ];
  for (const [label, bytes, name, target, save] of rows) {
    const ed = await openDocument(bytes, name);
    const s = new Session(ed);
    const pos = clickInto(ed, s, target);
    assert.ok(pos && paraText(pos.para).includes(target), label + ': the caret is in the note');
    const before = paraText(pos.para);
    s.typeText('짠');
    assert.equal(paraText(pos.para).replace('짠', ''), before, label + ': one character typed');
    const drawn = ed.pages.map((_, i) => ed.displayList(i).items.filter((it) => it.t === 'text').map((it) => it.text).join('')).join('');
    assert.ok(drawn.includes('짠'), label + ': the note is drawn with it');
    assert.ok(s.caretRect(), label + ': the caret has a place');

    const saved = new Uint8Array(await save(ed));
    const again = await openDocument(saved, name);
    const texts = (doc) => notesOf(doc).map((n) => n.paras.map(paraText).join('\n'));
    const want = texts(ed.doc);
    assert.deepEqual(texts(again.doc), want, label + ': the notes come back, one with the character');
    assert.ok(want.some((t) => t.includes('짠')));
    assert.deepEqual(again.doc.sections.map((sec) => sec.paras.map(paraText)), ed.doc.sections.map((sec) => sec.paras.map(paraText)), label + ': body text');

    if (label === 'HWPX') {
      const a = await JSZip.loadAsync(bytes);
      const b = await JSZip.loadAsync(saved);
      for (const n of Object.keys(a.files).filter((k) => !a.files[k].dir)) {
        const x = await a.file(n).async('string');
        const y = await b.file(n).async('string');
        if (n !== 'Contents/section0.xml') { assert.equal(y, x, label + ': ' + n + ' keeps its bytes'); continue; }
        // Only the edited note paragraph differs.
        let i = 0;
        while (i < x.length && x[i] === y[i]) i++;
        let j = 0;
        while (j < x.length - i && x[x.length - 1 - j] === y[y.length - 1 - j]) j++;
        const changedPart = x.slice(x.lastIndexOf('<hp:p ', i), x.length - j);
        assert.ok(changedPart.includes('고칠 각주') && !changedPart.includes('그대로'), label + ': only the edited note paragraph is rewritten');
      }
    } else {
      const a = readCfb(bytes);
      const b = readCfb(saved);
      for (const p of a.streams()) if (p !== 'BodyText/Section0') assert.deepEqual(b.get(p), a.get(p), label + ': ' + p + ' keeps its bytes');
    }
  }
});

test('a footnote inserted at the caret is numbered in order and set at the page foot, an endnote after the body, and both are saved in either format with the rest of the file as it was', async () => {
  const rows = [
    ['HWPX', await hwpxOf([['앞 참조', { foot: '있던 각주' }, ' 가운데 ', ' 뒤 참조', { foot: '뒤의 각주' }]]), 'a.hwpx', (ed) => ed.exportHwpx()],
    ['HWP', corpusFile('hwp/pyhwp__footnote-endnote.hwp'), 'a.hwp', (ed) => ed.exportHwp()],
  ];
  for (const [label, bytes, name, save] of rows) {
    const ed = await openDocument(bytes, name);
    const s = new Session(ed);
    const holder = ed.doc.sections[0].paras.find((p) => p.runs.some((r) => r.note && r.note.kind === 'footNote'));
    const first = holder.runs.findIndex((r) => r.note);
    // Right after the first reference.
    const off = holder.runs.slice(0, first + 1).reduce((n, r) => n + (r.type === 'text' ? r.text.length : 1), 0);
    s.setCaret({ para: holder, off });
    s.insertNote('footNote');
    s.typeText('새 각주');
    const feet = ed.pages.flatMap((pg) => pg.footnotes).map((f) => paraText(f.note.paras[0]).trim());
    assert.equal(feet[1], '새 각주', label + ': the new note second at the page foot');
    const texts = ed.displayList(0).items.filter((it) => it.t === 'text');
    const mine = texts.find((it) => it.text === '새 각주');
    assert.ok(texts.some((it) => it.text === '2)' && Math.abs(it.y - mine.y) < 1), label + ': numbered 2');
    assert.ok(texts.some((it) => it.text === '3)'), label + ': the one after it renumbered');
    // An endnote the same way: after the body, on the last page.
    s.setCaret({ para: holder, off: 1 });
    s.insertNote('endNote');
    s.typeText('새 미주');
    const last = ed.pages[ed.pageCount - 1];
    const endLine = last.lines.find((l) => paraText(l.para).includes('새 미주'));
    assert.ok(endLine && last.lines.filter((l) => l.para === holder).every((l) => l.y < endLine.y), label + ': the endnote after the body');

    const saved = new Uint8Array(await save(ed));
    const again = await openDocument(saved, name);
    const notes = notesOf(again.doc).filter((n) => n.kind === 'footNote').map((n) => n.paras.map(paraText).join('').trim());
    assert.equal(notes[1], '새 각주', label + ': the note comes back');
    assert.equal(notes.length, 3, label);
    assert.ok(notesOf(again.doc).some((n) => n.kind === 'endNote' && n.paras.map(paraText).join('').includes('새 미주')), label + ': the endnote comes back');
    if (label === 'HWPX') {
      const a = await JSZip.loadAsync(bytes);
      const b = await JSZip.loadAsync(saved);
      for (const n of Object.keys(a.files).filter((k) => !a.files[k].dir && k !== 'Contents/section0.xml')) {
        assert.equal(await b.file(n).async('string'), await a.file(n).async('string'), label + ': ' + n);
      }
      execFileSync('xmllint', ['--noout', '-'], { input: await b.file('Contents/section0.xml').async('string') });
    } else {
      const a = readCfb(bytes);
      const b = readCfb(saved);
      for (const p of a.streams()) if (p !== 'BodyText/Section0') assert.deepEqual(b.get(p), a.get(p), label + ': ' + p);
    }
  }
});

test('a note inserted before others renumbers the ones after it in other paragraphs too; undo puts the numbers back', async () => {
  const ed = await openDocument(await hwpxOf([['첫 문단'], ['둘째 문단', { foot: '있던 각주' }]]), 'renumber.hwpx');
  const s = new Session(ed);
  const drawn = () => ed.displayList(0).items.filter((it) => it.t === 'text').map((it) => it.text).join(' ');
  s.setCaret({ para: ed.doc.sections[0].paras[1], off: 1 });
  s.insertNote('footNote');
  s.typeText('새 각주');
  assert.match(drawn(), /둘째 문단 2\)/, 'the later reference');
  assert.match(drawn(), /있던 각주 2\)|2\) 있던 각주/, 'the later note\'s own number');
  s.undo();
  s.undo();
  assert.match(drawn(), /둘째 문단 1\)/);
  assert.doesNotMatch(drawn(), /새 각주/);
  // Not in a note, a header or a footer.
  s.setCaret({ para: notesOf(ed.doc)[0].paras[0], off: 1 });
  assert.equal(s.canInsertNote(), false);
  assert.equal(s.insertNote('footNote'), null);
  const withHeader = await openDocument(corpusFile('hwp/pyhwp__headerfooter.hwp'), 'hf.hwp');
  const hs = new Session(withHeader);
  hs.setCaret({ para: withHeader.doc.sections[0].headers[0].paras[0], off: 0 });
  assert.equal(hs.canInsertNote(), false);
});

test('saving in the other format carries the notes, their numbers and the section\'s note shapes', async () => {
  const summary = (doc) => ({
    notes: notesOf(doc).map((n) => [n.kind, n.number, n.paras.map(paraText), n.paras[0].runs.filter((r) => r.autoNum).map((r) => [r.autoNum.kind, r.autoNum.number])]),
    shapes: doc.sections.map((s) => s.notes),
  });
  const fromHwp = readHwp5(corpusFile('hwp/hwpmcp__footnote-01.hwp')).value;
  const asHwpx = await openDocument(await hwp5ToHwpx(fromHwp, { JSZip }), 'a.hwpx');
  assert.deepEqual(summary(asHwpx.doc), summary(fromHwp), 'HWP saved as HWPX');
  assert.equal(summary(fromHwp).notes.length, 9);
  const fromHwpx = (await openDocument(await hwpxOf([['참조', { foot: '각주입니다.' }, { end: '미주입니다.' }]]), 'b.hwpx')).doc;
  const asHwp = readHwp5(exportHwp(fromHwpx)).value;
  assert.deepEqual(summary(asHwp), summary(fromHwpx), 'HWPX saved as HWP');
});

test('inside a note the caret steps through the note\'s own paragraphs, and select all takes the note alone', async () => {
  const xml = `<hp:p id="0" paraPrIDRef="0" styleIDRef="0" pageBreak="0" columnBreak="0" merged="0"><hp:run charPrIDRef="0"><hp:t>본문 앞</hp:t>${
    noteCtrl('footNote', 1, notePara('footNote', 1, '첫 문단') + notePara('footNote', 1, '둘째 문단'))}<hp:t> 본문 뒤</hp:t></hp:run></hp:p>`;
  const ed = await openDocument(await hwpxWith(xml), 'two.hwpx');
  const s = new Session(ed);
  const note = notesOf(ed.doc)[0];
  const [first, second] = note.paras;
  s.setCaret({ para: first, off: first.runs.reduce((n, r) => n + (r.type === 'text' ? r.text.length : 0), 0) + 1 });
  s.move('right');
  assert.equal(s.caret.para, second, 'right from the end of the first paragraph');
  s.setCaret({ para: first, off: 0 });
  s.move('left');
  assert.equal(s.caret.para, first, 'left from the note\'s start stays in the note');
  s.selectAll();
  assert.equal(s.selectedText().replace(/\s+/g, ' ').trim(), '첫 문단 둘째 문단');
});

test('notes nested past the bound are kept unread with a warning', async () => {
  let inner = notePara('footNote', 1, '가장 안쪽');
  for (let i = 0; i < 40; i++) inner = `<hp:p id="0" paraPrIDRef="0" styleIDRef="0" pageBreak="0" columnBreak="0" merged="0"><hp:run charPrIDRef="0">${noteCtrl('footNote', 1, inner)}</hp:run></hp:p>`;
  const ed = await openDocument(await hwpxWith(inner), 'deep.hwpx');
  assert.ok(ed.warnings.some((w) => /notes nested too deep/.test(w)), JSON.stringify(ed.warnings));
  assert.ok(ed.pageCount >= 1);
});
