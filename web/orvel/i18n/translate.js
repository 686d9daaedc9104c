// Looking up the interface text in the other language. No DOM: the observer
// (observe.js) decides which texts of the page get here.
import { LANG } from './lang.js';
import { UI_KO } from './ko.js';
import { UI_KO_RE } from './ko-patterns.js';
import { UI_EN } from './en.js';

const collapse = (s) => String(s).replace(/\s+/g, ' ').trim();

// Keys as they are looked up: white space collapsed.
const tableOf = (obj) => {
  const m = new Map();
  for (const [k, v] of Object.entries(obj)) m.set(collapse(k), v);
  return m;
};
const KO = tableOf(UI_KO);
const EN = tableOf(UI_EN);

// A text of several sentences: split after ".", "!", "?", ":" or ")" where
// white space and a capital letter, "(" or an opening quote follow.
const SENTENCE_GAP = /(?<=[.!?:)])\s+(?=[A-Z(“"'‘])/;

function koOne(text) {
  if (KO.has(text)) return KO.get(text);
  for (const [re, to] of UI_KO_RE) {
    const m = re.exec(text);
    if (!m) continue;
    const out = typeof to === 'function' ? to(m, koText) : text.replace(re, to);
    if (out !== undefined && out !== null) return out;
  }
  return undefined;
}

// The Korean of one English text (exact table, then the first pattern that
// fits, then sentence by sentence when every sentence is known), or
// undefined. Exported for patterns that translate a piece of their match.
export function koText(text) {
  const t = collapse(text);
  if (!t) return undefined;
  const whole = koOne(t);
  if (whole !== undefined) return whole;
  const parts = t.split(SENTENCE_GAP);
  if (parts.length < 2) return undefined;
  const out = [];
  for (const p of parts) {
    const k = koOne(p);
    if (k === undefined) return undefined;
    if (k) out.push(k);
  }
  return out.join(' ');
}

// text → its translation into the interface language, or undefined when
// the text is not one the interface knows (it then stays as it is). An
// entry may translate to "" (a piece Korean says elsewhere in the sentence).
export function trString(text, lang = LANG) {
  if (lang === 'ko') return koText(text);
  if (lang === 'en') {
    const t = collapse(text);
    return EN.has(t) ? EN.get(t) : undefined;
  }
  return undefined;
}

// A text node's value in the interface language: white space before and
// after is kept; a text the interface does not know comes back unchanged.
export function trValue(value, lang = LANG) {
  const s = String(value);
  if (!(lang === 'ko' ? /[A-Za-z]/ : /[\uac00-\ud7a3]/).test(s)) return s;
  const t = trString(s, lang);
  if (t === undefined) return s;
  const lead = /^\s*/.exec(s)[0];
  const trail = /\s*$/.exec(s)[0];
  return lead + t + trail;
}
