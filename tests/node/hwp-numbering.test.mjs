// Paragraph numbers and bullets: number shapes as text, counters through a
// document (levels, start numbers, lists side by side, outline numbering),
// bullets drawn as signs the faces have, heads that move on when an edit
// renumbers, all checked in the PDF that Save as PDF makes (pdftotext).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import JSZip from 'jszip';
import { openDocument } from '../../rhwp/engine/index.js';
import { paraText } from '../../rhwp/engine/model.js';
import { Session } from '../../rhwp/engine/edit/session.js';
import { formatNumber, parenthesized } from '../../rhwp/engine/layout/number-format.js';
import { readHwp5Numbering } from '../../rhwp/engine/hwp5/numbering-read.js';
import { Writer, TAG } from '../../rhwp/engine/hwp5/records.js';
import { documentPdf, pdfText } from './lib/hwp-recall.mjs';
import { webFontDir } from './lib/svgpdf-fixtures.mjs';
import { png } from '../e2e/lib/picture.mjs';

const CORPUS = new URL('../../../shared/corpus/', import.meta.url);
const corpus = (path) => readFileSync(new URL(path, CORPUS));
let dir;
let fontDir;
before(() => { dir = mkdtempSync(join(tmpdir(), 'orvel-numbering-')); fontDir = webFontDir(); });
after(() => rmSync(dir, { recursive: true, force: true }));

// The PDF's text lines, blank ones dropped and runs of spaces made one.
async function pdfLines(bytes, name) {
  const path = join(dir, name);
  writeFileSync(path, bytes);
  const { file } = await documentPdf(path, dir, fontDir);
  return pdfText(file).split('\n').map((l) => l.replace(/\s+/g, ' ').trim()).filter(Boolean);
}

test('number shapes: counter values as the text each shape shows', () => {
  const cases = [
    ['DIGIT', [1, 9, 10, 123], ['1', '9', '10', '123']],
    ['CIRCLED_DIGIT', [1, 20, 21, 35, 36, 50, 51], ['①', '⑳', '㉑', '㉟', '㊱', '㊿', '51']],
    ['ROMAN_CAPITAL', [1, 4, 9, 14, 40, 90, 400, 1994, 4000], ['I', 'IV', 'IX', 'XIV', 'XL', 'XC', 'CD', 'MCMXCIV', '4000']],
    ['ROMAN_SMALL', [3, 49, 100], ['iii', 'xlix', 'c']],
    ['LATIN_CAPITAL', [1, 26, 27, 53], ['A', 'Z', 'AA', 'AAA']],
    ['LATIN_SMALL', [2, 28], ['b', 'bb']],
    ['CIRCLED_LATIN_CAPITAL', [1, 26, 27], ['Ⓐ', 'Ⓩ', 'Ⓐ']],
    ['CIRCLED_LATIN_SMALL', [3], ['ⓒ']],
    ['HANGUL_SYLLABLE', [1, 2, 14, 15, 16, 28, 29, 84, 85], ['가', '나', '하', '거', '너', '허', '고', '히', '가']],
    ['CIRCLED_HANGUL_SYLLABLE', [1, 14, 15], ['㉮', '㉻', '㉮']],
    ['HANGUL_JAMO', [1, 5, 14, 15], ['ㄱ', 'ㅁ', 'ㅎ', 'ㄱ']],
    ['CIRCLED_HANGUL_JAMO', [1, 14], ['㉠', '㉭']],
    ['HANGUL_PHONETIC', [1, 10, 11, 20, 21, 100, 1234, 10000], ['일', '십', '십일', '이십', '이십일', '백', '천이백삼십사', '일만']],
    ['IDEOGRAPH', [1, 3, 10, 12, 99], ['一', '三', '十', '十二', '九十九']],
    ['CIRCLED_IDEOGRAPH', [1, 10, 11], ['㊀', '㊉', '十一']],
    ['DECAGON_CIRCLE', [1, 10, 11], ['갑', '계', '갑']],
    ['DECAGON_CIRCLE_HANJA', [2], ['乙']],
    // values no shape spells, and shapes not known, come out in digits
    ['HANGUL_SYLLABLE', [0, -3], ['0', '-3']],
    ['NO_SUCH_SHAPE', [7], ['7']],
  ];
  for (const [format, values, want] of cases) {
    assert.deepEqual(values.map((v) => formatNumber(v, format)), want, format);
  }
  assert.equal(formatNumber(1e12, 'HANGUL_PHONETIC'), '1000000000000', 'a hostile start number stays short');
  // circled signs written out where a face lacks them
  assert.deepEqual(['①', '㉑', '㊿', 'Ⓑ', 'ⓩ', '㉯', '㉡', '㊀', '㊉', 'A'].map(parenthesized),
    ['(1)', '(21)', '(50)', '(B)', '(z)', '(나)', '(ㄴ)', '(一)', '(十)', null]);
});

