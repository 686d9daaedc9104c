// Form controls, equations, composed characters, charts and OLE objects of
// real documents of both formats: drawn as the document shows them, their captions, values
// and scripts as real text in Save as PDF, the rest as empty frames with a
// note for the user; editing beside them saves and reopens.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import JSZip from 'jszip';
import { openDocument, readerNotes } from '../../rhwp/engine/index.js';
import { paraText } from '../../rhwp/engine/model.js';
import { Session } from '../../rhwp/engine/edit/session.js';
import { equationText } from '../../rhwp/engine/display/eqscript.js';
import { documentPdf, pdfText, words } from './lib/hwp-recall.mjs';
import { webFontDir } from './lib/svgpdf-fixtures.mjs';

const CORPUS = fileURLToPath(new URL('../../../shared/corpus/', import.meta.url));
const squash = (s) => s.replace(/\s+/g, '');

test('form captions and values, and equation scripts, reach Save as PDF as text', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'hwp-objects-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const fontDir = webFontDir();
  const cases = [
    // button caption, checked box caption, combo box's shown item, radio caption
    ['hwpx/hwpmcp__form-01.hwpx', ['명령 단추', '선택 상자', '계절 선택', '라디오 단추']],
    ['hwp/hwpmcp__form-01.hwp', ['명령 단추', '선택 상자', '계절 선택', '라디오 단추']],
    ['hwpx/hwpxlib__SimpleButtons.hwpx', ['명령 단추1', '선택 상자1', '라디오 단추1']],
    // an edit box's value
    ['hwpx/hwpxlib__SimpleEdit.hwpx', ['1234']],
    ['hwpx/hwpxlib__SimpleEquation.hwpx', ['123', '3466', '∑']],
    // characters drawn over each other, said as text
    ['hwpx/hwpxlib__SimpleCompose.hwpx', ['12', 'AO']],
    ['hwpx/hwpmcp__math-001.hwpx', ['=30', 'f(x)=x', '-8 x+7']],
    ['hwp/hwpmcp__eq-01.hwp', ['평점=입찰가격평가 배점한도×', '최저입찰가격', '해당입찰가격']],
  ];
  for (const [name, want] of cases) {
    const { file } = await documentPdf(CORPUS + name, dir, fontDir);
    const got = squash(pdfText(file));
    for (const w of want) assert.ok(got.includes(squash(w)), `${name}: “${w}” in ${got.slice(0, 300)}`);
  }
  // Text right after an equation stays a word of its own (the script is
  // drawn inside its box with a gap on each side).
  const { file } = await documentPdf(CORPUS + 'hwpx/hwpmcp__eq-002.hwpx', dir, fontDir);
  const list = words(pdfText(file));
  for (const w of ['의', '이므로']) assert.ok(list.includes(w), `“${w}” in ${list.join(' ')}`);
});

test('a check box shows its mark only when checked; each control draws inside its own box', async () => {
  for (const name of ['hwpx/hwpmcp__form-01.hwpx', 'hwp/hwpmcp__form-01.hwp']) {
    const ed = await openDocument(readCorpus(name), name);
    const items = ed.displayList(0).items;
    const caption = (s) => items.find((it) => it.t === 'text' && it.text === s);
    // The check box (checked) has a mark, a stroked path left of its caption;
    // the radio button (not checked) has only its ring.
    const marks = items.filter((it) => it.t === 'path' && !it.fill && it.stroke);
    assert.equal(marks.length, 1, name);
    assert.ok(Math.abs(markY(marks[0]) - (caption('선택 상자').y - 4)) < 8, name);
    const rings = items.filter((it) => it.t === 'path' && it.fill === '#ffffff');
    const dots = items.filter((it) => it.t === 'path' && it.fill === '#111111');
    assert.deepEqual([rings.length, dots.length], [1, 0], name);
    // The button's caption lies inside the button's frame.
    const btn = items.find((it) => it.t === 'rect' && it.stroke && it.fill === '#f0f0f0');
    const cap = caption('명령 단추');
    assert.ok(cap.x >= btn.x && cap.x + cap.width <= btn.x + btn.w && cap.y > btn.y && cap.y < btn.y + btn.h, name);
  }
});

function markY(path) {
  const ys = [...path.d.matchAll(/[ML][\d.]+ ([\d.]+)/g)].map((m) => +m[1]);
  return (Math.min(...ys) + Math.max(...ys)) / 2;
}

function readCorpus(name) {
  return new Uint8Array(readFileSync(CORPUS + name));
}

