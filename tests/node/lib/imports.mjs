// The page's import graph, read from its sources without running them: every
// module a file names through static `import ... from`, `import '...'`,
// `export ... from`, dynamic `import('...')` and `new URL('...', import.meta.url)`
// (the way the page names its workers and the scripts it loads). A small
// lexer skips comments, strings, template texts and regular expressions, so
// a JSDoc `import('../model.js')` type or an example in a string is no edge.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, posix } from 'node:path';

// A word followed by `/` starts a regular expression after these keywords,
// a division after any other word.
const BEFORE_REGEX = new Set(['return', 'typeof', 'instanceof', 'in', 'of', 'new', 'delete', 'void', 'throw',
  'case', 'do', 'else', 'yield', 'await']);

/**
 * Tokens of one module's text: {t: 'id'|'str'|'num'|'punct'|'regex'|'tpl', v, line}.
 * Also returns `code`, the text with comments and literal texts blanked (line
 * breaks kept), for searches over code alone.
 */
export function lex(src) {
  const toks = [];
  const out = src.split('');
  const blank = (from, to) => { for (let k = from; k < to; k++) if (out[k] !== '\n') out[k] = ' '; };
  let i = 0;
  let line = 1;
  const braces = []; // for each open `{`: true when it opened a template's `${`
  const prevSignificant = () => toks[toks.length - 1];
  const regexAllowed = () => {
    const p = prevSignificant();
    if (!p) return true;
    if (p.t === 'num' || p.t === 'str' || p.t === 'regex' || p.t === 'tpl') return false;
    if (p.t === 'id') return BEFORE_REGEX.has(p.v);
    return !(p.v === ')' || p.v === ']' || p.v === '}');
  };
  // Reads a template text from i (just past "`" or "}") to its end or "${".
  const templateText = () => {
    const start = i;
    while (i < src.length) {
      const c = src[i];
      if (c === '\\') { i += 2; continue; }
      if (c === '`') { blank(start, i); i++; toks.push({ t: 'tpl', v: '', line }); return; }
      if (c === '$' && src[i + 1] === '{') { blank(start, i); i += 2; braces.push(true); toks.push({ t: 'punct', v: '${', line }); return; }
      if (c === '\n') line++;
      i++;
    }
    throw new Error('unterminated template literal at line ' + line);
  };
  while (i < src.length) {
    const c = src[i];
    if (c === '\n') { line++; i++; continue; }
    if (c === ' ' || c === '\t' || c === '\r' || c === '\f' || c === '\v' || c === '\u00a0' || c === '\ufeff') { i++; continue; }
    if (c === '/' && src[i + 1] === '/') {
      const end = src.indexOf('\n', i);
      const to = end < 0 ? src.length : end;
      blank(i, to); i = to; continue;
    }
    if (c === '/' && src[i + 1] === '*') {
      const end = src.indexOf('*/', i + 2);
      if (end < 0) throw new Error('unterminated comment at line ' + line);
      for (let k = i; k < end; k++) if (src[k] === '\n') line++;
      blank(i, end + 2); i = end + 2; continue;
    }
    if (c === '#' && i === 0 && src[1] === '!') { const end = src.indexOf('\n'); blank(0, end); i = end; continue; }
    if (c === '\'' || c === '"') {
      let j = i + 1;
      let v = '';
      while (j < src.length && src[j] !== c) {
        if (src[j] === '\n') throw new Error('line break in string at line ' + line);
        if (src[j] === '\\') { v += src[j + 1] === c || src[j + 1] === '\\' ? src[j + 1] : src[j] + src[j + 1]; j += 2; continue; }
        v += src[j++];
      }
      if (j >= src.length) throw new Error('unterminated string at line ' + line);
      toks.push({ t: 'str', v, line });
      blank(i + 1, j); i = j + 1; continue;
    }
    if (c === '`') { i++; templateText(); continue; }
    if (c === '}' && braces.length && braces[braces.length - 1]) { braces.pop(); i++; templateText(); continue; }
    if (c === '/' && regexAllowed()) {
      let j = i + 1;
      let inClass = false;
      while (j < src.length) {
        const d = src[j];
        if (d === '\n') throw new Error('line break in regular expression at line ' + line);
        if (d === '\\') { j += 2; continue; }
        if (d === '[') inClass = true;
        else if (d === ']') inClass = false;
        else if (d === '/' && !inClass) break;
        j++;
      }
      blank(i + 1, j);
      j++;
      while (j < src.length && /[a-z]/i.test(src[j])) j++;
      toks.push({ t: 'regex', v: '', line });
      i = j; continue;
    }
    if (/[A-Za-z_$\u0080-\uffff]/.test(c)) {
      let j = i + 1;
      while (j < src.length && /[\w$\u0080-\uffff]/.test(src[j])) j++;
      toks.push({ t: 'id', v: src.slice(i, j), line });
      i = j; continue;
    }
    if (/[0-9]/.test(c) || (c === '.' && /[0-9]/.test(src[i + 1]))) {
      let j = i + 1;
      while (j < src.length && /[\w.]/.test(src[j])) j++;
      toks.push({ t: 'num', v: src.slice(i, j), line });
      i = j; continue;
    }
    if (c === '{') braces.push(false);
    else if (c === '}') braces.pop();
    if (c === '.' && src[i + 1] === '.' && src[i + 2] === '.') { toks.push({ t: 'punct', v: '...', line }); i += 3; continue; }
    if (c === '?' && src[i + 1] === '.' && !/[0-9]/.test(src[i + 2])) { toks.push({ t: 'punct', v: '?.', line }); i += 2; continue; }
    toks.push({ t: 'punct', v: c, line });
    i++;
  }
  return { toks, code: out.join('') };
}

