// A small, bounded XML reader that keeps the source: every element records
// where it starts and ends in the text, so a writer can put back untouched
// elements byte for byte and regenerate only what changed. DOM-free, and the
// one XML reader of the editor and of the page (which reaches this copy
// through web/orvel/core/xml.js): it lives in the engine because the engine
// is run from rhwp/ by Node and from web/rhwp/ by the page, and can import
// only what is copied along with it.
//
// Supported: elements, attributes, text, CDATA, comments, processing
// instructions, a DOCTYPE without an internal subset expansion (entities
// other than the five predefined ones and character references are kept
// literally). No namespace resolution: callers match on local names, which is
// how the package's parts are used in practice (their prefixes vary by
// producer).

/**
 * Limits for one part. Prose takes about 8 nodes a paragraph (135 for the 18
 * of a corpus article), tables a few dozen a cell, so real documents stay far
 * below; the node bound also caps memory (a few hundred bytes per node).
 * Past a limit the reader throws, or with `drop: true` leaves out the
 * element (or text) beyond it together with its content and reads on: a
 * picture nested too deep loses that part only. Dropped content is scanned
 * (its tags must close) but its end tags are matched by count, not name.
 */
export const XML_LIMITS = Object.freeze({ maxNodes: 2_000_000, maxDepth: 256 });

export class XmlError extends Error {
  constructor(message, offset) {
    super(`${message} at offset ${offset}`);
    this.name = 'XmlError';
    this.offset = offset;
  }
}

/**
 * @typedef {object} XmlElement
 * @property {string} name        qualified name as written ('hp:p')
 * @property {string} local       local name ('p')
 * @property {Record<string,string>} attrs  decoded attribute values by qualified name
 * @property {Array<XmlElement|XmlText>} children
 * @property {XmlElement|null} parent
 * @property {number} start       offset of '<'
 * @property {number} openEnd     offset just after the start tag's '>'
 * @property {number} end         offset just after the element (after '/>' or the end tag)
 * @property {boolean} selfClosing
 *
 * @typedef {object} XmlText
 * @property {'#text'} name
 * @property {string} text        decoded
 * @property {number} start
 * @property {number} end
 * @property {boolean} [cdata]
 */

const ENTITIES = { lt: '<', gt: '>', amp: '&', quot: '"', apos: "'" };

/** Decodes the predefined entities and character references; anything else stays as written. */
export function decodeEntities(s) {
  if (s.indexOf('&') < 0) return s;
  return s.replace(/&(#x[0-9a-fA-F]{1,6}|#[0-9]{1,7}|[a-zA-Z]{2,4});/g, (m, body) => {
    if (body[0] === '#') {
      const cp = body[1] === 'x' || body[1] === 'X' ? parseInt(body.slice(2), 16) : parseInt(body.slice(1), 10);
      return cp > 0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF) ? String.fromCodePoint(cp) : m;
    }
    return Object.prototype.hasOwnProperty.call(ENTITIES, body) ? ENTITIES[body] : m;
  });
}

// XML 1.0 excludes most C0 controls even as references; a writer drops them
// rather than produce a part no reader accepts.
const INVALID_XML_CHARS = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/g;

