// Drawing objects of HWP 5 and HWPX documents: their transforms, geometry,
// text boxes, drawing and editing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import JSZip from 'jszip';
import { setZip } from '../../rhwp/engine/hwpx/index.js';
import { svgPagesPdf } from '../../web/orvel/svgpdf/build.js';
import { webFontDir } from './lib/svgpdf-fixtures.mjs';
import { pageGrey } from './lib/pdf-raster.mjs';
import { shapeXml, pt, hwpxWithShapes, hwpxWithShapesAndImage, hwpWithoutShapeComponents } from './lib/hwp-shape-fixtures.mjs';
import { storedTexts, documentPdf, pdfText, recall } from './lib/hwp-recall.mjs';
import { readHwp5 } from '../../rhwp/engine/hwp5/index.js';
import { TAG, Writer } from '../../rhwp/engine/hwp5/records.js';
import { parseShapeComponent, parseLineFill } from '../../rhwp/engine/hwp5/shape-component.js';
import { readShapeCommon } from '../../rhwp/engine/hwpx/shape-common.js';
import { parseXml } from '../../rhwp/engine/shared/xml.js';
import { apply } from '../../rhwp/engine/shared/affine.js';
import { walkParas, paraText } from '../../rhwp/engine/model.js';
import { readShape, MAX_POINTS } from '../../rhwp/engine/hwp5/shapes.js';
import { readerNotes } from '../../rhwp/engine/notes.js';
import { openDocument } from '../../rhwp/engine/index.js';
import { Session } from '../../rhwp/engine/edit/session.js';
import { hitTest } from '../../rhwp/engine/edit/caret.js';
import { unitSkeleton } from '../../rhwp/engine/layout/units.js';
import { PX } from '../../rhwp/engine/display/build.js';

setZip(JSZip);
const CORPUS = new URL('../../../shared/corpus/', import.meta.url);
const hwp = (name) => readHwp5(readFileSync(new URL('hwp/' + name, CORPUS))).value;

// The SHAPE_COMPONENT records of every 'gso ' control of the body, each with its control header.
function gsoComponents(doc) {
  const out = [];
  walkParas(doc, (p) => {
    for (const run of p.runs) {
      const node = run.src && run.src.node;
      if (!node || node.id !== 'gso ') continue;
      const top = node.rec.level + 1;
      for (const it of node.items) if (it.tag === TAG.SHAPE_COMPONENT) out.push({ node, rec: it, top: it.level === top });
    }
    return false;
  });
  return out;
}

// The text of a page SVG's text runs, joined (runs split where spacing changes).
const svgText = (svg) => [...svg.matchAll(/<text[^>]*>([^<]*)<\/text>/g)].map((m) => m[1]).join('');

// Bounding box of an object's original rectangle through its matrix.
function box(sc) {
  const pts = [[0, 0], [sc.orgWidth, 0], [0, sc.orgHeight], [sc.orgWidth, sc.orgHeight]].map(([x, y]) => apply(sc.matrix, x, y));
  const xs = pts.map((p) => p[0]); const ys = pts.map((p) => p[1]);
  return [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)].map(Math.round);
}

