// Translating the page where its texts are shown: text nodes and the
// attributes below, when the page starts, after a language switch, and
// whenever the page changes. Document content and user input are left
// alone (trSkip). Each translated node remembers its English source and
// its output, so switching back restores the English, and a text the code
// writes later becomes the new source.
import { LANG } from './lang.js';
import { trValue } from './translate.js';

export const TR_ATTRS = ['title', 'placeholder', 'aria-label'];

// Containers of document content and user input carry the class "notr"
// (or data-notr, or the standard translate="no"), and so do bookmark
// entries (ol-item) and comment texts (cm-txt) wherever they are shown:
// everything inside them is left alone. Inside such a container, an element
// of the interface's own (the "Page n" label under a page, a handle's tip)
// carries "tr-ui" and is translated; the nearest mark decides.
const MARK = '.notr, [data-notr], [translate="no"], .ol-item, .cm-txt, .tr-ui';
const SKIP_TAGS = new Set(['SCRIPT', 'STYLE', 'NOSCRIPT', 'TEXTAREA', 'TEMPLATE']);

function marked(el) {
  const m = el.closest(MARK);
  return !!m && !m.classList.contains('tr-ui');
}

// Whether the text inside an element is left alone: marked content, text
// areas and editable text, scripts and styles.
export function trSkip(el) {
  if (!el || el.nodeType !== 1) return true;
  if (SKIP_TAGS.has(el.tagName) || el.isContentEditable) return true;
  return marked(el);
}

// Attributes follow the marks only: a text area's placeholder is the
// interface's, its text the user's.
const attrsSkipped = (el) => el.tagName === 'SCRIPT' || el.tagName === 'STYLE' || marked(el);

const textMemory = new WeakMap(); // text node → {src, out}
const attrMemory = new WeakMap(); // element → Map(attribute → {src, out})

function source(now, m) {
  return m && (now === m.out || now === m.src) ? m.src : now;
}

function trText(node) {
  const now = node.data;
  const m = textMemory.get(node);
  if (!m && LANG === 'en' && !/[\uac00-\ud7a3]/.test(now)) return;
  const src = source(now, m);
  const out = trValue(src, LANG);
  if (out === src && !m) return;
  textMemory.set(node, { src, out });
  if (now !== out) node.data = out;
}

function trAttr(el, name) {
  const now = el.getAttribute(name);
  if (now == null) return;
  let mine = attrMemory.get(el);
  const m = mine && mine.get(name);
  const src = source(now, m);
  const out = trValue(src, LANG);
  if (out === src && !m) return;
  if (!mine) { mine = new Map(); attrMemory.set(el, mine); }
  mine.set(name, { src, out });
  if (now !== out) el.setAttribute(name, out);
}

function trAttrs(el) {
  if (attrsSkipped(el)) return;
  for (const a of TR_ATTRS) if (el.hasAttribute(a)) trAttr(el, a);
}

const ATTR_SELECTOR = TR_ATTRS.map((a) => '[' + a + ']').join(',');

// Everything under root (root included) that is not left alone.
function trTree(root) {
  if (root.nodeType === 3) {
    if (root.parentElement && !trSkip(root.parentElement)) trText(root);
    return;
  }
  if (root.nodeType !== 1 && root.nodeType !== 11) return;
  if (root.nodeType === 1 && marked(root)) {
    // Only the interface's own elements inside marked content.
    for (const inner of root.querySelectorAll('.tr-ui')) if (!marked(inner)) trTree(inner);
    return;
  }
  if (root.nodeType === 1) trAttrs(root);
  for (const el of root.querySelectorAll(ATTR_SELECTOR)) trAttrs(el);
  const walk = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
    acceptNode(n) {
      if (n.nodeType === 3) return NodeFilter.FILTER_ACCEPT;
      if (!trSkip(n)) return NodeFilter.FILTER_SKIP;
      // A skipped element: its own interface parts, then nothing below it.
      if (marked(n)) for (const inner of n.querySelectorAll('.tr-ui')) if (!marked(inner)) trTree(inner);
      return NodeFilter.FILTER_REJECT;
    },
  });
  for (let n = walk.nextNode(); n; n = walk.nextNode()) trText(n);
}

let observer = null;

function onMutations(records) {
  for (const r of records) {
    if (r.type === 'childList') {
      for (const n of r.addedNodes) if (n.isConnected) trTree(n);
    } else if (r.type === 'characterData') {
      const n = r.target;
      if (n.isConnected && n.parentElement && !trSkip(n.parentElement)) trText(n);
    } else if (r.type === 'attributes') {
      const el = r.target;
      if (el.isConnected && !attrsSkipped(el)) trAttr(el, r.attributeName);
    }
  }
  // What was just written here is this observer's own.
  observer.takeRecords();
}

// Translates the whole page again (after a language switch).
export function trAll() {
  if (!document.body) return;
  trTree(document.body);
  if (observer) observer.takeRecords();
}

// Translates the page and keeps translating what is added or changed.
export function trStart() {
  document.documentElement.lang = LANG;
  if (observer) return;
  observer = new MutationObserver(onMutations);
  trTree(document.body);
  observer.observe(document.body, {
    childList: true, subtree: true, characterData: true,
    attributes: true, attributeFilter: TR_ATTRS,
  });
}
