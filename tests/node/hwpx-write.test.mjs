// Saving HWPX: only what changed is rewritten, every other entry keeps its
// bytes, the package stays one that file(1), xmllint and our reader accept,
// and edits (text, shapes, paragraph lists, table rows, headers) come back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { execFileSync } from 'node:child_process';
import JSZip from 'jszip';
import { setZip, readHwpx, exportHwpx, addCharShape, addParaShape } from '../../rhwp/engine/hwpx/index.js';
import { paraText, walkParas, markChanged, createPara, textRun } from '../../rhwp/engine/model.js';

setZip(JSZip);
const CORPUS = new URL('../../../shared/corpus/hwpx/', import.meta.url);
const corpus = (name) => readFileSync(new URL(name, CORPUS));

/** Entries of a ZIP in stored order: name, bytes, compression method, folder or not. */
async function entries(bytes) {
  const z = await JSZip.loadAsync(bytes);
  const out = [];
  for (const [name, f] of Object.entries(z.files)) {
    out.push({ name, dir: f.dir, bytes: f.dir ? null : await f.async('uint8array') });
  }
  // compression methods from the central directory (offset 10 of each record)
  const b = Buffer.from(bytes);
  const methods = new Map();
  for (let i = b.length - 22; i >= 0; i--) {
    if (b.readUInt32LE(i) !== 0x06054b50) continue;
    let at = b.readUInt32LE(i + 16);
    for (let n = b.readUInt16LE(i + 10); n > 0; n--) {
      const nameLen = b.readUInt16LE(at + 28);
      methods.set(b.toString('utf8', at + 46, at + 46 + nameLen), b.readUInt16LE(at + 10));
      at += 46 + nameLen + b.readUInt16LE(at + 30) + b.readUInt16LE(at + 32);
    }
    break;
  }
  for (const e of out) e.method = methods.get(e.name);
  return out;
}

const isXml = (name) => /\.(xml|hpf|rdf)$/i.test(name);