test('HWP 5 shape components: matrices map each object into its placed box, group members into the outermost group', () => {
  // A rectangle scaled to twice its height, then the same turned by 30°:
  // its corners fill exactly the box its control stores.
  const rot = gsoComponents(hwp('pyhwp__matrix.hwp')).filter((c) => c.top);
  const placed = rot.map((c) => {
    const sc = parseShapeComponent(c.rec.body, true);
    const dv = new DataView(c.node.rec.body.buffer, c.node.rec.body.byteOffset);
    return { sc, w: dv.getUint32(16, true), h: dv.getUint32(20, true) };
  });
  assert.equal(placed[0].sc.kind, '$rec');
  assert.deepEqual(box(placed[0].sc), [0, 0, placed[0].w, placed[0].h]);
  assert.equal(placed[1].sc.angle, 30);
  for (const [v, want] of box(placed[1].sc).map((v, i) => [v, [0, 0, placed[1].w, placed[1].h][i]])) assert.ok(Math.abs(v - want) <= 2, `${v} vs ${want}`);
  // A group holding a rectangle, a picture and a group of two text boxes:
  // every member lands inside the outer group's 59528 × 58392 frame, the
  // inner group's rectangles side by side at its offset.
  const members = gsoComponents(hwp('pyhwp__shapecontainer-2.hwp')).map((c) => parseShapeComponent(c.rec.body, c.top));
  assert.deepEqual(members.map((m) => m.kind), ['$con', '$rec', '$pic', '$con', '$rec', '$rec']);
  assert.deepEqual(box(members[1]), [12331, 607, 12752, 58392]);
  assert.deepEqual(box(members[4]), [9071, 0, 11873, 2538]);
  assert.deepEqual(box(members[5]), [11279, 1331, 14081, 3869]);
  // Outline and fill after the matrices: no line and a solid fill; a dashed
  // outline with a two-colour gradient.
  const rects = gsoComponents(hwp('pyhwp__shaperect.hwp')).map((c) => {
    const sc = parseShapeComponent(c.rec.body, true);
    return parseLineFill(c.rec.body, sc.end);
  });
  assert.deepEqual([rects[0].line.style, rects[0].fill.color], ['NONE', '#66ccff']);
  assert.deepEqual([rects[1].line.style, rects[1].fill.gradient], ['DASH', ['#ffffff', '#111111']]);
  assert.deepEqual([rects[3].line.color, rects[3].line.style], ['#ff0033', 'DASH_DOT']);
  // Cut short, a record gives what it holds and no more.
  assert.equal(parseShapeComponent(new Uint8Array(3), true), null);
  assert.deepEqual(parseShapeComponent(rot[0].rec.body.subarray(0, 60), true).pairs, []);
});

test('HWPX common shape reading: offsets, flips and the rendering matrix pairs', () => {
  const { root } = parseXml(`<hp:polygon xmlns:hp="p" xmlns:hc="c" groupLevel="1"><hp:offset x="4294966439" y="12"/>
    <hp:orgSz width="1526" height="1526"/><hp:curSz width="850" height="339"/><hp:flip horizontal="1" vertical="0"/>
    <hp:rotationInfo angle="270" centerX="170" centerY="425"/><hp:renderingInfo>
    <hc:transMatrix e1="1" e2="0" e3="100" e4="0" e5="1" e6="50"/>
    <hc:scaMatrix e1="2" e2="0" e3="0" e4="0" e5="0.5" e6="0"/><hc:rotMatrix e1="0" e2="-1" e3="10" e4="1" e5="0" e6="0"/>
    <hc:scaMatrix e1="0.5" e2="0" e3="0" e4="0" e5="1" e6="0"/><hc:rotMatrix e1="1" e2="0" e3="0" e4="0" e5="1" e6="0"/>
    </hp:renderingInfo></hp:polygon>`);
  const sc = readShapeCommon(root);
  assert.deepEqual([sc.offsetX, sc.offsetY, sc.flipH, sc.flipV, sc.angle, sc.pairs.length], [-857, 12, true, false, 270, 2]);
  // (4, 6) → inner scale (½, 1): (2, 6) → outer scale (2, ½): (4, 3) → outer
  // turn (x, y) → (10 - y, x): (7, 4) → translation (100, 50).
  assert.deepEqual(apply(sc.matrix, 4, 6), [107, 54]);
  // No rendering info: the identity.
  assert.deepEqual(readShapeCommon(parseXml('<hp:rect xmlns:hp="p"/>').root).matrix, [1, 0, 0, 1, 0, 0]);
});

// ---- editing text boxes ----

const openFile = (dir, name) => openDocument(readFileSync(new URL(dir + '/' + name, CORPUS)), name);
const shapeTexts = (doc) => {
  const out = [];
  walkParas(doc, (p, w) => { if (w.kind === 'shape') out.push(paraText(p)); }, { shapes: true });
  return out;
};

