// 2-D affine matrices as [a, b, c, d, e, f] (the SVG order: x' = a·x + c·y + e,
// y' = b·x + d·y + f). Both formats store a drawing object's rendering
// matrices row by row as e1..e6 (x' = e1·x + e2·y + e3, y' = e4·x + e5·y + e6).

export const IDENTITY = Object.freeze([1, 0, 0, 1, 0, 0]);

/** The matrix of stored e1..e6 (non-finite entries read as the identity's). */
export function fromRows(e1, e2, e3, e4, e5, e6) {
  const f = (v, d) => (Number.isFinite(v) ? v : d);
  return [f(e1, 1), f(e4, 0), f(e2, 0), f(e5, 1), f(e3, 0), f(e6, 0)];
}

/** m · n: n applied first, then m. */
export function multiply(m, n) {
  return [
    m[0] * n[0] + m[2] * n[1], m[1] * n[0] + m[3] * n[1],
    m[0] * n[2] + m[2] * n[3], m[1] * n[2] + m[3] * n[3],
    m[0] * n[4] + m[2] * n[5] + m[4], m[1] * n[4] + m[3] * n[5] + m[5],
  ];
}

/** [x, y] through m. */
export function apply(m, x, y) {
  return [m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]];
}

/**
 * Where a drawing object's own coordinates (its original size) land in the
 * frame of the object placed on the page: translation · (rotation · scale)
 * for each pair stored, in stored order — a point is scaled to the current
 * size first, then turned about the centre of that size. A member of a
 * group stores one pair per level from the outermost group down to itself,
 * so its product maps straight into the outermost group's frame.
 */
export function renderMatrix(trans, pairs) {
  let m = trans || IDENTITY;
  for (const p of pairs || []) m = multiply(multiply(m, p.rotation || IDENTITY), p.scale || IDENTITY);
  return m;
}

export function isIdentity(m) {
  return Math.abs(m[0] - 1) < 1e-9 && Math.abs(m[1]) < 1e-9 && Math.abs(m[2]) < 1e-9 && Math.abs(m[3] - 1) < 1e-9
    && Math.abs(m[4]) < 1e-6 && Math.abs(m[5]) < 1e-6;
}