test('binary numbering records: level shapes and patterns, start numbers of the older and newer layouts', () => {
  // One level: properties (align in bits 0-1, follows its text's width bit 2,
  // automatic indent bit 3, offset as a length bit 4, shape in bits 5-8),
  // width adjustment, distance to the text, char shape, pattern.
  const level = (w, shape, text, props = 0) => w.u32(props | (shape << 5)).i16(0).i16(50).u32(0xffffffff).str(text);
  const numbering = (start, levelStarts, shape = 0) => {
    const w = new Writer();
    for (let i = 0; i < 7; i++) level(w, i === 0 ? shape : 0, `^${i + 1}.`, i === 0 ? 0x1d : 0xc);
    w.u16(start);
    if (levelStarts) for (const s of levelStarts) w.u32(s);
    return { tag: TAG.NUMBERING, body: w.done() };
  };
  const doc = { paraShapes: [] };
  readHwp5Numbering([numbering(0, null), numbering(3, null, 8), numbering(3, [46, 2, 1, 1, 1, 1, 1], 3)], doc, []);
  const [, outline, old, newer] = doc.numberings;
  assert.deepEqual([outline.levels[0].start, old.levels[0].start, old.levels[1].start], [1, 3, 1],
    'older layout: a numbering stored with 0 starts at 1, one with 3 at 3; lower levels at 1');
  assert.deepEqual(newer.levels.slice(0, 2).map((l) => l.start), [46, 2], 'newer layout: each level its own start');
  assert.deepEqual([old.levels[0].format, newer.levels[0].format, newer.levels[1].format], ['HANGUL_SYLLABLE', 'ROMAN_SMALL', 'DIGIT']);
  const first = old.levels[0];
  assert.deepEqual([first.text, first.align, first.useInstWidth, first.autoIndent, first.textOffsetType, first.charShape],
    ['^1.', 'CENTER', true, true, 'HWPUNIT', -1]);
});

// hwpxlib__ParaHead.hwpx with its numbering and bullet definitions and its
// paragraphs replaced. Its paragraph shapes ask for: 3 nothing; 16, 17
// bullets 1 and 2; 19-21 outline levels 1-3; 23 numbering 2 level 1;
// 24, 25, 28, 27 numbering 3 levels 1, 2, 3, 4. The section's outline is
// numbering 1.
const HEAD = (level, format, text, start = 1) => `<hh:paraHead start="${start}" level="${level}" align="LEFT" useInstWidth="1" autoIndent="1" widthAdjust="0" textOffsetType="PERCENT" textOffset="50" numFormat="${format}" charPrIDRef="4294967295" checkable="0">${text}</hh:paraHead>`;
const NUMBERINGS = '<hh:numberings itemCnt="3">'
  + `<hh:numbering id="1" start="0">${HEAD(1, 'ROMAN_CAPITAL', '^1.')}${HEAD(2, 'LATIN_SMALL', '^2)')}${HEAD(3, 'CIRCLED_IDEOGRAPH', '^3')}</hh:numbering>`
  + `<hh:numbering id="2" start="1">${HEAD(1, 'HANGUL_JAMO', '^1.', 5)}</hh:numbering>`
  + `<hh:numbering id="3" start="1">${HEAD(1, 'DIGIT', '^1.')}${HEAD(2, 'HANGUL_SYLLABLE', '^2)')}${HEAD(3, 'DIGIT', '(^3)')}${HEAD(4, 'LATIN_CAPITAL', '^1-^2-^3-^4')}</hh:numbering>`
  + '</hh:numberings>';
