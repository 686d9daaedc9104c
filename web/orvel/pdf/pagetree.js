// A balanced page tree for a file whose pages hang from one long list.
// Readers find a page by walking the tree and skipping whole nodes by their
// /Count; under a flat node of 2,000 kids they must read every page before
// the last one instead. pdf.js checks the last page on every open, so a
// flat 2,000-page file took ~220 ms of its ~260 ms open to that walk; with
// nodes of at most 32 kids it reads about fifty small objects. No DOM.
import { refsIn } from './rawpdf.js';
import { latin1 } from './pdfscan.js';

const FANOUT = 32;
// Attributes a page takes from the Pages nodes above it.
const INHERITABLE = ['Resources', 'MediaBox', 'CropBox', 'Rotate'];

// Whether a node of the current tree holds more kids than a balanced tree
// would: only such trees are rebuilt.
function flat(raw, order) {
  const parents = new Set(order.map((l) => l.up[0]));
  for (const p of parents) {
    const kids = raw.directText(raw.valueText(p, 'Kids'));
    if (kids != null && refsIn(kids).length > 2 * FANOUT) return true;
  }
  return false;
}

// raw: the RawPdf; order: the page leaves ({n, up}) in their new order,
// all from raw's page tree. genOf(n) → generation (0 for new numbers).
// → null when the tree is left as it is (small enough already, or nodes
// below the root carry attributes their pages inherit), else {nodes:
// number → new object text (the root's, edited, and the new nodes'),
// parentOf: page or new node number → the number of its new parent}. New
// nodes take numbers from raw.size on; the old nodes below the root are
// no longer reached.
export function balancedTree(raw, order, genOf) {
  if (order.length <= FANOUT || order.some((l) => !l.up.length)) return null;
  const root = order[0].up[order[0].up.length - 1];
  for (const leaf of order) {
    if (leaf.up[leaf.up.length - 1] !== root) return null;
    for (const n of leaf.up) {
      if (n !== root && INHERITABLE.some((k) => raw.valueText(n, k) !== undefined)) return null;
    }
  }
  if (!flat(raw, order)) return null;

  const parentOf = new Map();
  const made = [];
  let next = raw.size;
  let level = order.map((l) => ({ n: l.n, count: 1 }));
  while (level.length > FANOUT) {
    const up = [];
    for (let i = 0; i < level.length; i += FANOUT) {
      const kids = level.slice(i, i + FANOUT);
      const node = { n: next++, count: kids.reduce((s, k) => s + k.count, 0), kids };
      for (const k of kids) parentOf.set(k.n, node.n);
      up.push(node);
      made.push(node);
    }
    level = up;
  }
  for (const k of level) parentOf.set(k.n, root);

  const ref = (n) => n + ' ' + genOf(n) + ' R';
  const kidsText = (kids) => '[' + kids.map((k) => ref(k.n)).join(' ') + ']';
  const nodes = new Map();
  nodes.set(root, raw.edited(root, { Kids: kidsText(level), Count: String(order.length) }));
  for (const node of made) {
    nodes.set(node.n, latin1('<< /Type /Pages /Parent ' + ref(parentOf.get(node.n)) + ' /Kids ' + kidsText(node.kids) + ' /Count ' + node.count + ' >>'));
  }
  return { nodes, parentOf };
}