/**
 * What one module's text names. refs: {named, kind, line} with kind 'import'
 * (static import or side-effect import), 'export' (export ... from),
 * 'dynamic' (import('literal')) or 'url' (new URL('literal', import.meta.url));
 * opaque: dynamic imports whose argument is not one literal, by line.
 */
export function scanModule(src) {
  const { toks, code } = lex(src);
  const refs = [];
  const opaque = [];
  const at = (k) => toks[k] || { t: 'end', v: '' };
  const is = (k, t, v) => at(k).t === t && (v === undefined || at(k).v === v);
  for (let k = 0; k < toks.length; k++) {
    const tk = toks[k];
    if (tk.t !== 'id') continue;
    if (k > 0 && (is(k - 1, 'punct', '.') || is(k - 1, 'punct', '?.'))) continue; // a property named so
    if (tk.v === 'import') {
      if (is(k + 1, 'punct', '.') || is(k + 1, 'punct', ':')) continue; // import.meta; a key
      if (is(k + 1, 'punct', '(')) {
        if (is(k + 2, 'str') && (is(k + 3, 'punct', ')') || is(k + 3, 'punct', ','))) refs.push({ named: at(k + 2).v, kind: 'dynamic', line: tk.line });
        else opaque.push({ line: tk.line });
        continue;
      }
      if (is(k + 1, 'str')) { refs.push({ named: at(k + 1).v, kind: 'import', line: tk.line }); continue; }
      // import a, {b as c}, * as d from '...'
      for (let j = k + 1; j < toks.length && !is(j, 'punct', ';'); j++) {
        if (is(j, 'id', 'from') && is(j + 1, 'str')) { refs.push({ named: at(j + 1).v, kind: 'import', line: tk.line }); k = j + 1; break; }
        if (at(j).t === 'str') break;
      }
    } else if (tk.v === 'export') {
      let j = k + 1;
      if (is(j, 'punct', '*')) {
        j++;
        if (is(j, 'id', 'as')) j += 2;
      } else if (is(j, 'punct', '{')) {
        while (j < toks.length && !is(j, 'punct', '}')) j++;
        j++;
      } else continue;
      if (is(j, 'id', 'from') && is(j + 1, 'str')) { refs.push({ named: at(j + 1).v, kind: 'export', line: tk.line }); k = j + 1; }
    } else if (tk.v === 'URL' && k > 0 && is(k - 1, 'id', 'new') && is(k + 1, 'punct', '(') && is(k + 2, 'str') && is(k + 3, 'punct', ',')
      && is(k + 4, 'id', 'import') && is(k + 5, 'punct', '.') && is(k + 6, 'id', 'meta')) {
      refs.push({ named: at(k + 2).v, kind: 'url', line: tk.line });
    }
  }
  return { refs, opaque, code };
}

// The build copies rhwp/ under web/ (scripts/build-rhwp.mjs) and its modules
// name each other by their served places: references are resolved there and
// the graph names every module by its source.
const SERVED = [
  ['web/rhwp/engine/', 'rhwp/engine/'],
  ['web/vendor/rhwp-editor/index.js', 'rhwp/embed/index.js'],
  ['web/rhwp/', 'rhwp/app/'],
];

const swap = (path, a, b) => {
  for (const pair of SERVED) if (path.startsWith(pair[a])) return pair[b] + path.slice(pair[a].length);
  return path;
};
const toServed = (path) => swap(path, 1, 0);
const fromServed = (path) => swap(path, 0, 1);

function sources(root, dir, out) {
  let names;
  try { names = readdirSync(join(root, dir)); } catch { return out; }
  for (const name of names.sort()) {
    const rel = posix.join(dir, name);
    if (statSync(join(root, rel)).isDirectory()) sources(root, rel, out);
    else if (/\.m?js$/.test(name)) out.push(rel);
  }
  return out;
}

/**
 * The graph of the modules under `dirs` (paths relative to `root`, missing
 * ones skipped): a Map from each file to its scan, each ref carrying `to`,
 * the repository path it names (null for `node:` and other bare names;
 * references to non-module files such as font folders are left out).
 */
export function readGraph(root, dirs) {
  const graph = new Map();
  for (const dir of dirs) {
    for (const file of sources(root, dir, [])) {
      const src = readFileSync(join(root, file), 'utf8');
      let scan;
      try { scan = scanModule(src); } catch (e) { throw new Error(file + ': ' + e.message); }
      const refs = [];
      for (const r of scan.refs) {
        if (!r.named.startsWith('.') && !r.named.startsWith('/')) { refs.push({ ...r, to: null }); continue; }
        const named = r.named.replace(/[?#].*$/, '');
        if (r.kind === 'url' && !/\.m?js$/.test(named)) continue;
        const to = fromServed(posix.normalize(posix.join(posix.dirname(toServed(file)), named)));
        refs.push({ ...r, to });
      }
      graph.set(file, { refs, opaque: scan.opaque, code: scan.code });
    }
  }
  return graph;
}