const BULLET = (id, char, checked = '') => `<hh:bullet id="${id}" char="${char}"${checked ? ` checkedChar="${checked}"` : ''} useImage="0"><hh:paraHead level="0" align="LEFT" useInstWidth="0" autoIndent="1" widthAdjust="0" textOffsetType="PERCENT" textOffset="50" numFormat="DIGIT" charPrIDRef="4294967295" checkable="0"/></hh:bullet>`;
// U+F0A7 is the symbol font's small square, which the bundled faces lack
// (as they lack ✓). Paragraph shape 17 is made a checked one.
const BULLETS = `<hh:bullets itemCnt="2">${BULLET(1, '\uF0A7')}${BULLET(2, '※', '✓')}</hh:bullets>`;
// Definitions no document needs, which the reader bounds: an absurd id, a
// huge start number, a level past the last, a pattern thousands long.
const HOSTILE = `<hh:numbering id="99999999" start="1">${HEAD(1, 'DIGIT', '^1.')}</hh:numbering>`
  + `<hh:numbering id="4" start="1">${HEAD(1, 'HANGUL_SYLLABLE', '^1.'.repeat(5000), 4294967295)}${HEAD(999, 'DIGIT', '^1')}</hh:numbering>`;
const PARAS = [
  [24, 'one', '1. one'], [25, 'sub', '가) sub'], [25, 'sub', '나) sub'],
  [3, 'plain', 'plain'], // a paragraph without a number does not end the list
  [24, 'two', '2. two'], [25, 'sub', '가) sub'], // a higher level starts the lower ones afresh
  [27, 'deep', '2-가-1-A deep'], // a skipped level shows its start number ...
  [28, 'mid', '(2) mid'], // ... and counts as used
  [23, 'jamo', 'ㅁ. jamo'], [23, 'jamo', 'ㅂ. jamo'], // another list with its own start number
  [24, 'three', '3. three'], // the first list goes on after it
  [19, 'out', 'I. out'], [20, 'out', 'a) out'], [21, 'out', '(一) out'] /* ㊀, which the bundled faces lack */, [20, 'out', 'b) out'], [19, 'out', 'II. out'],
  [17, 'end', '√ end'],
];

async function listDocument() {
  const zip = await JSZip.loadAsync(corpus('hwpx/hwpxlib__ParaHead.hwpx'));
  const header = (await zip.file('Contents/header.xml').async('string'))
    .replace(/<hh:numberings[\s\S]*?<\/hh:numberings>/, NUMBERINGS.replace('</hh:numberings>', HOSTILE + '</hh:numberings>'))
    .replace(/<hh:bullets[\s\S]*?<\/hh:bullets>/, BULLETS)
    .replace(/(<hh:paraPr id="17"[^>]*?)checked="0"/, '$1checked="1"')
    // paragraph shape 18 (no heading) asks for the hostile numbering 4
    .replace(/(<hh:paraPr id="18"[\s\S]*?)<hh:heading [^>]*\/>/, '$1<hh:heading type="NUMBER" idRef="4" level="0"/>');
  const section = await zip.file('Contents/section0.xml').async('string');
  const first = section.slice(0, section.indexOf('</hp:p>') + 7); // keeps the section setup (bullet 1, "글머리1-1")
  const paras = PARAS.map(([pr, text]) => `<hp:p id="0" paraPrIDRef="${pr}" styleIDRef="0" pageBreak="0" columnBreak="0" merged="0"><hp:run charPrIDRef="0"><hp:t>${text}</hp:t></hp:run></hp:p>`);
  zip.file('Contents/header.xml', header);
  zip.file('Contents/section0.xml', first + paras.join('') + '</hs:sec>');
  return zip.generateAsync({ type: 'uint8array' });
}

test('a document of lists: every paragraph shows its number or bullet in the PDF, in order', async () => {
  const lines = await pdfLines(await listDocument(), 'lists.hwpx');
  assert.deepEqual(lines, ['■ 글머리1-1', ...PARAS.map((p) => p[2])]);
});

test('numbering definitions from the file are bounded: ids, levels, pattern length, numbers past spelling', async () => {
  const bytes = await listDocument();
  const zip = await JSZip.loadAsync(bytes);
  const section = (await zip.file('Contents/section0.xml').async('string')).replace('</hs:sec>',
    '<hp:p id="0" paraPrIDRef="18" styleIDRef="0" pageBreak="0" columnBreak="0" merged="0"><hp:run charPrIDRef="0"><hp:t>huge</hp:t></hp:run></hp:p></hs:sec>');
  zip.file('Contents/section0.xml', section);
  const ed = await openDocument(await zip.generateAsync({ type: 'uint8array' }), 'hostile.hwpx');
  const { numberings } = ed.doc;
  assert.equal(numberings.length, 5, 'the id past any real one is left out');
  assert.ok(ed.warnings.some((w) => /numbering with id 99999999/.test(w)), ed.warnings.join('; '));
  assert.equal(numberings[4].levels.length, 1, 'a level past the tenth is left out');
  assert.equal(numberings[4].levels[0].text.length, 64);
  const last = ed.doc.sections[0].paras.at(-1);
  const head = ed.ctx.heads.get(last);
  assert.ok(head.text.startsWith('4294967295.4294967295.') && head.text.length < 300, head.text.length);
});