/** Runs xmllint on every XML part and file(1) on the package; returns file's answer. */
function checkWithTools(bytes, list) {
  const dir = mkdtempSync(join(tmpdir(), 'hwpx-'));
  try {
    const pkg = join(dir, 'out.hwpx');
    writeFileSync(pkg, bytes);
    for (const e of list) {
      if (e.dir || !isXml(e.name)) continue;
      const p = join(dir, 'x', e.name);
      mkdirSync(dirname(p), { recursive: true });
      writeFileSync(p, e.bytes);
      execFileSync('xmllint', ['--noout', p], { stdio: 'pipe' }); // throws when not well-formed
    }
    return execFileSync('file', ['-b', pkg]).toString().trim();
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** The first paragraph (body, cell, header) whose visible text has a word; replaces that word. */
function changeOneWord(doc, word) {
  const para = walkParas(doc, (p) => p.runs.some((r) => r.type === 'text' && !r.deleted && /\S/.test(r.text)));
  const run = para.runs.find((r) => r.type === 'text' && !r.deleted && /\S/.test(r.text));
  const before = paraText(para);
  run.text = run.text.replace(/\S+/, word);
  markChanged(doc, para);
  return { para, before, after: paraText(para) };
}

const allTexts = (doc) => { const t = []; walkParas(doc, (p) => { t.push(paraText(p)); }); return t; };

const ROUND_TRIP = [
  'hwpxlib__multipara.hwpx', 'hwpxlib__ChangeTrack.hwpx', 'hwpxlib__SimpleTable.hwpx', 'hwpxlib__sample1.hwpx',
  'hwpmcp__math-001.hwpx', 'hwpmcp__table-text.hwpx', 'hwpxlib__error__20241104__mot.hwpx', 'hwpxlib__HeaderFooter.hwpx',
];

test('changing one word rewrites only its section part; every other entry keeps its bytes', async () => {
  for (const name of ROUND_TRIP) {
    const original = corpus(name);
    const { value: doc } = await readHwpx(original);
    const textsBefore = allTexts(doc);
    const { after } = changeOneWord(doc, '바뀐말');
    const out = await exportHwpx(doc);
    const a = await entries(original);
    const b = await entries(out);

    assert.equal(b[0].name, 'mimetype', `${name}: mimetype first`);
    assert.equal(b[0].method, 0, `${name}: mimetype stored`);
    assert.ok(b.every((e) => !e.dir), `${name}: no folder entries`);
    const aFiles = a.filter((e) => !e.dir);
    assert.deepEqual(b.map((e) => e.name).sort(), aFiles.map((e) => e.name).sort(), `${name}: same entries`);
    const changed = b.filter((e) => !Buffer.from(e.bytes).equals(Buffer.from(aFiles.find((x) => x.name === e.name).bytes)));
    assert.deepEqual(changed.map((e) => e.name), ['Contents/section0.xml'], `${name}: only the section changed`);
    for (const e of b) assert.equal(e.method, aFiles.find((x) => x.name === e.name).method, `${name}: ${e.name} keeps its method`);

    assert.equal(checkWithTools(out, b), 'Zip data (MIME type "application/hwp+zip"?)', `${name}: file(1)`);

    const { value: again } = await readHwpx(out);
    const textsAfter = allTexts(again);
    assert.equal(textsAfter.length, textsBefore.length, name);
    const diff = textsAfter.map((t, i) => [t, textsBefore[i]]).filter(([x, y]) => x !== y);
    assert.deepEqual(diff.map(([x]) => x), [after], `${name}: only the edited paragraph differs`);
  }
});

test('a document saved without changes keeps every entry byte for byte', async () => {
  const original = corpus('hwpxlib__error__20230413__test.hwpx');
  const { value: doc } = await readHwpx(original);
  const a = (await entries(original)).filter((e) => !e.dir);
  const b = await entries(await exportHwpx(doc));
  assert.deepEqual(b.map((e) => e.name), ['mimetype', ...a.map((e) => e.name).filter((n) => n !== 'mimetype')]);
  for (const e of b) assert.ok(Buffer.from(e.bytes).equals(Buffer.from(a.find((x) => x.name === e.name).bytes)), e.name);
});

test('bold on part of a paragraph and a new alignment add shapes to header.xml and come back', async () => {
  const original = corpus('hwpxlib__multipara.hwpx');
  const { value: doc } = await readHwpx(original);
  const counts = [doc.charShapes.length, doc.paraShapes.length];
  const para = doc.sections[0].paras[0];
  const run = para.runs.find((r) => r.type === 'text');
  const text = run.text;
  const bold = addCharShape(doc, run.charShape, { bold: true, height: 1400 });
  assert.equal(addCharShape(doc, run.charShape, { bold: true, height: 1400 }), bold, 'an equal shape is reused');
  assert.equal(addCharShape(doc, run.charShape, {}), run.charShape, 'no change, same shape');
  const i = para.runs.indexOf(run);
  para.runs.splice(i, 1, textRun(run.charShape, text.slice(0, 5)), textRun(bold, text.slice(5, 10)), textRun(run.charShape, text.slice(10)));
  const baseShape = doc.paraShapes[para.paraShape];
  para.paraShape = addParaShape(doc, para.paraShape, { align: 'CENTER', prev: 600 });
  markChanged(doc, para);

  const out = await exportHwpx(doc);
  const list = await entries(out);
  checkWithTools(out, list);
  const { value: again } = await readHwpx(out);
  assert.deepEqual([again.charShapes.length, again.paraShapes.length], [counts[0] + 1, counts[1] + 1]);
  const p = again.sections[0].paras[0];
  assert.equal(paraText(p), text);
  const boldRun = p.runs.find((r) => again.charShapes[r.charShape].bold);
  assert.equal(boldRun.text, text.slice(5, 10));
  assert.equal(again.charShapes[boldRun.charShape].height, 1400);
  const ps = again.paraShapes[p.paraShape];
  assert.deepEqual([ps.align, ps.prev], ['CENTER', 600]);
  assert.deepEqual([ps.lineSpacingType, ps.lineSpacing, ps.left, ps.indent, ps.tabDef],
    [baseShape.lineSpacingType, baseShape.lineSpacing, baseShape.left, baseShape.indent, baseShape.tabDef], 'the rest comes from the base shape');

  const header = new TextDecoder().decode(list.find((e) => e.name === 'Contents/header.xml').bytes);
  assert.match(header, new RegExp(`<hh:charProperties itemCnt="${counts[0] + 1}">`));
  const added = header.slice(header.indexOf(`<hh:paraPr id="${counts[1]}"`));
  assert.deepEqual([...added.matchAll(/<hc:prev value="(\d+)"/g)].slice(0, 2).map((m) => m[1]), ['600', '1200'],
    'the newer-unit branch holds HWPUNIT, the legacy branch twice that');
  const originalHeader = new TextDecoder().decode((await entries(original)).find((e) => e.name === 'Contents/header.xml').bytes);
  const stripped = header.replace(/<hh:charPr id="\d+"(?:(?!<hh:charPr ).)*?<\/hh:charPr>(?=<\/hh:charProperties>)/, '')
    .replace(/<hh:paraPr id="\d+"(?:(?!<hh:paraPr ).)*?<\/hh:paraPr>(?=<\/hh:paraProperties>)/, '')
    .replace(/(charProperties|paraProperties) itemCnt="\d+"/g, '$1');
  assert.equal(stripped, originalHeader.replace(/(charProperties|paraProperties) itemCnt="\d+"/g, '$1'), 'the rest of header.xml is untouched');
});

test('every character formatting the editor sets survives a save', async () => {
  const { value: doc } = await readHwpx(corpus('hwpxlib__multipara.hwpx'));
  const para = doc.sections[0].paras[0];
  const run = para.runs.find((r) => r.type === 'text');
  const base = doc.charShapes[run.charShape];
  const changes = [
    { italic: true }, { underline: true }, { strike: true }, { superscript: true }, { subscript: true },
    { color: '#ff0000' }, { shadeColor: '#00ff00' }, { height: 2000 }, { bold: true, italic: true, underline: true, strike: true },
    { fontRef: { ...base.fontRef, hangul: 1, latin: 1 } }, { ratio: { ...base.ratio, hangul: 80 } }, { spacing: { ...base.spacing, latin: -5 } },
  ];
  const text = run.text;
  para.runs.splice(para.runs.indexOf(run), 1, ...changes.map((c, i) => textRun(addCharShape(doc, run.charShape, c), `${i}${text.slice(0, 3)}`)));
  markChanged(doc, para);
  const out = await exportHwpx(doc);
  checkWithTools(out, await entries(out));
  const { value: again } = await readHwpx(out);
  const runs = again.sections[0].paras[0].runs.filter((r) => r.type === 'text');
  assert.equal(runs.length, changes.length);
  changes.forEach((c, i) => {
    const got = again.charShapes[runs[i].charShape];
    const want = { ...base, ...c };
    for (const k of ['height', 'bold', 'italic', 'underline', 'strike', 'superscript', 'subscript', 'color', 'shadeColor', 'fontRef', 'ratio', 'spacing', 'relSize', 'offset']) {
      assert.deepEqual(got[k], want[k], `${JSON.stringify(c)}: ${k}`);
    }
  });
});

test('splitting, joining and removing paragraphs rewrite the paragraph list', async () => {
  const { value: doc } = await readHwpx(corpus('hwpxlib__multipara.hwpx'));
  const paras = doc.sections[0].paras;
  const texts = paras.map(paraText);
  // Enter in the middle of paragraph 0
  const p0 = paras[0];
  const run = p0.runs.find((r) => r.type === 'text');
  assert.equal(p0.runs[p0.runs.length - 1], run, 'the text is the last run (after the section controls)');
  const tail = run.text.slice(4);
  run.text = run.text.slice(0, 4);
  markChanged(doc, p0);
  const fresh = createPara({ paraShape: p0.paraShape, style: p0.style, runs: [textRun(run.charShape, tail)], changed: true });
  paras.splice(1, 0, fresh);
  // join paragraphs 2 and 3 (the original 1 and 2), remove the last one
  const keep = paras[2];
  keep.runs.push(...paras[3].runs);
  markChanged(doc, keep);
  paras.splice(3, 1);
  paras.pop();

  const out = await exportHwpx(doc);
  checkWithTools(out, await entries(out));
  const { value: again } = await readHwpx(out);
  assert.deepEqual(again.sections[0].paras.map(paraText), [
    texts[0].slice(0, 4), texts[0].slice(4), texts[1] + texts[2], ...texts.slice(3, -1),
  ]);
});

test('a copied paragraph that still names the original element is written from the model, the original kept', async () => {
  const { value: doc } = await readHwpx(corpus('hwpxlib__multipara.hwpx'));
  const paras = doc.sections[0].paras;
  const texts = paras.map(paraText);
  const copy = { ...paras[2], uid: -1, runs: [textRun(0, '사본')] };
  paras.splice(3, 0, copy); // the original stays untouched, the changed copy follows it
  markChanged(doc, copy);
  const { value: again } = await readHwpx(await exportHwpx(doc));
  assert.deepEqual(again.sections[0].paras.map(paraText), [...texts.slice(0, 3), '사본', ...texts.slice(3)]);
});

test('typed tabs, line breaks and special spaces are written as their elements', async () => {
  const { value: doc } = await readHwpx(corpus('hwpxlib__sample1.hwpx'));
  const p = doc.sections[0].paras[1];
  p.runs.push(textRun(0, 'a\tb\nc\u00A0d<&>'));
  markChanged(doc, p);
  const out = await exportHwpx(doc);
  const section = new TextDecoder().decode((await entries(out)).find((e) => e.name === 'Contents/section0.xml').bytes);
  assert.match(section, /a<hp:tab\/>b<hp:lineBreak\/>c<hp:nbSpace\/>d&lt;&amp;&gt;/);
  const { value: again } = await readHwpx(out);
  assert.ok(paraText(again.sections[0].paras[1]).endsWith('a\tb\nc\u00A0d<&>'));
});

test('a tracked deletion survives an edit of its paragraph, still hidden', async () => {
  const { value: doc } = await readHwpx(corpus('hwpxlib__ChangeTrack.hwpx'));
  const p = doc.sections[0].paras[0];
  p.runs.find((r) => r.type === 'text' && r.text === '인간은').text = '사람은';
  markChanged(doc, p);
  const { value: again } = await readHwpx(await exportHwpx(doc));
  const q = again.sections[0].paras[0];
  assert.equal(paraText(q), '변경 \t사람은');
  assert.equal(q.runs.filter((r) => r.deleted).map((r) => r.text || '').join(''), ' 추적');
  assert.deepEqual(q.runs.filter((r) => r.type === 'ctrl' && r.inText).map((r) => r.name), ['deleteBegin', 'deleteEnd', 'insertBegin', 'insertEnd']);
});

test('a row added to a table and an edited cell and header come back', async () => {
  const { value: doc } = await readHwpx(corpus('hwpxlib__SimpleTable.hwpx'));
  const table = doc.sections[0].paras[0].runs.find((r) => r.type === 'table').table;
  const cell = table.cells.find((c) => paraText(c.paras[0]) === '5');
  cell.paras[0].runs = [textRun(0, '다섯')];
  markChanged(doc, cell.paras[0]);
  for (const c of table.cells) if (c.row === 2) c.row = 3;
  table.cells.push(
    { row: 2, col: 0, rowSpan: 1, colSpan: 2, width: 12688, height: 2886, margin: { ...table.inMargin }, borderFill: 3, vertAlign: 'CENTER', header: false, paras: [createPara({ runs: [textRun(0, '새 줄')] })], src: null },
    { row: 2, col: 2, rowSpan: 1, colSpan: 1, width: 6341, height: 2886, margin: { ...table.inMargin }, borderFill: 3, vertAlign: 'CENTER', header: false, paras: [createPara({ runs: [textRun(0, '')] })], src: null },
  );
  table.rows = 4;
  table.height += 2886;
  table.changed = true;
  doc.dirty = true;

  const out = await exportHwpx(doc);
  checkWithTools(out, await entries(out));
  const { value: again } = await readHwpx(out);
  const t = again.sections[0].paras[0].runs.find((r) => r.type === 'table').table;
  assert.equal(t.rows, 4);
  assert.deepEqual(t.cells.map((c) => [c.row, c.col, c.rowSpan, c.colSpan, paraText(c.paras[0])]), [
    [0, 0, 2, 2, '1'], [0, 2, 1, 1, '2'], [1, 2, 1, 1, '3'], [2, 0, 1, 2, '새 줄'], [2, 2, 1, 1, ''], [3, 0, 1, 1, '다섯'], [3, 1, 1, 2, '4'],
  ]);
  assert.equal(t.height, table.height);

  const { value: hf } = await readHwpx(corpus('hwpxlib__HeaderFooter.hwpx'));
  const hp = hf.sections[0].headers[0].paras[0];
  hp.runs[0].text = '새 머리말';
  markChanged(hf, hp);
  const { value: hf2 } = await readHwpx(await exportHwpx(hf));
  assert.equal(paraText(hf2.sections[0].headers[0].paras[0]), '새 머리말');
  assert.equal(paraText(hf2.sections[0].footers[0].paras[0]), '꼬리말');
});

const sectionXml = (body) => `<?xml version="1.0" encoding="UTF-8"?><hs:sec xmlns:hs="s" xmlns:hp="p">${body}</hs:sec>`;
const textPara = (t) => `<hp:p id="0" paraPrIDRef="0" styleIDRef="0"><hp:run charPrIDRef="0"><hp:t>${t}</hp:t></hp:run></hp:p>`;

/** A package of two sections, the spine listing section1.xml first. */
async function twoSections(body0, body1) {
  const z = new JSZip();
  z.file('mimetype', 'application/hwp+zip', { compression: 'STORE' });
  z.file('META-INF/container.xml', '<ocf:container xmlns:ocf="c"><ocf:rootfiles><ocf:rootfile full-path="Contents/content.hpf" media-type="application/hwpml-package+xml"/></ocf:rootfiles></ocf:container>');
  z.file('Contents/content.hpf', '<opf:package xmlns:opf="o"><opf:manifest><opf:item id="header" href="Contents/header.xml" media-type="application/xml"/>'
    + '<opf:item id="s0" href="Contents/section0.xml" media-type="application/xml"/><opf:item id="s1" href="Contents/section1.xml" media-type="application/xml"/></opf:manifest>'
    + '<opf:spine><opf:itemref idref="header"/><opf:itemref idref="s1"/><opf:itemref idref="s0"/></opf:spine></opf:package>');
  z.file('Contents/header.xml', '<hh:head xmlns:hh="h"><hh:refList><hh:charProperties itemCnt="1"><hh:charPr id="0" height="1000"/></hh:charProperties>'
    + '<hh:paraProperties itemCnt="1"><hh:paraPr id="0"/></hh:paraProperties></hh:refList></hh:head>');
  z.file('Contents/section0.xml', sectionXml(body0));
  z.file('Contents/section1.xml', sectionXml(body1));
  return z.generateAsync({ type: 'uint8array' });
}

async function savedParts(doc) {
  const out = await exportHwpx(doc);
  const list = await entries(out);
  checkWithTools(out, list);
  return (n) => new TextDecoder().decode(list.find((e) => e.name === n).bytes);
}

test('a drawing object is described and an edit in its text box is saved', async () => {
  const { value: doc } = await readHwpx(corpus('hwpxlib__SimpleRectangle.hwpx'));
  const rect = doc.sections[0].paras[0].runs.find((r) => r.name === 'rect');
  const { shape } = rect;
  assert.deepEqual([shape.width, shape.height, shape.fill, shape.line.color, shape.line.width, shape.pos.textWrap], [20925, 14175, '#86afdc', '#000000', 33, 'IN_FRONT_OF_TEXT']);
  assert.deepEqual([shape.textBox.paras.map(paraText), shape.textBox.vertAlign, shape.textBox.margin.left], [['ABC'], 'CENTER', 283]);
  shape.textBox.paras[0].runs[0].text = '글상자';
  markChanged(doc, shape.textBox.paras[0]);
  const out = await exportHwpx(doc);
  checkWithTools(out, await entries(out));
  const { value: again } = await readHwpx(out);
  assert.deepEqual(again.sections[0].paras[0].runs.find((r) => r.name === 'rect').shape.textBox.paras.map(paraText), ['글상자']);
});

test('sections follow the spine; an edit in one leaves the other part as it was', async () => {
  const { value: doc } = await readHwpx(await twoSections(textPara('zero'), textPara('one')));
  assert.deepEqual(doc.sections.map((x) => paraText(x.paras[0])), ['one', 'zero']);
  doc.sections[1].paras[0].runs[0].text = 'nil';
  markChanged(doc, doc.sections[1].paras[0]);
  const text = await savedParts(doc);
  assert.equal(text('Contents/section1.xml'), sectionXml(textPara('one')));
  assert.equal(text('Contents/section0.xml'), sectionXml(textPara('nil')));
});

test('a paragraph with a table and a control moved to another section is copied from its own part', async () => {
  const cell = '<hp:tc borderFillIDRef="1"><hp:subList>' + textPara('cell') + '</hp:subList><hp:cellAddr colAddr="0" rowAddr="0"/><hp:cellSpan colSpan="1" rowSpan="1"/><hp:cellSz width="1000" height="1000"/></hp:tc>';
  const moved = '<hp:p id="5" paraPrIDRef="0" styleIDRef="0"><hp:run charPrIDRef="0"><hp:ctrl><hp:bookmark name="here"/></hp:ctrl>'
    + `<hp:tbl rowCnt="1" colCnt="1"><hp:sz width="1000" height="1000"/><hp:tr>${cell}</hp:tr></hp:tbl><hp:t>moved</hp:t></hp:run></hp:p>`;
  const { value: doc } = await readHwpx(await twoSections(textPara('zero'), textPara('one') + moved));
  const [s1, s0] = doc.sections;
  const para = s1.paras.pop();
  s0.paras.push(para);
  const text = await savedParts(doc);
  assert.equal(text('Contents/section1.xml'), sectionXml(textPara('one')));
  // the paragraph itself is written anew; its control, table and text are the moved bytes
  const inner = moved.slice(moved.indexOf('<hp:run'));
  assert.ok(text('Contents/section0.xml').endsWith(`${inner}</hs:sec>`));
  const { value: again } = await readHwpx(await exportHwpx(doc));
  assert.deepEqual(again.sections[1].paras.map(paraText), ['zero', '\uFFFCmoved']);
});
