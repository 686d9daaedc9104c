// Page operations without parsing the whole file: each writes a new file
// of the objects the pages reach, every object copied as the bytes it
// already is, except the page dictionaries and page-tree nodes it changes
// (rotation, kids and counts), whose entries are edited as text. Objects
// packed in object streams come out on their own, so the result has a
// plain cross-reference table. Measured on a 2,000-page text file on a
// loaded 2-core machine: pdf-lib's load, edit and save take 0.4–0.8 s,
// these 40–120 ms.
//
// Each function resolves to the new bytes, or null when it cannot tell the
// file is one it handles (encrypted, page numbers or headers/footers to
// redraw, a page tree it does not follow, a page count other than the one
// shown, anything unreadable): the caller then rewrites with pdf-lib.
// No DOM.
import { PDFRef, PDFName } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { openRaw, refsIn } from '../pdf/rawpdf.js';
import { latin1, scanObject } from '../pdf/pdfscan.js';
import { XrefWriter } from '../pdf/xref-write.js';
import { normRotation } from '../pdf/geometry.js';
import { decoRecordOf, DECO_KEY } from '../pdf/deco-record.js';
import { balancedTree } from '../pdf/pagetree.js';

const N = (k) => PDFName.of(k);
const NL = latin1('\n');

// The last files read, newest first: a RawPdf only memoizes what it read,
// so an operation after an undo finds the file it returns to already read.
// Two of them: the shown document and the one before it.
const recent = [];
async function rawOf(bytes) {
  const hit = recent.find((r) => r.bytes === bytes);
  const raw = hit ? hit.raw : await openRaw(bytes);
  if (!hit) {
    recent.unshift({ bytes, raw });
    recent.length = Math.min(recent.length, 2);
  }
  return raw;
}

// The file as a RawPdf, or null when it is not one a quick operation may
// touch. pages: the page count shown, which the page tree must agree with.
async function reader(bytes, pages) {
  const raw = await rawOf(bytes);
  if (raw.trailer.get(N('Encrypt'))) return null;
  const deco = raw.valueText(raw.rootNumber(), DECO_KEY);
  const meta = deco === undefined ? {} : decoRecordOf(raw.resolve(raw.get(raw.rootNumber()).get(N(DECO_KEY))));
  if (meta.num || meta.hf) return null;
  const leaves = raw.leaves();
  if (pages != null && leaves.length !== pages) return null;
  return { raw, leaves };
}

async function attempt(fn) {
  try {
    return await fn();
  } catch {
    return null;
  }
}

const genOf = (raw, n) => { const e = raw.entry(n); return e && e.type === 1 ? e.gen : 0; };

// The trailer entries every written section repeats.
function trailerCore(raw) {
  const t = {};
  for (const k of ['Root', 'Info', 'ID']) {
    const v = raw.trailer.get(N(k));
    if (v !== undefined) t[k] = v;
  }
  return t;
}

// A new file of what the trailer reaches, page objects outside the page
// tree left out (a bookmark or link to a removed page then points at
// nothing). changed: object number → new text, written instead of the
// file's own; renamed: those of them whose references changed; kept: the
// numbers of the pages left (default: the page tree's). A renamed number
// may be new to the file (a page-tree node made for it).
function copyReached(raw, changed, renamed = new Set(), kept = null) {
  const live = new Set(kept || raw.leaves().map((l) => l.n));
  const seen = new Set();
  const stack = [];
  const visit = (n) => {
    if (seen.has(n)) return;
    // A rewritten object refers to what its new text names.
    if (renamed.has(n)) {
      seen.add(n);
      stack.push(scanObject(changed.get(n), 0, changed.get(n).length));
      return;
    }
    const sc = raw.scan(n);
    if (!sc) return;
    if (sc.keys && !live.has(n) && (raw.valueText(sc, 'Type') || '').trim() === '/Page') return;
    seen.add(n);
    stack.push(sc);
  };
  for (const k of ['Root', 'Info']) {
    const v = raw.trailer.get(N(k));
    if (v instanceof PDFRef) visit(v.objectNumber);
  }
  while (stack.length) for (const r of stack.pop().refs) visit(r);

  const w = XrefWriter.file(raw.bytes);
  for (const n of [...seen].sort((x, y) => x - y)) {
    if (changed.has(n)) { w.object(n, genOf(raw, n), changed.get(n)); continue; }
    w.starts(n, genOf(raw, n));
    for (const piece of raw.pieceOf(n)) w.bytes(piece);
    w.bytes(NL);
  }
  const core = trailerCore(raw);
  if (core.Info && !seen.has(core.Info.objectNumber)) delete core.Info;
  return w.end({ trailer: core });
}