test('heads are drawn before the text and leave it room, inside the body', async () => {
  const ed = await openDocument(await listDocument(), 'lists.hwpx');
  const { items } = ed.displayList(0);
  const bodyLeft = ed.pages[0].body.x / 75;
  const texts = items.filter((it) => it.t === 'text');
  for (const [, text, line] of PARAS) {
    const word = texts.find((it) => it.text === text && !it.seen);
    word.seen = true;
    const head = texts.filter((it) => Math.abs(it.y - word.y) < 0.5 && it !== word && it.x < word.x);
    if (line === text) { assert.equal(head.length, 0, text); continue; }
    const last = head[head.length - 1];
    assert.ok(last.x + last.width < word.x - 1, `${line}: the head ends before the text`);
    assert.ok(head[0].x >= bodyLeft - 0.01, `${line}: the head starts inside the body`);
  }
});

test('an inserted numbered paragraph renumbers the ones after it; saving keeps the text as it was', async () => {
  const ed = await openDocument(await listDocument(), 'lists.hwpx');
  const s = new Session(ed);
  const one = ed.doc.sections[0].paras.find((p) => paraText(p) === 'one');
  const numbers = () => ed.displayList(0).items.filter((it) => it.t === 'text' && /^\d+\.$/.test(it.text)).map((it) => it.text);
  assert.deepEqual(numbers(), ['1.', '2.', '3.']);
  s.setCaret({ para: one, off: 3 });
  s.enter();
  s.typeText('new');
  assert.deepEqual(numbers(), ['1.', '2.', '3.', '4.'], 'the unedited numbered paragraphs moved on');
  const saved = await ed.exportHwpx();
  const xml = await (await JSZip.loadAsync(saved)).file('Contents/section0.xml').async('string');
  assert.doesNotMatch(xml, /<hp:t>\d\./, 'numbers are not written into the text');
});

test('corpus: the paragraph heads of the numbering and bullet samples, in document order', async () => {
  const hwpx = await pdfLines(corpus('hwpx/hwpxlib__ParaHead.hwpx'), 'ParaHead.hwpx');
  // The sample names each paragraph for the number it should show.
  assert.deepEqual(hwpx, ['● 글머리1-1', '● 글머리1-2', '■ 글머리2-1', '■ 글머리2-2', '1.', '1. 번호1', '2. 번호2', '3. 번호3',
    '3.1. 번호3-1', '3.2. 번호3-2', '4. 번호4', '4.1.1.1. 번호-4-1-1-1', '4.1.1.2. 번호-4-1-1-2', '4.1.2. 번호-4-1-2',
    '4.1.2.1. 번호-4-1-2-1', '1. 개요1', '가. 개요1-1', '나. 개요1-2', '다. 개요1-3', '2. 개요2', '가. 개요2-1', '1) 개요2-1-1']);

  // Binary format: 100 paragraphs of the first outline level, numbered in
  // small roman numerals by the section's outline numbering.
  const hwp = await pdfLines(corpus('hwp/hwplib__extracting_ParaHead.hwp'), 'ParaHead.hwp');
  const outline = hwp.filter((l) => /^[ivxlc]+\. \d+$/.test(l));
  assert.equal(outline.length, 100);
  for (const n of [1, 4, 9, 14, 40, 49, 99, 100]) assert.equal(outline[n - 1], `${formatNumber(n, 'ROMAN_SMALL')}. ${n}`);
  // Its text boxes hold lists of their own (the text skips 9; the numbers do not).
  const box = hwp.filter((l) => /^\d+\. \d+$/.test(l));
  assert.deepEqual(box, [1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16].map((t, i) => `${i + 1}. ${t}`));

  // Headings in table cells: outline level 1 (a numbering of the older
  // layout, which stores no start per level: each starts at 1) and a
  // numbered list's level 2 under a level 1 that never came.
  const report = await pdfLines(corpus('hwp/hwpjs__basicsReport.hwp'), 'basicsReport.hwp');
  assert.ok(report.includes('1. 본문 중제목 (본문 중제목)'), 'outline heading');
  assert.ok(report.includes('1.1. 본문 소제목 (본문 소제목)'), 'second level');
  assert.ok(report.includes('● 서론'), 'bullet');

  // 19 bullet lists of three items, each under a "글머리표" line: every item
  // shows the sign of its list (the symbol font's private codes and signs
  // the bundled faces lack as look-alikes: ▪ ⬥ ☑ ✓ as ■ ◆ ▣ √).
  const bullets = await pdfLines(corpus('hwp/pyhwp__lists-bullet.hwp'), 'lists-bullet.hwp');
  const signs = [];
  for (let i = 0; i < bullets.length; i++) {
    if (bullets[i] !== '글머리표') continue;
    const items = bullets.slice(i + 1, i + 4).map((l) => l.split(' '));
    assert.deepEqual(items.map((it) => it[1]), ['1', '2', '3'], `list ${signs.length + 1}`);
    assert.equal(new Set(items.map((it) => it[0])).size, 1, `list ${signs.length + 1} has one sign`);
    signs.push(items[0][0]);
  }
  assert.deepEqual(signs, ['●', '•', '■', '■', '◆', '◆', '▶', '○', '□', '◇', '▷', '◉', '▣', '√', '★', '❖', '◉', '☞', '●']);
});

