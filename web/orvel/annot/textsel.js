// Text that highlights follow: the runs of a page's text content grouped
// into lines in content order, positions in them, and the rectangles
// between two positions. Pure arithmetic over pdf.js text items; no DOM.

const mul = (m, n) => [
  m[0] * n[0] + m[2] * n[1], m[1] * n[0] + m[3] * n[1],
  m[0] * n[2] + m[2] * n[3], m[1] * n[2] + m[3] * n[3],
  m[0] * n[4] + m[2] * n[5] + m[4], m[1] * n[4] + m[3] * n[5] + m[5],
];

// items: pdf.js text items ({str, transform, width}); vt: the scale-1
// viewport transform. → {runs, lines}; each run {x, y, w, h, base, n,
// line}; each line {runs: [indices], top, bottom, left, right, base}.
export function buildTextBoxes(items, vt) {
  const runs = [];
  const lines = [];
  let line = null;
  for (const it of items || []) {
    const str = it && typeof it.str === 'string' ? it.str : '';
    if (!str || !str.trim() || !(it.width > 0)) continue;
    const m = mul(vt, it.transform);
    const h = Math.hypot(m[2], m[3]);
    if (!(h > 0) || !(m[0] > 0) || Math.abs(m[1]) > 0.05 * h) continue;
    const cw = it.width / str.length;
    const lead = str.length - str.trimStart().length;
    const trail = str.length - str.trimEnd().length;
    const run = {
      x: m[4] + lead * cw, y: m[5] - 0.86 * h, w: it.width - (lead + trail) * cw, h: 1.1 * h,
      base: m[5], n: str.length - lead - trail, th: h,
    };
    const joins = line && Math.abs(run.base - line.base) <= 0.45 * h
      && run.x >= line.right - 0.5 * h && run.x < line.right + 1.2 * h;
    if (!joins) {
      line = { runs: [], top: run.y, bottom: run.y + run.h, left: run.x, right: run.x + run.w, base: run.base };
      lines.push(line);
    }
    run.line = lines.length - 1;
    line.runs.push(runs.length);
    line.top = Math.min(line.top, run.y);
    line.bottom = Math.max(line.bottom, run.y + run.h);
    line.right = Math.max(line.right, run.x + run.w);
    runs.push(run);
  }
  return { runs, lines };
}

const offsetIn = (run, x) => Math.max(0, Math.min(run.n, Math.round((x - run.x) / run.w * run.n)));

// Position {ri, k} (run index, character offset) of a point. exact: only
// on a run (its box grown by 2 pt); otherwise the nearest line.
export function hlPos(tb, p, exact) {
  if (exact) {
    const ri = tb.runs.findIndex((r) => p.x >= r.x - 2 && p.x <= r.x + r.w + 2 && p.y >= r.y - 2 && p.y <= r.y + r.h + 2);
    return ri < 0 ? null : { ri, k: offsetIn(tb.runs[ri], p.x) };
  }
  let best = null;
  let bestD = Infinity;
  for (const l of tb.lines) {
    const dy = p.y < l.top ? l.top - p.y : p.y > l.bottom ? p.y - l.bottom : 0;
    const dx = p.x < l.left ? l.left - p.x : p.x > l.right ? p.x - l.right : 0;
    const d = 3 * dy + dx;
    if (d < bestD) { bestD = d; best = l; }
  }
  if (!best) return null;
  let ri = best.runs.find((i) => tb.runs[i].x + tb.runs[i].w >= p.x);
  if (ri === undefined) ri = best.runs[best.runs.length - 1];
  return { ri, k: offsetIn(tb.runs[ri], p.x) };
}

// Rectangles covering the text between two positions, one per stretch of
// a line; gaps wider than 0.6 × the run height (table cells, columns)
// start a new rectangle.
export function hlRects(tb, a, b) {
  if (!a || !b) return [];
  let [s, e] = [a, b];
  if (b.ri < a.ri || (b.ri === a.ri && b.k < a.k)) [s, e] = [b, a];
  const out = [];
  let cur = null;
  for (let ri = s.ri; ri <= e.ri; ri++) {
    const run = tb.runs[ri];
    const from = ri === s.ri ? s.k : 0;
    const to = ri === e.ri ? e.k : run.n;
    const x1 = run.x + (from / run.n) * run.w;
    const x2 = run.x + (to / run.n) * run.w;
    if (x2 - x1 < 0.5) continue;
    if (cur && cur.line === run.line && x1 - (cur.x + cur.w) <= 0.6 * run.h && x1 >= cur.x) {
      const top = Math.min(cur.y, run.y);
      const bottom = Math.max(cur.y + cur.h, run.y + run.h);
      cur.w = Math.max(cur.x + cur.w, x2) - cur.x;
      cur.y = top;
      cur.h = bottom - top;
    } else {
      cur = { x: x1, y: run.y, w: x2 - x1, h: run.h, line: run.line };
      out.push(cur);
    }
  }
  return out.map(({ x, y, w, h }) => ({ x, y, w, h }));
}
