// SVG pictures read without a DOM: the XML reader, numbers, transforms,
// path data and shapes, colours, dash lists and fitting text to a length.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parseSvg, MAX_DEPTH } from '../../web/orvel/svgpdf/xml.js';
import { textContent, elements } from '../../web/orvel/core/xml.js';
import { fmt, len, parseTransform, parsePath, shapeSegments, shapeOps, apply, fitBox } from '../../web/orvel/svgpdf/geometry.js';
import { parseColour, averageStops } from '../../web/orvel/svgpdf/colour.js';
import { dashList, paintRecord, inherit } from '../../web/orvel/svgpdf/paint.js';
import { fitLength, runText } from '../../web/orvel/svgpdf/text.js';

const close = (a, b, eps = 1e-6) => assert.ok(Math.abs(a - b) < eps, `${a} ≠ ${b}`);
const end = (segs) => { const s = segs[segs.length - 1]; return s.slice(-2); };

test('the XML reader keeps attributes, entities, CDATA and nested text in document order', () => {
  const root = parseSvg(`<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY x "y">]><!-- c -->
    <svg a="1 &amp; 2" b='&#x41;&#66;'><text>A <tspan>&lt;B&gt;</tspan><![CDATA[ <C> ]]>D</text><g/></svg>`);
  assert.equal(root.name, 'svg');
  assert.deepEqual({ ...root.attrs }, { a: '1 & 2', b: 'AB' });
  assert.deepEqual(elements(root).map((c) => c.name), ['text', 'g']);
  assert.equal(textContent(elements(root)[0]), 'A <B> <C> D');
  assert.throws(() => parseSvg('just text'));
});

test('the XML reader drops elements nested beyond its depth limit instead of recursing', () => {
  const deep = '<g>'.repeat(MAX_DEPTH + 50) + '<rect/>' + '</g>'.repeat(MAX_DEPTH + 50);
  const root = parseSvg('<svg>' + deep + '<circle/></svg>');
  let depth = 0;
  for (let e = root; elements(e).length; e = elements(e)[0]) depth++;
  assert.ok(depth <= MAX_DEPTH + 1);
  assert.equal(elements(root)[elements(root).length - 1].name, 'circle');
});

test('numbers for content streams have at most 3 decimals, no exponent and no negative zero', () => {
  for (const [v, s] of [[1, '1'], [-0.0001, '0'], [1.23456, '1.235'], [1e-7, '0'], [12345678.5, '12345678.5'], [-2.5, '-2.5'], [NaN, '0'], [0.1 + 0.2, '0.3']]) {
    assert.equal(fmt(v), s, String(v));
  }
});

test('lengths: pixels, absolute units, percentages of a base, and unreadable values', () => {
  for (const [v, px, base] of [['12', 12], ['12px', 12], ['12pt', 16], ['1in', 96], ['25.4mm', 96], ['2.54cm', 96], ['1pc', 16],
    ['50%', 397, 794], ['50%', 7], ['', 7], ['abc', 7], [' -3.5e1 ', -35], [undefined, 7]]) {
    close(len(v, 7, base), px);
  }
});

test('transform lists multiply left to right', () => {
  const cases = [
    ['translate(10)', [1, 0, 0, 1, 10, 0]],
    ['scale(2)', [2, 0, 0, 2, 0, 0]],
    ['translate(10,20) scale(2 3)', [2, 0, 0, 3, 10, 20]],
    ['rotate(90 10 10)', [0, 1, -1, 0, 20, 0]],
    ['matrix(1 2 3 4 5 6) bogus(1)', [1, 2, 3, 4, 5, 6]],
    ['skewX(45)', [1, 0, 1, 1, 0, 0]],
  ];
  for (const [t, m] of cases) parseTransform(t).forEach((v, k) => close(v, m[k]));
  // rotate about a centre keeps the centre in place
  const p = apply(parseTransform('rotate(33, 7, 9)'), 7, 9);
  close(p[0], 7); close(p[1], 9);
});

