// Rotate, move and delete made on the bytes without pdf-lib, on the file
// layouts they meet (plain cross-reference table, object and
// cross-reference streams with predictors, a linearized file, a page tree
// with levels and an inherited rotation, and their own results), checked
// with qpdf, poppler and pikepdf; and the files they refuse, which the
// pdf-lib rewrite then handles.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tempDir, popplerSizes } from '../page/lib/fixtures.mjs';
import { textPages, pike, pdftotext, qpdfCheck, secretsInFile } from '../page/lib/pages-fixtures.mjs';
import { quickRotate, quickMove, quickDelete } from '../../web/orvel/pages/quick.js';

let tmp;
before(() => { tmp = tempDir(); });
after(() => tmp?.remove());

const read = (f) => new Uint8Array(readFileSync(f));
let seq = 0;
const save = (bytes) => { const f = tmp.path('out-' + (seq++) + '.pdf'); writeFileSync(f, bytes); return f; };
const bodies = (f) => pdftotext(f).split('\f').filter((p) => p.trim()).map((p) => Number(/Body (\d+)/.exec(p)[1]));
const rotations = (f) => popplerSizes(f).map((p) => p.rot);

// Five pages "Body k"/"SECRET-k" in each layout; "tree" has two levels,
// the second node turning its pages 3-5 by 90 for them.
function layouts() {
  const plain = textPages(tmp.path('plain.pdf'), 5, [['Last', 4]]);
  const streams = tmp.path('streams.pdf');
  execFileSync('qpdf', ['--object-streams=generate', plain, streams]);
  const linear = tmp.path('linear.pdf');
  execFileSync('qpdf', ['--linearize', plain, linear]);
  const tree = tmp.path('tree.pdf');
  execFileSync('/usr/bin/python3', ['-c', `
import sys, pikepdf
from pikepdf import Dictionary, Name, Array
pdf = pikepdf.open(sys.argv[1])
root = pdf.Root.Pages
kids = list(root.Kids)
a = pdf.make_indirect(Dictionary(Type=Name.Pages, Parent=root, Kids=Array(kids[:2]), Count=2))
b = pdf.make_indirect(Dictionary(Type=Name.Pages, Parent=root, Kids=Array(kids[2:]), Count=3, Rotate=90))
for k in kids[:2]: k.Parent = a
for k in kids[2:]: k.Parent = b
root.Kids = Array([a, b])
pdf.save(sys.argv[2], object_stream_mode=pikepdf.ObjectStreamMode.generate)
`, plain, tree]);
  return { plain, streams, linear, tree };
}

test('rotate, move and delete on every layout, and again on their own results', async () => {
  for (const [name, file] of Object.entries(layouts())) {
    const bytes = read(file);
    const turned = name === 'tree' ? [0, 0, 90, 90, 90] : [0, 0, 0, 0, 0];

    const rot = await quickRotate(bytes, [0, 4], 90, 5);
    assert.ok(rot, name + ': rotate taken');
    const fr = save(rot);
    assert.equal(qpdfCheck(fr), '', name);
    assert.deepEqual(rotations(fr), turned.map((r, i) => (i === 0 || i === 4 ? (r + 90) % 360 : r)), name);

    const moved = await quickMove(rot, 4, 0, 5);
    const fm = save(moved);
    assert.equal(qpdfCheck(fm), '', name);
    assert.deepEqual(bodies(fm), [5, 1, 2, 3, 4], name);
    assert.deepEqual(rotations(fm), [(turned[4] + 90) % 360, 90, 0, turned[2], turned[3]], name + ': rotation stays with its page');
    const back = await quickMove(moved, 0, 3, 5);
    assert.deepEqual(bodies(save(back)), [1, 2, 3, 5, 4], name + ': moved into the middle');

    const del = await quickDelete(moved, [1, 3], 5);
    const fd = save(del);
    assert.equal(qpdfCheck(fd), '', name);
    assert.deepEqual(bodies(fd), [5, 2, 4], name);
    assert.deepEqual(secretsInFile(fd), [2, 4, 5], name + ': deleted pages leave nothing');

    // Every result is one plain file: no earlier revision, no object or
    // cross-reference streams left from the source.
    for (const out of [rot, moved, del]) {
      const text = Buffer.from(out).toString('latin1');
      assert.equal(text.match(/startxref/g).length, 1, name);
      assert.doesNotMatch(text, /\/ObjStm|\/XRef\b|\/Linearized/, name);
    }
  }
});

test('a bookmark keeps its moved page; one to a deleted page points at nothing', async () => {
  const { plain } = layouts();
  const moved = save(await quickMove(read(plain), 4, 1, 5));
  const mark = (f) => pike(f, `
it = pdf.open_outline().root[0]
d = it.destination
print(json.dumps(None if d is None or d[0] is None else [p.objgen for p in pdf.pages].index(d[0].objgen)))`);
  assert.equal(mark(moved), 1);
  const gone = save(await quickDelete(read(moved), [1], 5));
  assert.equal(qpdfCheck(gone), '');
  assert.deepEqual(secretsInFile(gone), [1, 2, 3, 4]);
});

