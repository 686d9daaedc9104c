// The source-keeping XML reader under the HWPX parts: what it accepts, what
// it refuses, and that writing back with replacements leaves every other byte.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  parseXml, emitElement, markDirty, startTagWith, child, elements, XmlError, escapeText, escapeAttr, ownText,
} from '../../rhwp/engine/shared/xml.js';

test('elements, attributes, text, CDATA and entities are read with their source offsets', () => {
  const src = '<?xml version="1.0"?>\n<!-- c --><a:r x="1 &amp; 2" y=\'&#x41;&#66;\'><b>t&lt;&unknown;</b><c/><![CDATA[<raw>]]></a:r>\n';
  const { root, prolog } = parseXml(src);
  assert.equal(prolog, '<?xml version="1.0"?>\n<!-- c -->');
  assert.equal(root.name, 'a:r');
  assert.equal(root.local, 'r');
  assert.deepEqual({ ...root.attrs }, { x: '1 & 2', y: 'AB' });
  const b = child(root, 'b');
  assert.equal(ownText(b), 't<&unknown;');
  assert.equal(src.slice(b.start, b.end), '<b>t&lt;&unknown;</b>');
  assert.equal(child(root, 'c').selfClosing, true);
  assert.equal(root.children[2].text, '<raw>');
  assert.equal(src.slice(root.end), '\n');
});

test('malformed or hostile input is refused with an offset', () => {
  const cases = [
    ['<a><b></a>', /mismatched end tag/],
    ['<a>', /unclosed element/],
    ['<a x=1/>', /unquoted attribute/],
    ['<a x="1" x="2"/>', /duplicate attribute/],
    ['<a/><b/>', /second root/],
    ['text<a/>', /text outside/],
    ['<a x="<"/>', /'<' in attribute/],
    ['<!-- never closed', /unterminated comment/],
    ['', /no root element/],
  ];
  for (const [src, re] of cases) {
    assert.throws(() => parseXml(src), (e) => e instanceof XmlError && re.test(e.message), src);
  }
  const deep = '<a>'.repeat(300) + '</a>'.repeat(300);
  assert.throws(() => parseXml(deep), /nested too deep/);
  assert.throws(() => parseXml(`<r>${'<x/>'.repeat(50)}</r>`, { maxNodes: 10 }), /too many nodes/);
});

test('with drop, what lies past a limit is left out with its content and the rest is still read', () => {
  const deep = '<a>'.repeat(300) + '<b/>' + '</a>'.repeat(300);
  const { root } = parseXml(`<r>${deep}<c/></r>`, { drop: true });
  let depth = 1;
  for (let e = root; elements(e).length; e = elements(e)[0]) depth++;
  assert.equal(depth, 256);
  assert.deepEqual(elements(root).map((e) => e.name), ['a', 'c']);
  const many = parseXml(`<r>${'<x/>'.repeat(50)}<y>t</y></r>`, { maxNodes: 10, drop: true }).root;
  assert.deepEqual(elements(many).map((e) => e.name), Array(9).fill('x'));
  // Dropped content is still scanned: it must close, and malformed markup around it is refused.
  assert.throws(() => parseXml('<r>' + '<a>'.repeat(300), { drop: true }), /unclosed element/);
  assert.throws(() => parseXml('<r>' + '<a>'.repeat(300) + '<b x=1/>', { drop: true }), /unquoted attribute/);
  assert.throws(() => parseXml('<r><a></b></r>', { drop: true }), /mismatched end tag/);
});

test('a DOCTYPE is skipped and its entities are never expanded', () => {
  const src = '<!DOCTYPE r [<!ENTITY e "BOOM">]><r>&e;</r>';
  const { root } = parseXml(src);
  assert.equal(ownText(root), '&e;');
});

test('writing back replaces only the marked elements and copies the rest byte for byte', () => {
  const src = '<?xml version="1.0"?><r  a="1">\n  <p id="1"><t>one</t></p>\n  <p id="2"><t>two</t></p>\n  <q><p id="3"/></q>\n</r>';
  const { root } = parseXml(src);
  const [p1, , q] = root.children.filter((c) => c.name !== '#text');
  const p3 = child(q, 'p');
  const replace = new Map([[p1, () => '<p id="1"><t>ONE</t></p>'], [p3, () => '<p id="3">x</p>']]);
  const dirty = new Set();
  markDirty(dirty, p1);
  markDirty(dirty, p3);
  const out = emitElement(src, root, replace, dirty);
  assert.equal(out, '<r  a="1">\n  <p id="1"><t>ONE</t></p>\n  <p id="2"><t>two</t></p>\n  <q><p id="3">x</p></q>\n</r>');
  assert.equal(emitElement(src, root, new Map(), new Set()), src.slice(root.start, root.end));
});

test('a start tag keeps its other attributes in place when some are set, added or removed', () => {
  const src = '<hp:p id="7" paraPrIDRef="3"  styleIDRef=\'0\' merged="0"/>';
  const { root } = parseXml(src);
  assert.equal(startTagWith(src, root, { paraPrIDRef: 12, merged: null, extra: 'a"b' }),
    '<hp:p id="7" paraPrIDRef="12"  styleIDRef=\'0\' extra="a&quot;b"/>');
  assert.equal(startTagWith(src, root, {}, true), '<hp:p id="7" paraPrIDRef="3"  styleIDRef=\'0\' merged="0">');
});

test('escaping drops characters XML cannot hold and protects markup', () => {
  assert.equal(escapeText('a<b>&c\u0001\u0008d'), 'a&lt;b&gt;&amp;cd');
  assert.equal(escapeAttr('"\t\n<&'), '&quot;&#9;&#10;&lt;&amp;');
});