test('a click in a text box puts the caret there; typing re-lays out the box and saves in both formats', async () => {
  // An HWPX group whose member holds a text box.
  const group = await hwpxWithShapes(shapeXml({ kind: 'container', x: 6000, y: 20000, w: 8000, h: 6000,
    inner: shapeXml({ kind: 'rect', level: 1, text: 'GRP', fill: '#ffcc00', org: { w: 8000, h: 6000 }, pairs: [[[1, 0, 0, 0, 1, 0], [1, 0, 0, 0, 1, 0]], [[1, 0, 0, 0, 1, 0], [1, 0, 0, 0, 1, 0]]] }) }));
  const cases = [
    // [corpus file (or bytes), text box text, how it is saved]
    ['hwpx', 'hwpxlib__SimpleRectangle.hwpx', 'ABC', 'exportHwpx'],
    ['hwp', 'pyhwp__textbox.hwp', '글상자', 'exportHwp'],
    // a text box inside a group inside a group
    ['hwp', 'pyhwp__shapecontainer-2.hwp', '차', 'exportHwp'],
    ['hwpx', group, 'GRP', 'exportHwpx'],
  ];
  for (const [dir, file, text, save] of cases) {
    const name = typeof file === 'string' ? file : 'group.hwpx';
    const ed = typeof file === 'string' ? await openFile(dir, file) : await openDocument(file, name);
    const before = shapeTexts(ed.doc);
    const hit = ed.displayList(0).hits.find((h) => h.where && h.where.shape && paraText(h.para) === text);
    assert.ok(hit, name + ': the text box line is on the page');
    const ln = hit.lay.lines[hit.li];
    const pos = hitTest(ed, 0, (hit.x + ln.x[ln.x.length - 1]) * PX + 1, (hit.y + hit.h / 2) * PX);
    assert.equal(pos.para, hit.para, name + ': the click lands in the text box');
    const s = new Session(ed);
    // The arrow keys reach the box too: right from the end of the paragraph holding it.
    const holder = ed.owner.get(hit.para);
    s.setCaret({ para: holder, off: unitSkeleton(holder).length });
    for (let k = 0; k < 3 && s.caret.para !== hit.para; k++) s.move('right');
    assert.equal(s.caret.para, hit.para, name + ': the caret steps into the text box');
    s.setCaret(pos);
    const { changed } = s.typeText('Z');
    assert.ok(changed.includes(0), name + ': the page is drawn again');
    assert.match(svgText(ed.pageSvg(0)), new RegExp(text + 'Z'), name + ': the typed letter is drawn in the box');
    const again = await openDocument(await ed[save](), 'again.' + dir);
    assert.deepEqual(shapeTexts(again.doc), before.map((t) => (t === text ? text + 'Z' : t)), name);
  }
});

// ---- drawing ----

// Page 1 of a document through Save as PDF's path, rasterised by pdftoppm
// (grey, 48 dpi: one pixel is 150 HWPUNIT): {w, h, at(xHu, yHu)}.
async function rasterFirstPage(ed, dir) {
  const { bytes } = await svgPagesPdf([ed.pageSvg(0)], { fontDir: webFontDir(), localFonts: null });
  const pdf = join(dir, 'p.pdf');
  writeFileSync(pdf, bytes);
  const g = pageGrey(pdf, 1, 48);
  return { w: g.w, h: g.h, at: (x, y) => g.at(Math.min(g.w - 1, Math.floor(x / 150)), Math.min(g.h - 1, Math.floor(y / 150))), text: execFileSync('pdftotext', [pdf, '-'], { encoding: 'utf8' }) };
}

// Share of pixels darker than `below` in a box (HWPUNIT), sampled every pixel.
function ink(r, [x, y, w, h], below = 250) {
  let n = 0; let dark = 0;
  for (let yy = y; yy < y + h; yy += 150) for (let xx = x; xx < x + w; xx += 150) { n++; if (r.at(xx, yy) < below) dark++; }
  return dark / n;
}