test('path data: relative repeats, reflections, quadratics and compact numbers', () => {
  const two = parsePath('M10 10 l 5 0 5 0');
  assert.deepEqual(two, [['M', 10, 10], ['L', 15, 10], ['L', 20, 10]]);
  const s = parsePath('M0 0 C 0 10 10 10 10 0 S 20 -10 20 0');
  assert.deepEqual(s[2].slice(1, 3), [10, -10]); // reflected control point
  const q = parsePath('M0 0 Q 3 3 6 0');
  assert.deepEqual(q[1].map((v) => (typeof v === 'number' ? Math.round(v * 1000) / 1000 : v)), ['C', 2, 2, 4, 2, 6, 0]);
  assert.deepEqual(parsePath('M1.5.5L2-3'), [['M', 1.5, 0.5], ['L', 2, -3]]);
  assert.deepEqual(parsePath('5 5 M1 1 z l1 1'), [['M', 1, 1], ['Z'], ['L', 2, 2]]);
});

test('arcs become one cubic per quarter turn and end exactly at their end point', () => {
  const half = parsePath('M0 0 A 10 10 0 0 1 20 0');
  assert.equal(half.length - 1, 2);
  assert.deepEqual(end(half), [20, 0]);
  // the midpoint of a half circle above the chord (sweep 1, y down) is at (10, -10)
  close(half[1][5], 10); close(half[1][6], -10);
  const big = parsePath('M0 0 A 5 5 0 1 0 0 10'); // radii too small: scaled up
  assert.deepEqual(end(big).map(Math.round), [0, 10]);
  assert.equal(parsePath('M3 3 A 5 5 0 0 1 3 3').length, 1); // same point: nothing
  assert.deepEqual(parsePath('M0 0 A 0 5 0 0 1 9 9')[1], ['C', 0, 0, 9, 9, 9, 9]); // zero radius: straight
});

test('rounded rectangles: rx alone gives circular corners, limited to half the side', () => {
  const corners = (segs) => segs.filter((s) => s[0] === 'C');
  const r5 = shapeSegments('rect', { x: '0', y: '0', width: '100', height: '50', rx: '5' });
  assert.equal(corners(r5).length, 4);
  assert.deepEqual(r5[0], ['M', 5, 0]);
  assert.deepEqual(corners(r5)[0].slice(-2), [100, 5]);
  const big = shapeSegments('rect', { width: '20', height: '100', rx: '50' });
  assert.deepEqual(big[0], ['M', 10, 0]); // rx limited to w/2; ry takes the rx as written, then h/2
  assert.deepEqual(corners(big)[0].slice(-2), [20, 50]);
  assert.deepEqual(shapeOps(shapeSegments('rect', { x: '1', y: '2', width: '3', height: '4' })), ['1 2 3 4 re']);
  assert.equal(shapeSegments('rect', { width: '0', height: '4' }), null);
  // through a matrix a rectangle becomes a closed four-point path
  assert.deepEqual(shapeOps({ rect: [0, 0, 1, 1] }, [2, 0, 0, 2, 0, 0]), ['0 0 m', '2 0 l', '2 2 l', '0 2 l', 'h']);
});

test('circles, ellipses, polylines and polygons', () => {
  const c = shapeSegments('circle', { cx: '10', cy: '10', r: '5' });
  assert.deepEqual(c[0], ['M', 5, 10]);
  assert.deepEqual(c[c.length - 1], ['Z']);
  assert.equal(c.filter((s) => s[0] === 'C').length, 4);
  assert.deepEqual(shapeSegments('polygon', { points: '0,0 10,0 10 10' }), [['M', 0, 0], ['L', 10, 0], ['L', 10, 10], ['Z']]);
  assert.equal(shapeSegments('polyline', { points: '1' }), null);
});

test('preserveAspectRatio: meet, slice, none and alignment', () => {
  assert.deepEqual(fitBox(undefined, 100, 50, 100, 100), { sx: 1, sy: 1, dx: 0, dy: 25, slice: false });
  assert.deepEqual(fitBox('xMaxYMax slice', 100, 50, 100, 100), { sx: 2, sy: 2, dx: -100, dy: 0, slice: true });
  assert.deepEqual(fitBox('none', 100, 50, 100, 100), { sx: 1, sy: 2, dx: 0, dy: 0, slice: false });
});

