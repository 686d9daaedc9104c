// Outlines of shape records as path segments in display space, shared by
// the overlay (SVG) and the PDF writers. A segment is ['M', x, y],
// ['L', x, y], ['C', x1, y1, x2, y2, x, y] or ['Z'].
export const KAPPA = 0.5523;

export function arrowHead(x1, y1, x2, y2, width) {
  const L = Math.max(7, 3.5 * (width || 2));
  const a = Math.atan2(y2 - y1, x2 - x1);
  const side = (s) => [x2 + L * Math.cos(a + s * 0.85 * Math.PI), y2 + L * Math.sin(a + s * 0.85 * Math.PI)];
  return [side(1), side(-1)];
}

export function shapeSegs(r) {
  const { x1, y1, x2, y2 } = r;
  if (r.kind === 'line' || r.kind === 'arrow') {
    const segs = [['M', x1, y1], ['L', x2, y2]];
    if (r.kind === 'arrow') {
      const [p, q] = arrowHead(x1, y1, x2, y2, r.width);
      segs.push(['M', p[0], p[1]], ['L', x2, y2], ['L', q[0], q[1]]);
    }
    return segs;
  }
  const l = Math.min(x1, x2);
  const t = Math.min(y1, y2);
  const w = Math.abs(x2 - x1);
  const h = Math.abs(y2 - y1);
  if (r.kind === 'ellipse') {
    const rx = w / 2;
    const ry = h / 2;
    const cx = l + rx;
    const cy = t + ry;
    const ox = KAPPA * rx;
    const oy = KAPPA * ry;
    return [
      ['M', cx + rx, cy],
      ['C', cx + rx, cy + oy, cx + ox, cy + ry, cx, cy + ry],
      ['C', cx - ox, cy + ry, cx - rx, cy + oy, cx - rx, cy],
      ['C', cx - rx, cy - oy, cx - ox, cy - ry, cx, cy - ry],
      ['C', cx + ox, cy - ry, cx + rx, cy - oy, cx + rx, cy],
      ['Z'],
    ];
  }
  return [['M', l, t], ['L', l + w, t], ['L', l + w, t + h], ['L', l, t + h], ['Z']];
}

// Every point named by the segments (for bounding boxes).
export function segPoints(segs) {
  const pts = [];
  for (const s of segs) for (let k = 1; k + 1 < s.length; k += 2) pts.push([s[k], s[k + 1]]);
  return pts;
}

// SVG path data of the segments at a scale.
export function segsToSvg(segs, scale = 1) {
  return segs.map((s) => s[0] + (s.length > 1 ? ' ' + s.slice(1).map((v) => +(v * scale).toFixed(2)).join(' ') : '')).join(' ');
}

// Shift while drawing: a rectangle or ellipse becomes a square or circle
// (both sides take the larger extent, keeping the drag's direction); a line
// or arrow snaps to a multiple of 45° keeping its length.
export function snapEnd(kind, x1, y1, x2, y2) {
  const dx = x2 - x1;
  const dy = y2 - y1;
  if (kind === 'rect' || kind === 'ellipse') {
    const m = Math.max(Math.abs(dx), Math.abs(dy));
    return [x1 + (dx < 0 ? -m : m), y1 + (dy < 0 ? -m : m)];
  }
  const len = Math.hypot(dx, dy);
  const a = Math.round(Math.atan2(dy, dx) / (Math.PI / 4)) * (Math.PI / 4);
  return [x1 + len * Math.cos(a), y1 + len * Math.sin(a)];
}