test('every kind of drawing object leaves ink in its own box in Save as PDF: fills, lines, groups in groups, turned, behind the text', async () => {
  const W = 8000; const H = 6000;
  const cols = [6000, 20000, 34000, 48000];
  const rows = [24000, 36000, 48000];
  const box = (i) => ({ x: cols[i % 4], y: rows[Math.floor(i / 4)], w: W, h: H });
  const c = Math.SQRT1_2; const side = 5657; const mid = side / 2;
  const objects = [
    ['rect with text and a shadow', { kind: 'rect', fill: '#ff0000', text: 'RECTTEXT', shadow: { type: 'PARELLEL_RIGHTBOTTOM', color: '#000000', x: 900, y: 900 },
      geom: pt('pt0', 0, 0) + pt('pt1', W, 0) + pt('pt2', W, H) + pt('pt3', 0, H) }],
    ['ellipse', { kind: 'ellipse', fill: '#0000ff', geom: pt('center', W / 2, H / 2) + pt('ax1', W, H / 2) + pt('ax2', W / 2, 0) }],
    ['pie arc', { kind: 'arc', attrs: ' type="PIE"', fill: '#00aa00', geom: pt('center', 0, H) + pt('ax1', W, H) + pt('ax2', 0, 0) }],
    ['polygon', { kind: 'polygon', fill: '#aa00aa', geom: pt('pt', 0, H) + pt('pt', W / 2, 0) + pt('pt', W, H) + pt('pt', 0, H) }],
    ['closed curve', { kind: 'curve', fill: '#008888', geom: [[0, H / 2, W / 2, 0], [W / 2, 0, W, H / 2], [W, H / 2, W / 2, H], [W / 2, H, 0, H / 2]].map(([a, b, cc, d]) => `<hp:seg type="CURVE" x1="${a}" y1="${b}" x2="${cc}" y2="${d}"/>`).join('') }],
    ['thick line with an arrowhead', { kind: 'line', line: { width: 150, tail: 'ARROW' }, geom: pt('startPt', 0, 0) + pt('endPt', W, H) }],
    ['connector', { kind: 'connectLine', line: { width: 150 }, geom: pt('startPt', 0, H) + pt('endPt', W, 0) }],
    ['group in a group', { kind: 'container', inner:
      shapeXml({ kind: 'rect', level: 1, org: { w: W / 2, h: H }, pairs: [[[1, 0, 0, 0, 1, 0], [1, 0, 0, 0, 1, 0]], [[1, 0, 0, 0, 1, 0], [1, 0, 0, 0, 1, 0]]], text: 'GRP', fill: '#ffcc00' })
      + shapeXml({ kind: 'container', level: 1, off: { x: W / 2, y: 0 }, org: { w: W / 2, h: H }, inner:
        shapeXml({ kind: 'rect', level: 2, fill: '#0000ff', off: { x: W / 2, y: 0 }, org: { w: W, h: 2 * H },
          pairs: [[[1, 0, 0, 0, 1, 0], [1, 0, 0, 0, 1, 0]], [[1, 0, 0, 0, 1, 0], [1, 0, 0, 0, 1, 0]], [[0.5, 0, 0, 0, 0.5, 0], [1, 0, 0, 0, 1, 0]]] }) }) }],
    // A square turned 45° about its centre inside an 8000 × 8000 box: its
    // middle is covered, the corners of the box are not.
    ['turned square', { kind: 'rect', fill: '#000000', w: 8000, h: 8000, org: { w: side, h: side }, off: { x: 4000 - mid, y: 4000 - mid },
      pairs: [[[1, 0, 0, 0, 1, 0], [c, -c, mid - c * mid + c * mid, c, c, mid - c * mid - c * mid]]] }],
  ];
  const xml = objects.map(([, o], i) => shapeXml({ ...box(i), ...o })).join('')
    // Behind the body text, under its first line.
    + shapeXml({ kind: 'rect', wrap: 'BEHIND_TEXT', fill: '#ffff66', x: 8504, y: 9000, w: 20000, h: 3000 });
  const ed = await openDocument(await hwpxWithShapes(xml, 'BODYTEXT'), 'shapes.hwpx');
  assert.deepEqual(ed.warnings, []);
  const dir = mkdtempSync(join(tmpdir(), 'rhwp-shapes-'));
  try {
    const r = await rasterFirstPage(ed, dir);
    objects.forEach(([name, o], i) => {
      const b = { ...box(i), ...(o.w ? { w: o.w, h: o.h } : {}) };
      const share = ink(r, [b.x + 300, b.y + 300, b.w - 600, b.h - 600]);
      assert.ok(share > (/line|connector/.test(name) ? 0.02 : 0.25), `${name}: ${(share * 100).toFixed(1)} % of its box inked`);
      // Nothing of it spills far out: the strip just above its box stays blank.
      assert.ok(ink(r, [b.x, b.y - 1500, b.w, 900]) < 0.02, `${name}: nothing above its box`);
    });
    // The shadow falls right of and below its rectangle.
    assert.ok(ink(r, [box(0).x + W + 150, box(0).y + 1200, 600, H - 1200], 100) > 0.9, 'the shadow right of the rectangle');
    assert.ok(ink(r, [box(0).x - 600, box(0).y + 300, 450, H - 600]) < 0.05, 'no shadow left of it');
    const turned = { ...box(8), w: 8000, h: 8000 };
    assert.ok(ink(r, [turned.x + 3000, turned.y + 3000, 2000, 2000], 100) > 0.9, 'turned square: its middle is black');
    for (const [dx, dy] of [[0, 0], [6900, 0], [0, 6900], [6900, 6900]]) {
      assert.ok(ink(r, [turned.x + dx + 100, turned.y + dy + 100, 900, 900]) < 0.05, `turned square: the box corner ${dx},${dy} is blank`);
    }
    assert.match(r.text, /RECTTEXT/);
    assert.match(r.text, /GRP/);
    assert.match(r.text, /BODYTEXT/, 'the text over a shape behind it stays readable');
    // Drawn first: the fill behind the text comes before the text in the list.
    const items = ed.displayList(0).items;
    const behind = items.findIndex((it) => it.t === 'path' && it.fill === '#ffff66');
    const body = items.findIndex((it) => it.t === 'text' && it.text.includes('BODYTEXT'));
    assert.ok(behind >= 0 && behind < body, 'the shape behind the text is drawn before it');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

// ---- bounds ----

// A 'gso ' node as the HWP 5 section reader gives it: its control header
// and the records below it (shape components at their levels).
function gsoNode(items) {
  const head = new Writer().u32(0x67736f20).u32(0).i32(0).i32(0).u32(8000).u32(6000).done();
  return { id: 'gso ', rec: { tag: 71, level: 1, body: head }, items, lists: [] };
}
function component(kind, level, top) {
  const w = new Writer();
  const id = ((kind.charCodeAt(0) << 24) | (kind.charCodeAt(1) << 16) | (kind.charCodeAt(2) << 8) | kind.charCodeAt(3)) >>> 0;
  w.u32(id); if (top) w.u32(id);
  w.i32(0).i32(0).u16(level - 2).u16(1).u32(8000).u32(6000).u32(8000).u32(6000).u32(0).i16(0).i32(4000).i32(3000).u16(1);
  for (let k = 0; k < 3; k++) for (const v of [1, 0, 0, 0, 1, 0]) { const b = new Uint8Array(8); new DataView(b.buffer).setFloat64(0, v, true); w.bytes(b); }
  return { tag: TAG.SHAPE_COMPONENT, level, body: w.done() };
}

test('hostile drawing objects are refused with a warning the user is told of, the rest of the document stays', async () => {
  // HWP 5: a polygon claiming more points than any drawing has, and groups nested 40 deep.
  const warnings = [];
  const poly = new Writer().u32(MAX_POINTS + 1);
  for (let i = 0; i <= MAX_POINTS; i++) poly.i32(i).i32(i);
  const refused = readShape(gsoNode([component('$pol', 2, true), { tag: TAG.SHAPE_COMPONENT_POLYGON, level: 3, body: poly.done() }]), (m) => warnings.push(m));
  assert.equal(refused.refused, true);
  assert.equal(refused.geom, null);
  const deep = [];
  for (let l = 0; l < 40; l++) deep.push(component('$con', 2 + l, l === 0));
  let shape = readShape(gsoNode(deep), (m) => warnings.push(m));
  let depth = 0;
  while (shape.children && shape.children.length) { shape = shape.children[0]; depth++; }
  assert.equal(depth, 31, 'groups kept down to the bound');
  // HWPX: the same two, and the document still opens and draws its other objects.
  const many = Array.from({ length: MAX_POINTS + 1 }, (_, i) => pt('pt', i % 8000, (i * 7) % 6000)).join('');
  let nested = shapeXml({ kind: 'rect', level: 40, fill: '#ff0000' });
  for (let l = 39; l >= 0; l--) nested = l ? shapeXml({ kind: 'container', level: l, inner: nested }) : shapeXml({ kind: 'container', x: 6000, y: 40000, w: 8000, h: 6000, inner: nested });
  const ed = await openDocument(await hwpxWithShapes(
    shapeXml({ kind: 'polygon', x: 6000, y: 20000, w: 8000, h: 6000, fill: '#000000', geom: many }) + nested
    + shapeXml({ kind: 'rect', x: 20000, y: 20000, w: 8000, h: 6000, fill: '#00ff00', geom: '' })
    // A kind the display does not draw.
    + shapeXml({ kind: 'textart', x: 34000, y: 20000, w: 8000, h: 6000 })
    // A size no paper has.
    + shapeXml({ kind: 'ellipse', x: 6000, y: 60000, w: 2000000000, h: 2000000000, fill: '#0000ff', geom: '' })), 'hostile.hwpx');
  for (const list of [warnings, ed.warnings]) {
    assert.ok(list.some((w) => /drawing object with \d+ points is not drawn/.test(w)), list.join('; '));
    assert.ok(list.some((w) => /drawing objects grouped too deep/.test(w)), list.join('; '));
    assert.deepEqual(readerNotes(list), ['objects']);
  }
  assert.ok(ed.warnings.some((w) => /drawing object of kind “textart” is shown as an empty frame/.test(w)));
  // A list at the control's own level is the caption wherever it is stored, one under a component its text box.
  const lists = readShape(gsoNode([component('$rec', 2, true), { owner: { paras: [], level: 3, listHeader: null }, key: 'paras' },
    { owner: { paras: [], level: 2, listHeader: null }, key: 'paras' }]), () => {});
  assert.deepEqual([!!lists.textBox, !!lists.caption, lists.textBox !== lists.caption], [true, true, true]);
  // HWP drawing objects whose shape components are gone: said, not silent.
  const bare = await openDocument(hwpWithoutShapeComponents('pyhwp__shaperect.hwp'), 'bare.hwp');
  assert.equal(bare.warnings.filter((w) => /drawing object without its shape component is not drawn/.test(w)).length, 4);
  assert.deepEqual(readerNotes(bare.warnings), ['objects']);
  const paths = ed.displayList(0).items.filter((it) => it.t === 'path');
  assert.ok(paths.some((p) => p.fill === '#00ff00'), 'the sound object is drawn');
  assert.ok(paths.some((p) => p.dash && p.stroke === '#999999' && p.d.startsWith('M453.33 266.67')), 'the undrawn kind leaves its frame');
  const huge = paths.find((p) => p.fill === '#0000ff');
  assert.ok(huge && huge.d.match(/-?[\d.]+/g).every((v) => Math.abs(Number(v)) <= 100000), 'coordinates cut back to what the PDF writer takes');
  assert.ok(!paths.some((p) => p.fill === '#000000'), 'the refused one is not');
});

// ---- corpus ----

test('documents made of drawing objects: their stored words reach Save as PDF and every object draws', async () => {
  const files = ['hwp/pyhwp__shaperect.hwp', 'hwp/pyhwp__shapeline.hwp', 'hwp/pyhwp__shapecontainer-2.hwp', 'hwp/pyhwp__textbox.hwp',
    'hwp/hwpmcp__draw-group.hwp', 'hwp/pyhwp__matrix.hwp', 'hwpx/hwpmcp__shape-001.hwpx', 'hwpx/hwpxlib__SimpleRectangle.hwpx',
    'hwpx/hwpxlib__SimpleEllipse.hwpx', 'hwpx/hwpxlib__SimpleLine.hwpx', 'hwpx/hwpxlib__SimpleCurve.hwpx', 'hwpx/hwpxlib__SimpleContainer.hwpx']
    .map((f) => new URL(f, CORPUS).pathname);
  const stored = storedTexts(files);
  const dir = mkdtempSync(join(tmpdir(), 'rhwp-shapes-'));
  try {
    for (const f of files) {
      const name = f.split('/').pop();
      const { file, editor } = await documentPdf(f, dir, webFontDir());
      const r = recall(stored[f], pdfText(file));
      assert.ok(r.found >= r.total * 0.97, `${name}: ${r.found} of ${r.total} words (missing ${r.missing.join(' ')})`);
      // Every drawing object of the body has items on its page.
      const drawn = editor.displayList(0).items.filter((it) => it.t === 'path' || it.t === 'group').length;
      let objects = 0;
      walkParas(editor.doc, (p) => { for (const run of p.runs) if (run.shape) objects++; });
      assert.ok(objects > 0 && drawn >= objects, `${name}: ${drawn} drawn items for ${objects} objects`);
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('floating objects sit where their alignment puts them: left, centre, right, inside and outside, top, middle and bottom of the page', async () => {
  // One text box per page, each naming its alignment (and its offset, which the file stores).
  const ed = await openFile('hwp', 'pyhwp__aligns.hwp');
  const body = ed.pages[0].body;
  const seen = new Set();
  for (let i = 0; i < ed.pageCount; i++) {
    const list = ed.displayList(i);
    const hit = list.hits.find((h) => h.where && h.where.shape);
    const [how, n] = paraText(hit.para).split(' ');
    const place = hit.where.shape.pos;
    const off = /top|middle|bottom/.test(how) ? place.vertOffset : place.horzOffset;
    const d = list.items.find((it) => it.t === 'path').d.match(/-?[\d.]+/g).map((v) => Number(v) / PX);
    const xs = d.filter((_, k) => k % 2 === 0); const ys = d.filter((_, k) => k % 2 === 1);
    const [x0, x1, y0, y1] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
    const odd = ed.pages[i].number % 2 === 1;
    const want = {
      left: ['x0', body.x + off], center: ['xc', body.x + body.width / 2 + off], right: ['x1', body.x + body.width - off],
      inside: odd ? ['x0', body.x + off] : ['x1', body.x + body.width - off],
      outside: odd ? ['x1', body.x + body.width - off] : ['x0', body.x + off],
      top: ['y0', body.y + off], middle: ['yc', body.y + body.height / 2 + off], bottom: ['y1', body.y + body.height - off],
    }[how];
    const got = { x0, x1, y0, y1, xc: (x0 + x1) / 2, yc: (y0 + y1) / 2 }[want[0]];
    assert.ok(Math.abs(got - want[1]) < 30, `page ${i + 1} "${how} ${n}": ${want[0]} ${Math.round(got)}, expected ${Math.round(want[1])}`);
    seen.add(how);
  }
  assert.equal(seen.size, 8);
});

test('drawing objects saved in the other format come back the same: kinds, matrices, outlines, fills, text boxes, captions, drawn alike', async () => {
  const strip = (s) => ({
    kind: s.kind, w: s.width, h: s.height, pos: s.pos, m: s.xform && s.xform.matrix.map((v) => Math.round(v * 1000) / 1000),
    line: s.line && [s.line.color, s.line.width, s.line.style, s.line.headStyle, s.line.tailStyle], fill: s.fill, geom: s.geom,
    text: s.textBox && [s.textBox.paras.map(paraText), s.textBox.margin, s.textBox.vertAlign], caption: s.caption && [s.caption.paras.map(paraText), s.caption.side],
    children: s.children && s.children.map(strip), pic: s.pic ? !!s.pic.binId : undefined,
  });
  const shapesOf = (doc) => {
    const out = [];
    walkParas(doc, (p) => { for (const r of p.runs) if (r.shape) out.push(strip(r.shape)); });
    return out;
  };
  const files = ['pyhwp__shaperect.hwp', 'pyhwp__shapeline.hwp', 'pyhwp__textbox.hwp', 'pyhwp__shapecontainer-2.hwp', 'hwpmcp__draw-group.hwp', 'pyhwp__matrix.hwp']
    .map((f) => ['hwp', f, 'hwpx']).concat(['hwpxlib__SimpleRectangle.hwpx', 'hwpxlib__SimpleEllipse.hwpx', 'hwpxlib__SimpleLine.hwpx',
      'hwpxlib__SimpleCurve.hwpx', 'hwpxlib__SimpleContainer.hwpx', 'hwpmcp__shape-001.hwpx'].map((f) => ['hwpx', f, 'hwp']));
  for (const [dir, name, target] of files) {
    const ed = await openFile(dir, name);
    assert.ok(!ed.losses(target).some((l) => l.key === 'drawings'), name + ': nothing said lost');
    const again = await openDocument(await (target === 'hwpx' ? ed.exportHwpx() : ed.exportHwp()), 'again.' + target);
    // Shadows stay behind in HWP (its records of them are not written).
    if (target === 'hwp') walkParas(ed.doc, (p) => { for (const r of p.runs) if (r.shape) delete r.shape.shadow; });
    assert.deepEqual(again.warnings, [], name);
    assert.deepEqual(shapesOf(again.doc), shapesOf(ed.doc), name);
    const drawn = (e) => e.displayList(0).items.filter((it) => it.t === 'path' || it.t === 'group').map((it) => it.d || it.transform.join(' '));
    assert.deepEqual(drawn(again), drawn(ed), name + ': drawn alike');
  }
});

test('a text box inside a text box is its own: its lines name it, and a picture fill lies over the colour and under the outline', async () => {
  const inner = shapeXml({ kind: 'rect', x: 0, y: 0, w: 6000, h: 2000, wrap: 'TOP_AND_BOTTOM', text: 'INNER', attrs: '' }).replace('treatAsChar="0"', 'treatAsChar="1"');
  const ed = await openDocument(await hwpxWithShapes(shapeXml({ kind: 'rect', x: 6000, y: 20000, w: 12000, h: 8000, text: 'OUTER', inText: inner })), 'nested.hwpx');
  const hits = ed.displayList(0).hits.filter((h) => h.where && h.where.shape);
  const of = (t) => hits.find((h) => paraText(h.para) === t);
  assert.ok(of('INNER') && of('OUTER'));
  assert.notEqual(of('INNER').where.shape, of('OUTER').where.shape);
  assert.equal(of('INNER').where.list.paras[0], of('INNER').para);
  const pic = await openDocument(await hwpxWithShapesAndImage(shapeXml({ kind: 'rect', x: 6000, y: 40000, w: 8000, h: 6000, fill: '#ff0000', image: 'image1' })), 'fill.hwpx');
  const items = pic.displayList(0).items;
  const at = (pred) => items.findIndex(pred);
  const colour = at((it) => it.t === 'path' && it.fill === '#ff0000');
  const image = at((it, i) => i > colour && it.t === 'image' && Math.abs(it.x - 6000 / 75) < 1 && Math.abs(it.w - 8000 / 75) < 1);
  const outline = at((it, i) => i > image && it.t === 'path' && it.stroke && !it.fill);
  assert.ok(colour >= 0 && image > colour && outline > image, `colour ${colour}, picture ${image}, outline ${outline}`);
});

test('laid out afresh, text goes below a drawing object its paragraph places with text above and below', async () => {
  const ed = await openDocument(await hwpxWithShapes(shapeXml({ kind: 'rect', rel: true, wrap: 'TOP_AND_BOTTOM', x: 0, y: 500, w: 10000, h: 3000, fill: '#00ff00' }), 'BELOW'), 'wrap.hwpx');
  const items = ed.displayList(0).items;
  const rect = items.find((it) => it.t === 'path' && it.fill === '#00ff00');
  const bottom = Math.max(...rect.d.match(/-?[\d.]+/g).filter((_, i) => i % 2 === 1).map(Number));
  const text = items.find((it) => it.t === 'text' && it.text.includes('BELOW'));
  assert.ok(text.y - text.size * 0.8 >= bottom - 0.5, `text top ${text.y - text.size * 0.8} under the object's bottom ${bottom}`);
});
