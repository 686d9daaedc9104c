// An equation's script (the format's equation language: `{a} over {b}`,
// `sqrt {2}`, `x^{2}`, `LEFT ( ... RIGHT )`, `alpha`, `matrix{a & b # c & d}`)
// read into a tree of fractions, roots, scripts, fences and matrices over
// text with the symbols and Greek letters named (eqlayout.js lays it out),
// and that tree said as one line of readable text: "a/b", "√2", "x²",
// "(...)", "α", "a b; c d" — what it says, in the order it says it.

const SYMBOLS = {
  times: '×', div: '÷', pm: '±', mp: '∓', cdot: '·', circ: '∘', bullet: '•', ast: '∗', star: '★',
  le: '≤', leq: '≤', ge: '≥', geq: '≥', ne: '≠', neq: '≠', approx: '≈', sim: '∼', simeq: '≃', cong: '≅',
  equiv: '≡', propto: '∝', ll: '≪', gg: '≫', inf: '∞', infty: '∞', infinity: '∞', partial: '∂', nabla: '∇',
  therefore: '∴', because: '∵', in: '∈', notin: '∉', ni: '∋', owns: '∋', subset: '⊂', supset: '⊃',
  subseteq: '⊆', supseteq: '⊇', cup: '∪', cap: '∩', union: '∪', inter: '∩', emptyset: '∅', forall: '∀',
  exist: '∃', exists: '∃', neg: '¬', lor: '∨', vee: '∨', land: '∧', wedge: '∧', angle: '∠', triangle: '△',
  perp: '⊥', deg: '°', prime: '′', cdots: '⋯', ldots: '…', dots: '…', vdots: '⋮', ddots: '⋱',
  larrow: '←', rarrow: '→', lrarrow: '↔', uparrow: '↑', downarrow: '↓', leftarrow: '←', rightarrow: '→',
  sum: '∑', prod: '∏', int: '∫', iint: '∬', iiint: '∭', oint: '∮', smallsum: '∑', smallprod: '∏', smallint: '∫',
  hbar: 'ℏ', ell: 'ℓ', aleph: 'ℵ', wp: '℘', dagger: '†', ddagger: '‡', laplace: 'ℒ', bigcup: '∪', bigcap: '∩',
};
// Upper-case arrows are double arrows; other upper-case operators are the
// same as their lower-case names.
const CASED = { LARROW: '⇐', RARROW: '⇒', LRARROW: '⇔', UPARROW: '⇑', DOWNARROW: '⇓' };
const GREEK = ['alpha', 'beta', 'gamma', 'delta', 'epsilon', 'zeta', 'eta', 'theta', 'iota', 'kappa', 'lambda', 'mu',
  'nu', 'xi', 'omicron', 'pi', 'rho', 'sigma', 'tau', 'upsilon', 'phi', 'chi', 'psi', 'omega'];
const GREEK_LOWER = 'αβγδεζηθικλμνξοπρστυφχψω';
const GREEK_UPPER = 'ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ';
// Style words and accents: what follows them is said as it is.
const SKIP = new Set(['rm', 'it', 'bold', 'bf', 'rmbold', 'itbold', 'left', 'right', 'big', 'vec', 'bar', 'hat',
  'dot', 'ddot', 'tilde', 'under', 'acute', 'grave', 'check', 'dyad', 'arch', 'overline', 'underline', 'box', 'not']);
const MATRICES = { matrix: ['', ''], pmatrix: ['(', ')'], bmatrix: ['[', ']'], dmatrix: ['|', '|'], cases: ['{', ''],
  eqalign: ['', ''], pile: ['', ''], lpile: ['', ''], rpile: ['', ''], stack: ['', ''] };
const SUP = { '2': '²', '3': '³', '1': '¹' };

// Scripts longer than this are cut: an equation is a line or two.
const MAX_SCRIPT = 4000;
const MAX_DEPTH = 32;

