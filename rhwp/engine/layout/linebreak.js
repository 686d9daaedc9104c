// Line breaking. Latin text breaks at spaces (a word longer than the line
// is cut where it overflows); Korean and other wide text breaks between any
// two characters unless the paragraph keeps Korean words whole, in which
// case it breaks at spaces like Latin. Spaces at the end of a line hang
// past the margin and do not count. A line break unit ends its line.

import { isWide } from './units.js';

const SPACE = /[ \u00a0\u3000]/;
// Characters that may not begin a line (closing punctuation).
const NO_START = /[)\]}>.,;:!?%、。，．：；！？）」』】〉》’”·…~]/;
// Characters that may not end a line (opening punctuation).
const NO_END = /[([{<‘“「『【〈《]/;

function isSpace(u) { return u.k === 'c' && SPACE.test(u.ch); }

/**
 * May a line end after unit i (and the next start at i+1)?
 * keepWords: Korean words are kept whole (break only at spaces).
 */
export function canBreakAfter(units, i, keepWords) {
  const a = units[i];
  const b = units[i + 1];
  if (!b) return true;
  if (a.k === 'br') return true;
  if (a.k === 'obj' || b.k === 'obj' || a.k === 'tab' || b.k === 'tab') return true;
  if (isSpace(a)) return !isSpace(b);
  if (isSpace(b)) return false;
  if (a.k !== 'c' || b.k !== 'c') return b.k !== 'ctrl' || a.k !== 'ctrl';
  if (NO_START.test(b.ch) || NO_END.test(a.ch)) return false;
  const wa = isWide(a.ch.charCodeAt(0));
  const wb = isWide(b.ch.charCodeAt(0));
  if (keepWords) return false;
  return wa || wb;
}

/**
 * Greedy line breaking. `width(lineIndex)` gives the available width of a
 * line in HWPUNIT; unit widths are already resolved (tabs included).
 * Returns [{start, end}] with `end` exclusive; an empty paragraph has one
 * empty line.
 */
export function breakLines(units, width, { keepWords = false, tabWidth = 4000, tabStart = () => 0 } = {}) {
  const lines = [];
  let start = 0;
  const n = units.length;
  while (start < n || lines.length === 0) {
    if (start >= n) { lines.push({ start: n, end: n }); break; }
    const avail = width(lines.length);
    let x = tabStart(lines.length);
    let lastBreak = -1; // break after this unit
    let i = start;
    let end = -1;
    for (; i < n; i++) {
      const u = units[i];
      if (u.k === 'tab') u.w = Math.max(1, tabWidth - (x % tabWidth));
      if (u.k === 'br') { end = i + 1; break; }
      const over = x + u.w > avail && !isSpace(u);
      if (over && i > start) {
        end = lastBreak >= start ? lastBreak + 1 : i;
        break;
      }
      x += u.w;
      if (canBreakAfter(units, i, keepWords)) lastBreak = i;
    }
    if (end < 0) end = n;
    // Spaces that follow the break stay on this line (they hang).
    while (end < n && isSpace(units[end]) && units[end - 1] && units[end - 1].k !== 'br') end++;
    lines.push({ start, end });
    start = end;
    if (start >= n && units[n - 1] && units[n - 1].k === 'br') { lines.push({ start: n, end: n }); break; }
  }
  return lines;
}

/**
 * Lines as the stored line segments give them: each segment starts at the
 * unit whose stored position is its textpos. Returns null when the segments
 * do not fit the units (then the paragraph is broken afresh).
 */
export function storedLines(units, segs) {
  if (!segs || segs.length === 0) return null;
  const starts = [];
  let u = 0;
  for (const seg of segs) {
    const tp = seg.textpos | 0;
    while (u < units.length && units[u].pos < tp) u++;
    if (u < units.length && units[u].pos !== tp) return null;
    if (starts.length && u < starts[starts.length - 1]) return null;
    starts.push(u);
  }
  if (starts[0] !== 0) return null;
  const lines = [];
  for (let i = 0; i < starts.length; i++) {
    const end = i + 1 < starts.length ? starts[i + 1] : units.length;
    lines.push({ start: starts[i], end });
  }
  return lines;
}