test('colours: hex, functional forms with alpha, the full CSS name set, and unreadable values', () => {
  const rows = [
    ['#f00', [1, 0, 0], 1], ['#00ff0080', [0, 1, 0], 128 / 255], ['#0000FFAB12', [0, 0, 1], 1],
    ['rgb(255, 0, 0)', [1, 0, 0], 1], ['rgba(0,0,0,0.25)', [0, 0, 0], 0.25], ['rgb(100% 50% 0% / 50%)', [1, 0.5, 0], 0.5],
    ['green', [0, 128 / 255, 0], 1], ['LightGoldenrodYellow', [250 / 255, 250 / 255, 210 / 255], 1],
    ['rebeccapurple', [0x66 / 255, 0x33 / 255, 0x99 / 255], 1], ['hsl(120, 100%, 25%)', [0, 0.5, 0], 1],
  ];
  for (const [v, rgb, a] of rows) {
    const c = parseColour(v);
    assert.ok(c, v);
    c.rgb.forEach((x, k) => close(x, rgb[k], 1e-3));
    close(c.a, a, 1e-3);
  }
  for (const v of ['none', 'transparent']) assert.equal(parseColour(v), null);
  for (const v of ['frobnicate', '#zzz', 'rgb(1,2)', 'currentColor', 'url(x)', '']) assert.equal(parseColour(v), undefined, v);
  assert.deepEqual(averageStops([{ colour: 'red' }, { colour: 'blue' }]), { rgb: [0.5, 0, 0.5], a: 1 });
  assert.equal(averageStops([]), null);
});

test('paint records: translucent fills keep their alpha; unknown colours paint nothing and are reported', () => {
  const skipped = new Set();
  const ids = new Map();
  const p = paintRecord(inherit({}, { fill: 'rgba(255,255,0,0.4)', 'fill-opacity': '0.5', stroke: 'chartreuse' }), 0.5, ids, skipped);
  assert.deepEqual(p.fill, [1, 1, 0]);
  close(p.fillAlpha, 0.1);
  close(p.strokeAlpha, 0.5);
  const bad = paintRecord(inherit({}, { fill: 'frobnicate' }), 1, ids, skipped);
  assert.equal(bad.fill, null);
  assert.deepEqual([...skipped], ['colour (frobnicate)']);
  // "inherit" counts as absent: the parent's value stays
  const child = inherit(inherit({}, { fill: 'red' }), { fill: 'inherit' });
  assert.equal(child.fill, 'red');
});

test('dash lists: none, negatives dropped, all-zero dropped, odd lists repeated', () => {
  for (const [v, d] of [[undefined, []], ['none', []], ['0 0', []], ['0,0,0', []], ['5 -1 3', [5, 3]], ['4', [4, 4]], ['1 2 3', [1, 2, 3, 1, 2, 3]], ['2, 1', [2, 1]]]) {
    assert.deepEqual(dashList(v), d, String(v));
  }
});

test('fitting a text length: spacing, or a horizontal scale when spacing would squeeze too hard', () => {
  assert.deepEqual(fitLength(100, 80, 5, 10, 'spacing'), { scale: 100, spacing: 5 });
  assert.deepEqual(fitLength(100, 200, 5, 10, 'spacing'), { scale: 50, spacing: 0 });
  assert.deepEqual(fitLength(100, 80, 5, 10, 'spacingAndGlyphs'), { scale: 125, spacing: 0 });
  assert.deepEqual(fitLength(100, 100.005, 5, 10, 'spacing'), { scale: 100, spacing: 0 });
  assert.deepEqual(fitLength(100, 80, 1, 10, 'spacing'), { scale: 100, spacing: 0 });
  assert.equal(runText(parseSvg('<text>  a \n\t <tspan>b</tspan>  </text>')), 'a b');
  assert.equal(runText(parseSvg('<text> </text>')), '');
});