/** Escapes text content. */
export function escapeText(s) {
  return String(s).replace(INVALID_XML_CHARS, '').replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

/** Escapes an attribute value for double quotes. */
export function escapeAttr(s) {
  return String(s).replace(INVALID_XML_CHARS, '').replace(/&/g, '&amp;').replace(/</g, '&lt;')
    .replace(/"/g, '&quot;').replace(/\t/g, '&#9;').replace(/\n/g, '&#10;').replace(/\r/g, '&#13;');
}

// Character classes by code unit, for the scanner's inner loops.
function isSpace(c) {
  return c === 0x20 || c === 0x0A || c === 0x09 || c === 0x0D;
}
function isNameEnd(c) {
  return c === 0x20 || c === 0x0A || c === 0x09 || c === 0x0D || c === 0x2F || c === 0x3E || c === 0x3D;
}

function localOf(name) {
  const i = name.indexOf(':');
  return i < 0 ? name : name.slice(i + 1);
}

/**
 * Parses a whole part.
 * @param {string} src
 * @param {{maxNodes?:number, maxDepth?:number, drop?:boolean}} [limits]
 * @returns {{root: XmlElement, prolog: string}} prolog is everything before the root element
 */
export function parseXml(src, limits = {}) {
  const maxNodes = limits.maxNodes ?? XML_LIMITS.maxNodes;
  const maxDepth = limits.maxDepth ?? XML_LIMITS.maxDepth;
  const drop = !!limits.drop;
  const len = src.length;
  let pos = 0;
  let nodes = 0;
  let root = null;
  let prologEnd = 0;
  const stack = [];
  let skipped = 0; // open elements being dropped (drop: true)

  const addText = (start, end, text, cdata) => {
    if (skipped) return;
    const parent = stack[stack.length - 1];
    if (!parent) {
      if (/\S/.test(text)) throw new XmlError('text outside the root element', start);
      return;
    }
    if (nodes >= maxNodes) {
      if (drop) return;
      throw new XmlError('too many nodes', start);
    }
    nodes++;
    const node = { name: '#text', text, start, end };
    if (cdata) node.cdata = true;
    parent.children.push(node);
  };

  while (pos < len) {
    const lt = src.indexOf('<', pos);
    if (lt < 0) {
      addText(pos, len, decodeEntities(src.slice(pos)), false);
      break;
    }
    if (lt > pos) addText(pos, lt, decodeEntities(src.slice(pos, lt)), false);
    const c = src.charCodeAt(lt + 1);
    if (c === 0x21 /* ! */) {
      if (src.startsWith('<!--', lt)) {
        const e = src.indexOf('-->', lt + 4);
        if (e < 0) throw new XmlError('unterminated comment', lt);
        pos = e + 3;
      } else if (src.startsWith('<![CDATA[', lt)) {
        const e = src.indexOf(']]>', lt + 9);
        if (e < 0) throw new XmlError('unterminated CDATA section', lt);
        addText(lt, e + 3, src.slice(lt + 9, e), true);
        pos = e + 3;
      } else if (src.startsWith('<!DOCTYPE', lt)) {
        if (root) throw new XmlError('DOCTYPE inside the document', lt);
        const bracket = src.indexOf('[', lt);
        const gt = src.indexOf('>', lt);
        if (gt < 0) throw new XmlError('unterminated DOCTYPE', lt);
        if (bracket >= 0 && bracket < gt) {
          const e = src.indexOf(']>', bracket);
          if (e < 0) throw new XmlError('unterminated DOCTYPE', lt);
          pos = e + 2;
        } else pos = gt + 1;
      } else throw new XmlError('unexpected markup', lt);
      if (!root) prologEnd = pos;
      continue;
    }
    if (c === 0x3F /* ? */) {
      const e = src.indexOf('?>', lt + 2);
      if (e < 0) throw new XmlError('unterminated processing instruction', lt);
      pos = e + 2;
      if (!root) prologEnd = pos;
      continue;
    }
    if (c === 0x2F /* / */) {
      const gt = src.indexOf('>', lt + 2);
      if (gt < 0) throw new XmlError('unterminated end tag', lt);
      pos = gt + 1;
      if (skipped) { skipped--; continue; }
      const name = src.slice(lt + 2, gt).trim();
      const open = stack.pop();
      if (!open || open.name !== name) throw new XmlError(`mismatched end tag </${name}>`, lt);
      open.end = gt + 1;
      continue;
    }
    // start tag
    let p = lt + 1;
    while (p < len && !isNameEnd(src.charCodeAt(p))) p++;
    const name = src.slice(lt + 1, p);
    if (!name) throw new XmlError('empty element name', lt);
    const attrs = Object.create(null);
    let selfClosing = false;
    for (;;) {
      while (p < len && isSpace(src.charCodeAt(p))) p++;
      if (p >= len) throw new XmlError('unterminated start tag', lt);
      if (src[p] === '>') { p++; break; }
      if (src[p] === '/' && src[p + 1] === '>') { selfClosing = true; p += 2; break; }
      const ns = p;
      while (p < len && !isNameEnd(src.charCodeAt(p))) p++;
      const an = src.slice(ns, p);
      while (p < len && isSpace(src.charCodeAt(p))) p++;
      if (!an || src[p] !== '=') throw new XmlError('malformed attribute', ns);
      p++;
      while (p < len && isSpace(src.charCodeAt(p))) p++;
      const q = src[p];
      if (q !== '"' && q !== "'") throw new XmlError('unquoted attribute value', p);
      const ve = src.indexOf(q, p + 1);
      if (ve < 0) throw new XmlError('unterminated attribute value', p);
      const raw = src.slice(p + 1, ve);
      if (raw.indexOf('<') >= 0) throw new XmlError("'<' in attribute value", p);
      if (an in attrs) throw new XmlError(`duplicate attribute ${an}`, ns);
      attrs[an] = decodeEntities(raw);
      p = ve + 1;
    }
    pos = p;
    const parent = stack[stack.length - 1] || null;
    if (!parent && root) throw new XmlError('second root element', lt);
    const deep = !selfClosing && stack.length >= maxDepth;
    if (skipped || (drop && (nodes >= maxNodes || deep))) {
      if (!selfClosing) skipped++;
      continue;
    }
    if (++nodes > maxNodes) throw new XmlError('too many nodes', lt);
    if (deep) throw new XmlError('elements nested too deep', lt);
    const el = {
      name, local: localOf(name), attrs, children: [], parent,
      start: lt, openEnd: p, end: selfClosing ? p : -1, selfClosing,
    };
    if (parent) parent.children.push(el);
    else { root = el; prologEnd = lt; }
    if (!selfClosing) stack.push(el);
  }
  if (stack.length) throw new XmlError(`unclosed element <${stack[stack.length - 1].name}>`, len);
  if (!root) throw new XmlError('no root element', 0);
  return { root, prolog: src.slice(0, prologEnd) };
}

/** Element children only. */
export function elements(el) {
  return el.children.filter((c) => c.name !== '#text');
}

/** First element child with this local name, or null. */
export function child(el, local) {
  for (const c of el.children) if (c.local === local) return c;
  return null;
}

/** Element children with this local name. */
export function childrenNamed(el, local) {
  return el.children.filter((c) => c.local === local);
}

/** The whole decoded text of the element, its descendants' included, in document order. */
export function textContent(el) {
  let s = '';
  const stack = [[el.children, 0]];
  while (stack.length) {
    const top = stack[stack.length - 1];
    if (top[1] >= top[0].length) { stack.pop(); continue; }
    const c = top[0][top[1]++];
    if (c.name === '#text') s += c.text;
    else stack.push([c.children, 0]);
  }
  return s;
}

/** Concatenated decoded text of the direct text children. */
export function ownText(el) {
  let s = '';
  for (const c of el.children) if (c.name === '#text') s += c.text;
  return s;
}

/** Integer attribute, or the default when missing or not a number. */
export function intAttr(el, name, dflt = 0) {
  if (!el) return dflt;
  const v = el.attrs[name];
  if (v === undefined || v === '') return dflt;
  const n = Number.parseInt(v, 10);
  return Number.isFinite(n) ? n : dflt;
}

/** Boolean attribute stored as "1"/"0" or "true"/"false". */
export function boolAttr(el, name, dflt = false) {
  if (!el) return dflt;
  const v = el.attrs[name];
  if (v === undefined) return dflt;
  return v === '1' || v === 'true';
}

/** String attribute with a default. */
export function strAttr(el, name, dflt = '') {
  if (!el) return dflt;
  const v = el.attrs[name];
  return v === undefined ? dflt : v;
}

/** The start tag text as written, e.g. '<hp:p id="0" ...>' (self-closing tags keep their '/>'). */
export function startTagText(src, el) {
  return src.slice(el.start, el.openEnd);
}

/**
 * A start tag with some attributes replaced (kept in place) or appended;
 * attributes set to null are removed. Every other byte of the tag is kept.
 * @param {string} src the part's text
 * @param {XmlElement} el
 * @param {Record<string, string|number|null>} changes
 * @param {boolean} [open] true: the result ends with '>' even when the element was self-closing
 */
export function startTagWith(src, el, changes, open = false) {
  let tag = src.slice(el.start, el.openEnd);
  const rest = { ...changes };
  tag = tag.replace(/(\s)([^\s=/>]+)(\s*=\s*)("[^"]*"|'[^']*')/g, (m, ws, name, eq) => {
    if (!(name in rest)) return m;
    const v = rest[name];
    delete rest[name];
    return v === null ? '' : `${ws}${name}${eq}"${escapeAttr(v)}"`;
  });
  let add = '';
  for (const [k, v] of Object.entries(rest)) if (v !== null) add += ` ${k}="${escapeAttr(v)}"`;
  const closeLen = el.selfClosing ? 2 : 1;
  const body = tag.slice(0, tag.length - closeLen).replace(/\s+$/, (ws) => ws);
  return body + add + (el.selfClosing && !open ? '/>' : '>');
}

/**
 * Writes an element back: untouched subtrees are copied from the source
 * byte for byte; `replace` maps elements to functions producing their new text.
 * Only elements on the path to a replaced element are walked.
 * @param {string} src
 * @param {XmlElement} el
 * @param {Map<XmlElement, () => string>} replace
 * @param {Set<XmlElement>} dirty  ancestors of replaced elements (see markDirty)
 */
export function emitElement(src, el, replace, dirty) {
  const r = replace.get(el);
  if (r) return r();
  if (!dirty.has(el)) return src.slice(el.start, el.end);
  let out = '';
  let at = el.start;
  for (const c of el.children) {
    if (c.name === '#text' || (!dirty.has(c) && !replace.has(c))) continue;
    out += src.slice(at, c.start) + emitElement(src, c, replace, dirty);
    at = c.end;
  }
  return out + src.slice(at, el.end);
}

/** Records el's ancestors as leading to a replacement. */
export function markDirty(dirty, el) {
  for (let p = el.parent; p && !dirty.has(p); p = p.parent) dirty.add(p);
}
