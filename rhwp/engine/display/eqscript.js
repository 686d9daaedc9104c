// An equation's script (the format's equation language: `{a} over {b}`,
// `sqrt {2}`, `x^{2}`, `LEFT ( ... RIGHT )`, `alpha`, `matrix{a & b # c & d}`)
// as one line of readable text: "a/b", "√2", "x²", "(...)", "α",
// "a b; c d". Not an equation layout: what it says, in the order it says it.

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

class Parser {
  constructor(toks) { this.t = toks; this.i = 0; this.depth = 0; }

  peek() { return this.t[this.i]; }

  /** Items up to a closing brace (consumed) or the end. */
  seq() {
    const parts = [];
    for (let guard = 0; this.i < this.t.length && guard < 100000; guard++) {
      const t = this.peek();
      if (t.k === '}') { this.i++; break; }
      if (t.k === 'word' && /^(over|atop)$/i.test(t.v) && parts.length) {
        this.i++;
        const num = parts.pop();
        parts.push(wrap(num) + '/' + wrap(this.item()));
        continue;
      }
      if (t.k === '^' || t.k === '_' || (t.k === 'word' && /^(from|to|sup|sub)$/i.test(t.v) && parts.length)) {
        this.i++;
        const up = t.k === '^' || /^(to|sup)$/i.test(t.v);
        const arg = this.item();
        while (parts.length && !parts[parts.length - 1].trim()) parts.pop();
        if (!parts.length) parts.push('');
        parts[parts.length - 1] += up ? (SUP[arg] || '^' + wrap(arg)) : '_' + wrap(arg);
        continue;
      }
      const before = this.i;
      const v = this.item();
      if (v === null) { if (this.i === before) this.i++; continue; }
      const prev = parts.length ? parts[parts.length - 1] : '';
      // Words the script kept apart stay apart ("sin x"), the rest joins.
      if (parts.length && t.space && /[\p{L}\p{N}]$/u.test(prev) && /^[\p{L}\p{N}]/u.test(v)) parts.push(' ' + v);
      else parts.push(v);
    }
    return parts.join('');
  }

  /** One item: a group, a command with its arguments, or a literal; null for none. */
  item() {
    const t = this.t[this.i++];
    if (!t) return '';
    switch (t.k) {
      case '{': {
        if (this.depth >= MAX_DEPTH) return '';
        this.depth++;
        const s = this.seq();
        this.depth--;
        return s;
      }
      case '}': this.i--; return '';
      case '~': return ' ';
      case '`': return ' ';
      case '&': return ' ';
      case '#': return '; ';
      case 'lit': return t.v;
      case '^': case '_': return '';
      default: break;
    }
    const w = t.v;
    const lw = w.toLowerCase();
    if (lw === 'left' || lw === 'right') {
      // The bracket after it is said as it is, even a brace.
      const b = this.t[this.i];
      if (!b) return '';
      this.i++;
      if (b.k === '{' || b.k === '}') return b.k;
      if (b.k === 'lit') return b.v === '.' ? '' : b.v;
      this.i--;
      return '';
    }
    if (lw === 'sqrt' || lw === 'root') {
      const a = this.item();
      const n = this.peek();
      if (n && n.k === 'word' && n.v.toLowerCase() === 'of') {
        this.i++;
        return (SUP[a] || a) + '√' + wrap(this.item());
      }
      return '√' + wrap(a);
    }
    if (MATRICES[lw]) {
      const [open, close] = MATRICES[lw];
      return open + this.item().replace(/\s*;\s*$/, '') + close;
    }
    if (CASED[w]) return CASED[w];
    if (Object.hasOwn(SYMBOLS, lw)) return SYMBOLS[lw];
    const g = GREEK.indexOf(lw);
    if (g >= 0) return w === lw ? GREEK_LOWER[g] : GREEK_UPPER[g];
    if (SKIP.has(lw)) return null;
    return w;
  }
}

/** The script as a line of readable text (no longer than the script). */
export function equationText(script) {
  const toks = tokens(String(script || ''));
  const p = new Parser(toks);
  let s = '';
  for (let guard = 0; p.i < toks.length && guard < 1000; guard++) s += p.seq();
  return s.replace(/\s+/g, ' ').trim();
}
