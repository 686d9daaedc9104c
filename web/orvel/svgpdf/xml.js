// A small, bounded XML reader for SVG page pictures, usable without a DOM.
// It yields plain element records {tag, attrs, children, text}: `children`
// holds element records only, `text` the element's own character data in
// order (with the text of child elements between, see textContent).
//
// Not a validating parser: doctype and processing instructions are skipped,
// entity references other than the five predefined and numeric ones are
// kept as written. Limits keep hostile input cheap: at most MAX_NODES
// elements and MAX_DEPTH levels (deeper elements are dropped).

export const MAX_NODES = 500000;
export const MAX_DEPTH = 256;

export class XmlError extends Error {}

const NAMED = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: '\u00a0' };

export function decodeEntities(s) {
  if (s.indexOf('&') < 0) return s;
  return s.replace(/&(#x[0-9a-fA-F]{1,6}|#[0-9]{1,7}|[a-zA-Z]{2,8});/g, (m, e) => {
    if (e[0] === '#') {
      const cp = e[1] === 'x' || e[1] === 'X' ? parseInt(e.slice(2), 16) : parseInt(e.slice(1), 10);
      return cp > 0 && cp <= 0x10ffff ? String.fromCodePoint(cp) : m;
    }
    return Object.prototype.hasOwnProperty.call(NAMED, e) ? NAMED[e] : m;
  });
}

const ATTR = /([^\s=/>]+)\s*(?:=\s*("[^"]*"|'[^']*'|[^\s>]+))?/g;

function readAttrs(src) {
  const attrs = Object.create(null);
  ATTR.lastIndex = 0;
  let m;
  while ((m = ATTR.exec(src))) {
    let v = m[2] == null ? '' : m[2];
    if (v[0] === '"' || v[0] === "'") v = v.slice(1, -1);
    attrs[m[1]] = decodeEntities(v);
  }
  return attrs;
}

function el(tag, attrs) {
  // `items` keeps text and child elements in document order for textContent.
  return { tag, attrs, children: [], items: [] };
}

// Parses the text into its root element record. Throws XmlError when there
// is no element at all.
export function parseXml(text) {
  const s = String(text || '');
  const top = el('#document', Object.create(null));
  const stack = [top];
  let nodes = 0;
  let dropDepth = 0; // elements open beyond the limits, not recorded
  let i = 0;
  const n = s.length;
  const addText = (t) => {
    if (!t || dropDepth) return;
    stack[stack.length - 1].items.push(decodeEntities(t));
  };
  while (i < n) {
    const lt = s.indexOf('<', i);
    if (lt < 0) { addText(s.slice(i)); break; }
    if (lt > i) addText(s.slice(i, lt));
    if (s.startsWith('<!--', lt)) {
      const e = s.indexOf('-->', lt + 4);
      i = e < 0 ? n : e + 3;
    } else if (s.startsWith('<![CDATA[', lt)) {
      const e = s.indexOf(']]>', lt + 9);
      const body = s.slice(lt + 9, e < 0 ? n : e);
      if (!dropDepth) stack[stack.length - 1].items.push(body);
      i = e < 0 ? n : e + 3;
    } else if (s[lt + 1] === '?' || s[lt + 1] === '!') {
      // Declarations; a doctype's internal subset may hold '>' inside [...].
      let e = s.indexOf('>', lt);
      const br = s.indexOf('[', lt);
      if (s[lt + 1] === '!' && br >= 0 && e >= 0 && br < e) {
        const close = s.indexOf(']', br);
        e = close < 0 ? -1 : s.indexOf('>', close);
      }
      i = e < 0 ? n : e + 1;
    } else if (s[lt + 1] === '/') {
      const e = s.indexOf('>', lt);
      i = e < 0 ? n : e + 1;
      if (dropDepth) { dropDepth--; continue; }
      const name = s.slice(lt + 2, e < 0 ? n : e).trim();
      // Close up to the matching element; a stray end tag closes nothing.
      for (let k = stack.length - 1; k > 0; k--) {
        if (stack[k].tag === name) { stack.length = k; break; }
      }
    } else {
      // Find the tag's end outside quoted attribute values.
      let j = lt + 1;
      let q = '';
      while (j < n) {
        const c = s[j];
        if (q) { if (c === q) q = ''; } else if (c === '"' || c === "'") q = c; else if (c === '>') break;
        j++;
      }
      const inner = s.slice(lt + 1, j);
      i = j + 1;
      const selfClose = inner.endsWith('/');
      const body = selfClose ? inner.slice(0, -1) : inner;
      const sp = body.search(/[\s]/);
      const tag = sp < 0 ? body : body.slice(0, sp);
      if (!tag) continue;
      if (dropDepth || stack.length > MAX_DEPTH || nodes >= MAX_NODES) {
        if (!selfClose) dropDepth++;
        continue;
      }
      nodes++;
      const node = el(tag, readAttrs(sp < 0 ? '' : body.slice(sp)));
      const parent = stack[stack.length - 1];
      parent.children.push(node);
      parent.items.push(node);
      if (!selfClose) stack.push(node);
    }
  }
  const root = top.children[0];
  if (!root) throw new XmlError('no element');
  return root;
}

// Local name without a namespace prefix ("svg:rect" → "rect").
export function localName(tag) {
  const c = tag.indexOf(':');
  return c < 0 ? tag : tag.slice(c + 1);
}

// The element's whole text, its descendants' text included, in order.
export function textContent(node) {
  let out = '';
  const visit = (e, depth) => {
    if (depth > MAX_DEPTH) return;
    for (const it of e.items) {
      if (typeof it === 'string') out += it;
      else visit(it, depth + 1);
    }
  };
  visit(node, 0);
  return out;
}
