// Highlights that follow the text, marks, Shift snapping and keeping
// records on their page: arithmetic over small hand-made text layouts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildTextBoxes, hlPos, hlRects } from '../../web/orvel/annot/textsel.js';
import { clampBox, clampShift } from '../../web/orvel/annot/records.js';
import { markLine } from '../../web/orvel/pdf/draw.js';
import { snapEnd } from '../../web/orvel/pdf/shapes.js';

// A page 600 × 800 pt: the scale-1 viewport turns y around.
const VT = [1, 0, 0, -1, 0, 800];
// A run of 10 pt text whose characters are 5 pt wide, baseline at display y.
const run = (str, x, y) => ({ str, transform: [10, 0, 0, 10, x, 800 - y], width: str.length * 5 });
const round = (rs) => rs.map((r) => [r.x, r.y, r.w, r.h].map((v) => Math.round(v * 10) / 10));

test('a drag over three lines covers the rest of the first, all of the second and the start of the third', () => {
  const tb = buildTextBoxes([run('alpha beta', 50, 100), run('gamma delta', 50, 114), run('epsilon zeta', 50, 128)], VT);
  const a = hlPos(tb, { x: 50 + 6 * 5, y: 97 }, true); // before "beta"
  const b = hlPos(tb, { x: 50 + 7 * 5, y: 125 }, false); // after "epsilon"
  assert.deepEqual(round(hlRects(tb, a, b)), [[80, 91.4, 20, 11], [50, 105.4, 55, 11], [50, 119.4, 35, 11]]);
  assert.deepEqual(hlRects(tb, b, a), hlRects(tb, a, b), 'either direction');
});

test('a word space joins one rectangle; a table gap starts another; blank and vertical runs are skipped', () => {
  const items = [run('cell one', 50, 100), run('next', 50 + 8 * 5 + 3, 100), run('far cell', 150, 100),
    run('   ', 300, 100), { str: 'up', transform: [0, 10, -10, 0, 400, 700], width: 10 }];
  const tb = buildTextBoxes(items, VT);
  assert.equal(tb.runs.length, 3);
  const rects = hlRects(tb, { ri: 0, k: 0 }, { ri: 2, k: 8 });
  assert.deepEqual(round(rects), [[50, 91.4, 63, 11], [150, 91.4, 40, 11]]);
});

test('in two columns a highlight from the left column goes on down the left column', () => {
  // Content order: the left column's lines, then the right column's,
  // whose lines share the left ones' baselines.
  const tb = buildTextBoxes([run('left one', 50, 100), run('left two', 50, 114), run('right one', 320, 100), run('right two', 320, 114)], VT);
  assert.equal(tb.lines.length, 4);
  const rects = hlRects(tb, hlPos(tb, { x: 52, y: 97 }, true), hlPos(tb, { x: 89, y: 111 }, false));
  assert.ok(rects.every((r) => r.x + r.w <= 100), JSON.stringify(rects));
  assert.equal(rects.length, 2);
  assert.equal(hlPos(tb, { x: 250, y: 300 }, true), null, 'a press off the text finds no run');
});

test('underline and strike-out sit where they should on 10 pt text', () => {
  const u = markLine({ x: 0, y: 0, w: 50, h: 11 }, 'underline');
  assert.ok(Math.abs(u.t - 0.786) < 0.001 && Math.abs(11 - u.yl - 0.943) < 0.001);
  assert.ok(Math.abs(markLine({ x: 0, y: 0, w: 50, h: 11 }, 'strike').yl - 6.05) < 1e-9);
  assert.equal(markLine({ x: 0, y: 0, w: 50, h: 4 }, 'strike').t, 0.6);
});

test('Shift snaps lines to 45° steps keeping their length, and boxes to squares in the drag direction', () => {
  const [x, y] = snapEnd('arrow', 0, 0, 100 * Math.cos(Math.PI / 6), -100 * Math.sin(Math.PI / 6));
  assert.ok(Math.abs(x - 70.71) < 0.01 && Math.abs(y + 70.71) < 0.01);
  assert.deepEqual(snapEnd('rect', 10, 10, -20, 30), [-20, 40]);
});

test('records dragged towards any edge keep part of themselves on the page', () => {
  // Page 600 × 800; at least 16 pt of a record (or all of a smaller one) stays.
  const boxes = [
    [[-50, -50, 100, 40], [0, 0]],
    [[700, 900, 100, 40], [584, 784]],
    [[595, 100, 10, 10], [590, 100]],
    [[200, 300, 100, 40], [200, 300]],
  ];
  for (const [[x, y, w, h], want] of boxes) {
    const p = clampBox(x, y, w, h, 600, 800);
    assert.deepEqual([p.x, p.y], want, JSON.stringify([x, y, w, h]));
  }
  const shifts = [
    [{ x: 100, y: 100, w: 50, h: 20 }, [-1000, -1000], [-134, -104]],
    [{ x: 100, y: 100, w: 50, h: 20 }, [1000, 1000], [484, 684]],
    [{ x: 100, y: 100, w: 0, h: 0 }, [-500, 900], [-100, 700]],
    [{ x: 100, y: 100, w: 50, h: 20 }, [30, -40], [30, -40]],
  ];
  for (const [b, [dx, dy], want] of shifts) {
    const s = clampShift(b, dx, dy, 600, 800);
    assert.deepEqual([s.dx, s.dy], want, JSON.stringify([b, dx, dy]));
  }
});