// The page tree as editable lists: node number → {kids: [n…], count}.
function treeEdits(raw) {
  const nodes = new Map();
  const node = (n) => {
    let e = nodes.get(n);
    if (!e) {
      const count = raw.intValue(n, 'Count');
      if (!Number.isInteger(count) || /R\s*$/.test(raw.valueText(n, 'Count'))) throw new Error('indirect /Count');
      const kt = raw.valueText(n, 'Kids');
      if (!kt || !kt.trim().startsWith('[')) throw new Error('indirect /Kids');
      e = { kids: refsIn(kt), count };
      nodes.set(n, e);
    }
    return e;
  };
  return {
    node,
    unlink(leaf) {
      const parent = leaf.up[0];
      if (parent == null) throw new Error('page without a parent');
      const p = node(parent);
      const at = p.kids.indexOf(leaf.n);
      if (at < 0 || p.kids.indexOf(leaf.n, at + 1) >= 0) throw new Error('page not once among its parent\'s kids');
      p.kids.splice(at, 1);
      for (const u of leaf.up) node(u).count--;
    },
    link(leaf, anchor, after) {
      const parent = anchor.up[0];
      const p = node(parent);
      const at = p.kids.indexOf(anchor.n);
      if (at < 0) throw new Error('anchor page not among its parent\'s kids');
      p.kids.splice(after ? at + 1 : at, 0, leaf.n);
      for (const u of anchor.up) node(u).count++;
      return parent;
    },
    // node number → its new text
    texts(into = new Map()) {
      for (const [n, e] of nodes) {
        into.set(n, raw.edited(n, { Kids: '[' + e.kids.map((k) => k + ' ' + genOf(raw, k) + ' R').join(' ') + ']', Count: String(e.count) }));
      }
      return into;
    },
  };
}

// Page entries to edit (number → {key: text}) as new object texts.
function editedPages(raw, edits, into = new Map()) {
  for (const [n, e] of edits) into.set(n, raw.edited(n, e));
  return into;
}

// The new file with the pages in `order` under a balanced page tree and
// their entries edited as `edits` says; null when the tree is kept as it
// is (see balancedTree).
function balanced(raw, order, edits = new Map()) {
  const tree = balancedTree(raw, order, (n) => genOf(raw, n));
  if (!tree) return null;
  const changed = new Map(tree.nodes);
  const renamed = new Set(tree.nodes.keys());
  const all = new Map(edits);
  for (const leaf of order) {
    const parent = tree.parentOf.get(leaf.n);
    if (parent === leaf.up[0]) continue;
    all.set(leaf.n, { ...all.get(leaf.n), Parent: parent + ' ' + genOf(raw, parent) + ' R' });
    renamed.add(leaf.n);
  }
  editedPages(raw, all, changed);
  return copyReached(raw, changed, renamed, order.map((l) => l.n));
}

// pages: indices to turn; turn: 90 or 270; count: pages shown.
export function quickRotate(bytes, pages, turn, count) {
  return attempt(async () => {
    const r = await reader(bytes, count);
    if (!r) return null;
    const edits = new Map();
    for (const i of pages) {
      const leaf = r.leaves[i];
      if (!leaf) return null;
      const now = Number(r.raw.inherited(leaf, 'Rotate'));
      edits.set(leaf.n, { Rotate: String((normRotation(now) + turn) % 360) });
    }
    return balanced(r.raw, r.leaves, edits) || copyReached(r.raw, editedPages(r.raw, edits));
  });
}

// Page `from` taken out and put back at index `to` of the remaining list,
// as the same page object.
export function quickMove(bytes, from, to, count) {
  return attempt(async () => {
    const r = await reader(bytes, count);
    if (!r) return null;
    const { leaves, raw } = r;
    const page = leaves[from];
    if (!page || to < 0 || to >= leaves.length || from === to) return null;
    const rest = leaves.filter((_, i) => i !== from);
    const done = balanced(raw, [...rest.slice(0, to), page, ...rest.slice(to)]);
    if (done) return done;
    const tree = treeEdits(raw);
    tree.unlink(page);
    const parent = tree.link(page, to === 0 ? rest[0] : rest[to - 1], to !== 0);
    const changed = tree.texts();
    if (parent !== page.up[0]) changed.set(page.n, raw.edited(page.n, { Parent: parent + ' ' + genOf(raw, parent) + ' R' }));
    return copyReached(raw, changed, new Set(changed.keys()));
  });
}

// A new file without the pages at `pages` (indices) and what only they reach.
export function quickDelete(bytes, pages, count) {
  return attempt(async () => {
    const r = await reader(bytes, count);
    if (!r) return null;
    const gone = new Set(pages);
    if (!gone.size || gone.size >= r.leaves.length) return null;
    for (const i of gone) if (!r.leaves[i]) return null;
    const done = balanced(r.raw, r.leaves.filter((_, i) => !gone.has(i)));
    if (done) return done;
    const tree = treeEdits(r.raw);
    for (const i of gone) tree.unlink(r.leaves[i]);
    const changed = tree.texts();
    // The page tree as it now is decides which pages are live.
    const kept = r.leaves.filter((_, i) => !gone.has(i)).map((l) => l.n);
    return copyReached(r.raw, changed, new Set(changed.keys()), kept);
  });
}