test('an equation is laid out: a fraction over its bar, a root under its sign, limits raised and lowered', async () => {
  const ed = await openDocument(readCorpus('hwpx/hwpxlib__SimpleEquation.hwpx'), 'e.hwpx');
  // {"123"} over {123 sqrt {3466}} sum _{34} ^{12}
  const items = ed.displayList(0).items;
  const text = (s) => items.filter((it) => it.t === 'text' && it.text === s);
  const [num, den] = text('123').sort((a, b) => a.y - b.y);
  const bar = items.find((it) => it.t === 'line');
  assert.ok(num.y < bar.y1 && bar.y1 < den.y - den.size * 0.6, 'numerator above the bar, denominator below');
  assert.ok(bar.x1 <= Math.min(num.x, den.x) && bar.x2 >= text('3466')[0].x + text('3466')[0].width, 'the bar spans both');
  const radical = items.find((it) => it.t === 'path');
  const ends = [...radical.d.matchAll(/[\d.]+ [\d.]+/g)].map((m) => m[0].split(' ').map(Number));
  const root = text('3466')[0];
  assert.ok(ends[ends.length - 1][0] >= root.x + root.width - 1 && ends[ends.length - 1][1] < root.y - root.size * 0.6, 'the sign covers 3466');
  const [sum] = text('∑');
  const [up] = text('12');
  const [down] = text('34');
  assert.ok(up.y < sum.y && down.y > sum.y && up.size < sum.size && up.x > sum.x, 'limits beside the sum, smaller');
  // Centred on its box, 3825 HWPUNIT wide at the body's left edge (8504).
  const xs = items.filter((it) => it.t === 'text').flatMap((it) => [it.x, it.x + it.width]);
  assert.ok(Math.abs((Math.max(...xs) + Math.min(...xs)) / 2 - (8504 + 3825 / 2) / 75) < 1.5);
  // Variables in italics, names of functions upright.
  const math = await openDocument(readCorpus('hwpx/hwpmcp__math-001.hwpx'), 'm.hwpx');
  const slant = new Map(math.displayList(0).items.filter((it) => it.t === 'text').map((it) => [it.text, it.italic]));
  assert.deepEqual(['f', 'x', 'h', 'lim', 'sin'].map((k) => slant.get(k)), [true, true, true, false, false]);
});

test('equation scripts read as one line of text', () => {
  const cases = [
    ['a fraction of groups; a root with its index', '{a+b} over {2} + root {3} of {x}', '(a+b)/2+³√x'],
    ['powers and indexes; a power of 2 as a superscript', 'x^{2} + a_{n+1} ^{k}', 'x²+a_(n+1)^k'],
    ['brackets after LEFT/RIGHT are said as they are, braces too', 'LEFT ( x RIGHT ) + left { a right }', '(x)+{a}'],
    ['operators, Greek letters by case, spaces from ~ and `', 'alpha TIMES OMEGA~le`pi', 'α×Ω ≤ π'],
    ['quoted text and Korean are kept, words the script kept apart stay apart', '"rm x" 넓이 sin x', 'rm x 넓이 sin x'],
    ['a matrix row by row', 'pmatrix{1 & 0 # 0 & 1}', '(1 0; 0 1)'],
    ['unbalanced braces and a dangling operator do not throw', '}} {{{ x over', 'x/'],
    ['groups nested past the bound are dropped, not recursed', '{'.repeat(5000) + 'x', ''],
  ];
  for (const [label, script, want] of cases) assert.equal(equationText(script), want, label);
});

// The chart document with its chart left out of the choice it offers: only
// the OLE stand-in remains.
async function oleOnly() {
  const zip = await JSZip.loadAsync(readCorpus('hwpx/hwpmcp__chart__원형__2차원원형.hwpx'));
  const xml = await zip.file('Contents/section0.xml').async('string');
  zip.file('Contents/section0.xml', xml.replace(/<hp:switch>.*?<hp:default>(.*?)<\/hp:default><\/hp:switch>/s, '$1'));
  return zip.generateAsync({ type: 'uint8array' });
}

test('charts and OLE objects are empty frames at their place, and the note says so', async () => {
  const cases = [
    ['hwpx/hwpmcp__chart__원형__2차원원형.hwpx', ['charts']],
    ['hwp/hwpmcp__chart__원형__2차원원형.hwp', ['charts']],
    ['an HWPX OLE object', ['embedded'], oleOnly],
  ];
  for (const [name, keys, make] of cases) {
    const ed = await openDocument(make ? await make() : readCorpus(name), name);
    assert.deepEqual(readerNotes(ed.warnings), keys, name);
    const frames = ed.displayList(0).items.filter((it) => it.t === 'rect' && it.stroke && !it.fill);
    assert.equal(frames.length, 1, name);
    // 32250 × 18750 HWPUNIT as stored (the HWP copy stores 32250 × 18750 too).
    assert.deepEqual([Math.round(frames[0].w), Math.round(frames[0].h)], [430, 250], name);
  }
});

test('typing beside an equation and a form control saves, reopens and keeps them', async () => {
  for (const [name, format] of [['hwpx/hwpmcp__math-001.hwpx', 'hwpx'], ['hwp/hwpmcp__eq-01.hwp', 'hwp'], ['hwp/hwpmcp__form-01.hwp', 'hwp']]) {
    const ed = await openDocument(readCorpus(name), name);
    const s = new Session(ed);
    const para = ed.allParas().find((p) => p.runs.some((r) => r.object));
    const count = countObjects(ed);
    const units = ed.ctx.cache.get(para).result.units;
    const at = units.findIndex((u) => u.k === 'obj');
    s.setCaret({ para, off: at + 1 });
    s.typeText('Q');
    assert.match(paraText(para), /Q/, name);
    const bytes = format === 'hwpx' ? await ed.exportHwpx() : await ed.exportHwp();
    const back = await openDocument(bytes, name);
    assert.equal(countObjects(back), count, name);
    const again = back.allParas().find((p) => p.runs.some((r) => r.object) && /Q/.test(paraText(p)));
    assert.ok(again, name);
  }
});

function countObjects(ed) {
  return ed.allParas().reduce((n, p) => n + p.runs.filter((r) => r.object).length, 0);
}