function tokens(src) {
  const out = [];
  const s = src.length > MAX_SCRIPT ? src.slice(0, MAX_SCRIPT) : src;
  let space = false;
  for (let i = 0; i < s.length;) {
    const c = s[i];
    if (c === ' ' || c === '\t' || c === '\r' || c === '\n') { space = true; i++; continue; }
    let t;
    if (c === '"') {
      const e = s.indexOf('"', i + 1);
      const end = e < 0 ? s.length : e;
      t = { k: 'lit', v: s.slice(i + 1, end) };
      i = end + 1;
    } else if (/[A-Za-z]/.test(c)) {
      let j = i + 1;
      while (j < s.length && /[A-Za-z]/.test(s[j])) j++;
      t = { k: 'word', v: s.slice(i, j) };
      i = j;
    } else if (/[0-9.]/.test(c)) {
      let j = i + 1;
      while (j < s.length && /[0-9.]/.test(s[j])) j++;
      t = { k: 'lit', v: s.slice(i, j) };
      i = j;
    } else if ('{}^_&#~`'.includes(c)) {
      t = { k: c };
      i++;
    } else if (c.charCodeAt(0) > 0x7f && /\p{L}/u.test(c)) {
      let j = i + 1;
      while (j < s.length && s.charCodeAt(j) > 0x7f && /\p{L}/u.test(s[j])) j++;
      t = { k: 'lit', v: s.slice(i, j) };
      i = j;
    } else {
      t = { k: 'lit', v: c };
      i++;
    }
    t.space = space;
    space = false;
    out.push(t);
  }
  return out;
}

// A part of a fraction or power said alone: bracketed unless it is one
// number, name or symbol.
function wrap(s) {
  return s.length <= 1 || /^[\p{L}\p{N}.²³¹]+(?:[_^][\p{L}\p{N}.]+)?$/u.test(s) ? s : `(${s})`;
}

// The script as a tree: {k:'t', s} text, {k:'sp', em} a space of that many
// ems (~ and `), {k:'row', c: [{n, sp}]} (sp: the
// script had a space before it), {k:'frac', a, b}, {k:'scr', base, s:
// [{up, n}]}, {k:'root', idx, body}, {k:'fence', open, close, body},
// {k:'mat', rows: [[node]]}.
const T = (s) => ({ k: 't', s });
const EMPTY = () => ({ k: 'row', c: [] });

class Parser {
  constructor(toks) { this.t = toks; this.i = 0; this.depth = 0; }

  peek() { return this.t[this.i]; }

  /**
   * Items up to a closing brace (consumed), the end, or — inside a fence —
   * a RIGHT (left for the fence), or — inside a matrix — a cell or row mark.
   */
  seq(stop = {}) {
    const c = [];
    const last = () => c[c.length - 1];
    for (let guard = 0; this.i < this.t.length && guard < 100000; guard++) {
      const t = this.peek();
      if (t.k === '}') { this.i++; break; }
      if (stop.fence && t.k === 'word' && t.v.toLowerCase() === 'right') break;
      if (stop.cells && (t.k === '&' || t.k === '#')) break;
      if (t.k === 'word' && /^(over|atop)$/i.test(t.v) && c.length) {
        this.i++;
        const num = c.pop().n;
        c.push({ n: { k: 'frac', a: num, b: this.item() }, sp: false });
        continue;
      }
      if (t.k === '^' || t.k === '_' || (t.k === 'word' && /^(from|to|sup|sub)$/i.test(t.v) && c.length)) {
        this.i++;
        const up = t.k === '^' || /^(to|sup)$/i.test(t.v);
        const arg = this.item();
        while (c.length && ((last().n.k === 't' && !last().n.s.trim()) || last().n.k === 'sp')) c.pop();
        if (!c.length) c.push({ n: T(''), sp: false });
        const l = last();
        if (l.n.k !== 'scr') l.n = { k: 'scr', base: l.n, s: [] };
        l.n.s.push({ up, n: arg });
        continue;
      }
      const before = this.i;
      const v = this.item(stop);
      if (v === null) { if (this.i === before) this.i++; continue; }
      c.push({ n: v, sp: !!t.space });
    }
    return { k: 'row', c };
  }

  group() {
    if (this.depth >= MAX_DEPTH) return EMPTY();
    this.depth++;
    const r = this.seq();
    this.depth--;
    return r;
  }

  // The bracket after LEFT or RIGHT, said as it is, even a brace; '.' none.
  bracket() {
    const b = this.t[this.i];
    if (!b) return '';
    if (b.k === '{' || b.k === '}') { this.i++; return b.k; }
    if (b.k === 'lit') { this.i++; return b.v === '.' ? '' : b.v; }
    return '';
  }