test('a picture bullet shows its picture, standing on the line before the text', async () => {
  const zip = await JSZip.loadAsync(await listDocument());
  const header = (await zip.file('Contents/header.xml').async('string')).replace(/<hh:bullet id="2"[\s\S]*?<\/hh:bullet>/,
    '<hh:bullet id="2" char="※" useImage="1"><hc:img binaryItemIDRef="bullet1" bright="0" contrast="0" effect="REAL_PIC" alpha="0"/>'
    + '<hh:paraHead level="0" align="LEFT" useInstWidth="0" autoIndent="1" widthAdjust="0" textOffsetType="PERCENT" textOffset="50" numFormat="DIGIT" charPrIDRef="4294967295" checkable="0"/></hh:bullet>');
  zip.file('Contents/header.xml', header);
  const hpf = await zip.file('Contents/content.hpf').async('string');
  zip.file('Contents/content.hpf', hpf.replace('</opf:manifest>', '<opf:item id="bullet1" href="BinData/bullet1.png" media-type="image/png" isEmbeded="1"/></opf:manifest>'));
  zip.file('BinData/bullet1.png', png(8, 8));
  const ed = await openDocument(await zip.generateAsync({ type: 'uint8array' }), 'picture-bullet.hwpx');
  const { items } = ed.displayList(0);
  const end = items.find((it) => it.t === 'text' && it.text === 'end');
  const pic = items.find((it) => it.t === 'image');
  assert.ok(pic && /^data:image\/png;base64,/.test(pic.href), 'the bullet is the picture');
  assert.ok(pic.x + pic.w < end.x && pic.y < end.y && pic.y + pic.h > end.y - 2, `${JSON.stringify({ ...pic, href: 0 })} before ${end.x},${end.y}`);
  assert.ok(!items.some((it) => it.t === 'text' && /※|√/.test(it.text)), 'not its character as well');
});

test('a stored line starts where its segment says: the left margin it holds is not added again', async () => {
  // [file, text item, its distance from the body's left edge in HWPUNIT]:
  // the segments store horzpos 1100, 0, 1000 and 2000, each paragraph's left margin.
  const cases = [
    ['hwp/pyhwp__parashape.hwp', '문단1', 1100], ['hwp/pyhwp__parashape.hwp', '문단2', 0],
    ['hwp/hwpmcp__footnote-01.hwp', '□', 1000], ['hwp/hwpmcp__footnote-01.hwp', '○', 2000],
  ];
  const eds = new Map();
  for (const [file, text, want] of cases) {
    if (!eds.has(file)) eds.set(file, await openDocument(corpus(file), file));
    const ed = eds.get(file);
    const item = ed.displayList(0).items.find((it) => it.t === 'text' && it.text.startsWith(text));
    assert.ok(Math.abs(item.x * 75 - ed.pages[0].body.x - want) < 2, `${file} ${text}: ${item.x * 75 - ed.pages[0].body.x}`);
  }
});
