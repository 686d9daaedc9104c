// Zoom, fit, row and selection arithmetic of the page stage.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { clampScale, fitScale, wheelFactor, pickReferencePage, nearestToMiddle, pagePoint,
  scrollCorrection } from '../../web/orvel/core/zoom.js';
import { pageRows } from '../../web/orvel/core/layout.js';
import { clickSelect, targetIndices, clampToPages } from '../../web/orvel/core/selection.js';

const near = (a, b, msg) => assert.ok(Math.abs(a - b) < 1e-9, `${msg}: ${a} ≠ ${b}`);

test('the scale is clamped to 30 %…300 % and junk falls back to 100 %', () => {
  for (const [input, want] of [[0.1, 0.3], [0.3, 0.3], [1.7, 1.7], [3, 3], [12, 3], [NaN, 1], [Infinity, 1]]) {
    assert.equal(clampScale(input), want, String(input));
  }
});

test('fit scales follow the stage, its padding, the floating bar and the view mode', () => {
  // A stage 1000 × 800 with 16 px sides, 22 px top, no bottom, a 38 px bar.
  const box = { width: 1000, height: 800, padLeft: 16, padRight: 16, padTop: 22, padBottom: 0, barHeight: 38 };
  const W = 1000 - 32 - 4;
  const rows = [
    ['actual', 'cont', 1],
    ['width', 'cont', W / 612],
    ['page', 'cont', Math.min(W / 612, (800 - 22 - (24 + 38) - 4) / 792)],
    ['width', 'spread', (W - 10) / 2 / 612],
    ['page', 'spreadc', Math.min((W - 10) / 2 / 612, (800 - 22 - 62 - 4) / 792)],
    ['page', 'single', Math.min(W / 612, (800 - 22 - (0 + 18 + 38) - 4) / 792)],
  ];
  for (const [mode, view, want] of rows) near(fitScale(mode, { ...box, view }, 612, 792), want, `${mode}/${view}`);
  // A landscape page in a tall stage is limited by width, not height.
  near(fitScale('page', { ...box, view: 'cont' }, 842, 595), W / 842, 'landscape');
});

test('one Ctrl+wheel event zooms by at most a quarter, in pixels, lines or pages', () => {
  near(wheelFactor(-100, 0), Math.exp(0.2), 'pixels in');
  near(wheelFactor(50, 0), Math.exp(-0.1), 'pixels out');
  near(wheelFactor(-3, 1), Math.exp(0.198), 'three lines in (99 px)');
  near(wheelFactor(-4, 1), 1.25, 'four lines in caps');
  near(wheelFactor(1, 2), 0.8, 'a page out caps');
  near(wheelFactor(0, 0), 1, 'no turn');
});

test('a zoom is anchored to the page under the pointer, else the nearest page', () => {
  const rects = [{ i: 0, top: -500, bottom: 100 }, { i: 1, top: 118, bottom: 718 }, { i: 2, top: 736, bottom: 1336 }];
  assert.equal(pickReferencePage(rects, 400).i, 1);
  assert.equal(pickReferencePage(rects, 110).i, 1, 'in the gap: 10 px below page 1, 8 px above page 2');
  assert.equal(pickReferencePage(rects, 106).i, 0, 'in the gap: 6 px below page 1');
  assert.equal(pickReferencePage(rects, 727).i, 1);
  assert.equal(pickReferencePage([], 5), null);
  assert.equal(nearestToMiddle(rects, 700), 1);
  assert.equal(nearestToMiddle(rects, 1100), 2);
});

test('after a zoom the scroll correction brings the page point back under the pointer', () => {
  // Pointer at (300, 400) over a frame at (100, 50) at scale 1.
  const pt = pagePoint(300, 400, { left: 100, top: 50 }, 1);
  assert.deepEqual(pt, { x: 200, y: 350 });
  // At scale 2 the frame sits at (60, 50): the point is at (460, 750).
  const d = scrollCorrection(pt, { left: 60, top: 50 }, 2, 300, 400);
  assert.deepEqual(d, { dx: 160, dy: 350 });
});

test('view modes put pages in rows: pairs, cover first, or one per row', () => {
  const rows = [
    ['cont', 3, [[0], [1], [2]]],
    ['single', 2, [[0], [1]]],
    ['spread', 5, [[0, 1], [2, 3], [4]]],
    ['spread', 4, [[0, 1], [2, 3]]],
    ['spreadc', 5, [[0], [1, 2], [3, 4]]],
    ['spreadc', 4, [[0], [1, 2], [3]]],
    ['spreadc', 1, [[0]]],
    ['spread', 0, []],
  ];
  for (const [view, n, want] of rows) assert.deepEqual(pageRows(n, view), want, `${view} × ${n}`);
});

test('thumbnail clicks select: plain, Ctrl toggles, Shift ranges from the anchor', () => {
  const S = (...a) => new Set(a);
  const rows = [
    // [selected, anchor, clicked, mods, want selected, want anchor]
    [S(2), 2, 5, {}, [5], 5],
    [S(2), 2, 5, { toggle: true }, [2, 5], 5],
    [S(2, 5), 5, 2, { toggle: true }, [5], 2],
    [S(2), 2, 5, { range: true }, [2, 3, 4, 5], 2],
    [S(2, 9), 6, 3, { range: true }, [3, 4, 5, 6], 6],
    [S(9), 6, 4, { range: true, toggle: true }, [4, 5, 6, 9], 6],
  ];
  for (const [sel, anchor, i, mods, want, wantAnchor] of rows) {
    const r = clickSelect(sel, anchor, i, mods);
    assert.deepEqual([...r.selected].sort((a, b) => a - b), want, JSON.stringify(mods) + ' on ' + i);
    assert.equal(r.anchor, wantAnchor);
  }
  const before = S(1);
  clickSelect(before, 1, 3, { toggle: true });
  assert.deepEqual([...before], [1], 'the old set is left alone');
});

test('operations act on the selection in order, or on the current page', () => {
  assert.deepEqual(targetIndices(new Set([7, 2, 4]), 0), [2, 4, 7]);
  assert.deepEqual(targetIndices(new Set(), 3), [3]);
});

test('when the last pages go away, current, anchor and selection stay inside the document', () => {
  const r = clampToPages({ current: 9, anchor: 8, selected: new Set([1, 7, 8, 9]) }, 8);
  assert.equal(r.current, 7);
  assert.equal(r.anchor, 7);
  assert.deepEqual([...r.selected], [1, 7]);
  assert.equal(clampToPages({ current: 0, anchor: 0, selected: new Set() }, 0).current, 0, 'an empty document');
});
