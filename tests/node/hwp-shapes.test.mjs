// Drawing objects of HWP 5 and HWPX documents: their transforms, geometry,
// text boxes, drawing and editing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { readHwp5 } from '../../rhwp/engine/hwp5/index.js';
import { TAG } from '../../rhwp/engine/hwp5/records.js';
import { parseShapeComponent, parseLineFill } from '../../rhwp/engine/hwp5/shape-component.js';
import { readShapeCommon } from '../../rhwp/engine/hwpx/shape-common.js';
import { parseXml } from '../../rhwp/engine/shared/xml.js';
import { apply } from '../../rhwp/engine/shared/affine.js';
import { walkParas, paraText } from '../../rhwp/engine/model.js';
import { openDocument } from '../../rhwp/engine/index.js';
import { Session } from '../../rhwp/engine/edit/session.js';
import { hitTest } from '../../rhwp/engine/edit/caret.js';
import { PX } from '../../rhwp/engine/display/build.js';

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
  const cases = [
    // [corpus file, text box text, how it is saved]
    ['hwpx', 'hwpxlib__SimpleRectangle.hwpx', 'ABC', 'exportHwpx'],
    ['hwp', 'pyhwp__textbox.hwp', '글상자', 'exportHwp'],
    // a text box inside a group inside a group
    ['hwp', 'pyhwp__shapecontainer-2.hwp', '차', 'exportHwp'],
  ];
  for (const [dir, name, text, save] of cases) {
    const ed = await openFile(dir, name);
    const before = shapeTexts(ed.doc);
    const hit = ed.displayList(0).hits.find((h) => h.where && h.where.shape && paraText(h.para) === text);
    assert.ok(hit, name + ': the text box line is on the page');
    const ln = hit.lay.lines[hit.li];
    const pos = hitTest(ed, 0, (hit.x + ln.x[ln.x.length - 1]) * PX + 1, (hit.y + hit.h / 2) * PX);
    assert.equal(pos.para, hit.para, name + ': the click lands in the text box');
    const s = new Session(ed);
    s.setCaret(pos);
    const { changed } = s.typeText('Z');
    assert.ok(changed.includes(0), name + ': the page is drawn again');
    assert.match(svgText(ed.pageSvg(0)), new RegExp(text + 'Z'), name + ': the typed letter is drawn in the box');
    const again = await openDocument(await ed[save](), 'again.' + dir);
    assert.deepEqual(shapeTexts(again.doc), before.map((t) => (t === text ? text + 'Z' : t)), name);
  }
});