test('files a quick operation refuses: the pdf-lib rewrite takes them', async () => {
  const { plain } = layouts();
  const bytes = read(plain);
  const locked = tmp.path('locked.pdf');
  execFileSync('qpdf', ['--encrypt', 'u', 'o', '256', '--', plain, locked]);
  const numbered = tmp.path('numbered.pdf');
  execFileSync('/usr/bin/python3', ['-c', `
import sys, pikepdf
pdf = pikepdf.open(sys.argv[1])
pdf.Root.OrvelDeco = pikepdf.String('{"num":{"fmt":"{n}"}}')
pdf.save(sys.argv[2])`, plain, numbered]);
  const cut = bytes.slice(0, bytes.length - 40);
  const rows = [
    ['encrypted', read(locked), 5],
    ['page numbers to redraw', read(numbered), 5],
    ['page count other than shown', bytes, 4],
    ['no cross-reference to follow', cut, 5],
    ['not a PDF', new TextEncoder().encode('hello'), 5],
  ];
  for (const [why, b, n] of rows) {
    assert.equal(await quickRotate(b, [0], 90, n), null, why);
    assert.equal(await quickMove(b, 0, 1, n), null, why);
    assert.equal(await quickDelete(b, [0], n), null, why);
  }
  assert.equal(await quickDelete(bytes, [0, 1, 2, 3, 4], 5), null, 'never every page');
});

test('a long flat page list comes out as a balanced tree; a tree whose nodes pass on attributes stays as it is', async () => {
  const flat = textPages(tmp.path('flat.pdf'), 150, [['Last', 149]]);
  // The same pages under one node below the root that turns them all.
  const turned = tmp.path('turned.pdf');
  execFileSync('/usr/bin/python3', ['-c', `
import sys, pikepdf
from pikepdf import Dictionary, Name, Array
pdf = pikepdf.open(sys.argv[1])
root = pdf.Root.Pages
kids = list(root.Kids)
a = pdf.make_indirect(Dictionary(Type=Name.Pages, Parent=root, Kids=Array(kids), Count=len(kids), Rotate=90))
for k in kids: k.Parent = a
root.Kids = Array([a])
pdf.save(sys.argv[2])
`, flat, turned]);
  // The tree's shape: the largest number of kids under one node, its
  // depth, and whether every node's /Count and every /Parent agree.
  const shape = (f) => pike(f, `
def walk(node, parent, depth):
    assert node.get('/Parent') == parent if parent is not None else True
    kids = list(node.Kids)
    widest, deepest, count = len(kids), depth, 0
    for k in kids:
        if k.get('/Type') == '/Pages':
            w, d, c = walk(k, node, depth + 1)
            widest, deepest, count = max(widest, w), max(deepest, d), count + c
        else:
            assert k.Parent == node
            count += 1
    assert int(node.Count) == count
    return widest, deepest, count
print(json.dumps(walk(pdf.Root.Pages, None, 1)))`);
  const mark = (f) => pike(f, `
d = pdf.open_outline().root[0].destination
print(json.dumps([p.objgen for p in pdf.pages].index(d[0].objgen)))`);
  const bodiesOf = (f) => bodies(f);
  const every = Array.from({ length: 150 }, (_, i) => i);

  const rot = save(await quickRotate(read(flat), [0, 149], 90, 150));
  assert.equal(qpdfCheck(rot), '');
  const [widest, depth, count] = shape(rot);
  assert.ok(widest <= 32 && depth >= 2 && count === 150, `${widest} kids at most, depth ${depth}`);
  assert.deepEqual(rotations(rot).filter((r) => r).length, 2);
  assert.deepEqual([rotations(rot)[0], rotations(rot)[149]], [90, 90]);
  assert.deepEqual(bodiesOf(rot), every.map((i) => i + 1));

  // The rebuilt tree is read again by the next operations.
  const moved = save(await quickMove(read(rot), 149, 0, 150));
  assert.equal(qpdfCheck(moved), '');
  assert.deepEqual(bodiesOf(moved).slice(0, 3), [150, 1, 2]);
  assert.equal(mark(moved), 0, 'the bookmark follows its page');
  const del = save(await quickDelete(read(flat), every.slice(0, 100), 150));
  assert.equal(qpdfCheck(del), '');
  assert.deepEqual(bodiesOf(del), every.slice(100).map((i) => i + 1));
  assert.ok(shape(del)[0] <= 32);

  const kept = save(await quickRotate(read(turned), [0], 90, 150));
  assert.equal(qpdfCheck(kept), '');
  assert.deepEqual(shape(kept), [150, 2, 150], 'the node that turns its pages is kept');
  assert.deepEqual(rotations(kept).slice(0, 3), [180, 90, 90]);
});