  /** One item: a group, a command with its arguments, or a literal; null for none. */
  item() {
    const t = this.t[this.i++];
    if (!t) return T('');
    switch (t.k) {
      case '{': return this.group();
      case '}': this.i--; return T('');
      case '~': return { k: 'sp', em: 0.5 };
      case '`': return { k: 'sp', em: 0.2 };
      case '&': return T(' ');
      case '#': return T('; ');
      case 'lit': return T(t.v);
      case '^': case '_': return T('');
      default: break;
    }
    const w = t.v;
    const lw = w.toLowerCase();
    if (lw === 'left') {
      const open = this.bracket();
      if (this.depth >= MAX_DEPTH) return T(open);
      this.depth++;
      const body = this.seq({ fence: true });
      this.depth--;
      let close = '';
      const r = this.peek();
      if (r && r.k === 'word' && r.v.toLowerCase() === 'right') { this.i++; close = this.bracket(); }
      return { k: 'fence', open, close, body };
    }
    if (lw === 'right') return T(this.bracket());
    if (lw === 'sqrt' || lw === 'root') {
      const a = this.item();
      const n = this.peek();
      if (n && n.k === 'word' && n.v.toLowerCase() === 'of') {
        this.i++;
        return { k: 'root', idx: a, body: this.item() };
      }
      return { k: 'root', idx: null, body: a };
    }
    if (MATRICES[lw]) {
      const [open, close] = MATRICES[lw];
      const mat = this.matrix();
      return open || close ? { k: 'fence', open, close, body: mat } : mat;
    }
    if (CASED[w]) return T(CASED[w]);
    if (Object.hasOwn(SYMBOLS, lw)) return T(SYMBOLS[lw]);
    const g = GREEK.indexOf(lw);
    if (g >= 0) return T(w === lw ? GREEK_LOWER[g] : GREEK_UPPER[g]);
    if (SKIP.has(lw)) return null;
    return T(w);
  }

  // A matrix's group: cells split at '&', rows at '#'.
  matrix() {
    const rows = [[]];
    const t = this.peek();
    if (!t || t.k !== '{' || this.depth >= MAX_DEPTH) return { k: 'mat', rows: [[this.item()]] };
    this.i++;
    this.depth++;
    for (let guard = 0; guard < 10000 && this.i < this.t.length; guard++) {
      const cell = this.seq({ cells: true });
      rows[rows.length - 1].push(cell);
      const m = this.t[this.i - 1];
      const n = this.peek();
      if (n && n.k === '&') { this.i++; continue; }
      if (n && n.k === '#') { this.i++; if (rows.length < 100) rows.push([]); continue; }
      if (!m || m.k === '}' || !n) break;
    }
    this.depth--;
    if (!rows[rows.length - 1].length) rows.pop();
    return { k: 'mat', rows: rows.length ? rows : [[EMPTY()]] };
  }
}

/** The tree of a script (see Parser). */
export function parseEquation(script) {
  const toks = tokens(String(script || ''));
  const p = new Parser(toks);
  const c = [];
  for (let guard = 0; p.i < toks.length && guard < 1000; guard++) c.push({ n: p.seq(), sp: false });
  return c.length === 1 ? c[0].n : { k: 'row', c };
}

/** A tree as one line of text. */
export function linear(n) {
  switch (n.k) {
    case 't': return n.s;
    case 'sp': return ' ';
    case 'row': {
      let out = '';
      for (const { n: child, sp } of n.c) {
        const v = linear(child);
        // Words the script kept apart stay apart ("sin x"), the rest joins.
        if (out && sp && /[\p{L}\p{N}]$/u.test(out) && /^[\p{L}\p{N}]/u.test(v)) out += ' ';
        out += v;
      }
      return out;
    }
    case 'frac': return wrap(linear(n.a)) + '/' + wrap(linear(n.b));
    case 'scr': return linear(n.base) + n.s.map(({ up, n: a }) => {
      const v = linear(a);
      return up ? (SUP[v] || '^' + wrap(v)) : '_' + wrap(v);
    }).join('');
    case 'root': {
      const body = '√' + wrap(linear(n.body));
      if (!n.idx) return body;
      const i = linear(n.idx);
      return (SUP[i] || i) + body;
    }
    case 'fence': return n.open + linear(n.body) + n.close;
    case 'mat': return n.rows.map((r) => r.map(linear).join(' ')).join('; ');
    default: return '';
  }
}

/** The script as a line of readable text (no longer than the script). */
export function equationText(script) {
  return linear(parseEquation(script)).replace(/\s+/g, ' ').trim();
}
