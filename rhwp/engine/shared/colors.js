// Colour helpers shared by the readers and the display list.

/** The mean of '#rrggbb' colours (a gradient drawn as one colour), null when none parses. */
export function averageColor(colors) {
  const sum = [0, 0, 0];
  let n = 0;
  for (const c of colors || []) {
    const m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(c || '');
    if (!m) continue;
    for (let i = 0; i < 3; i++) sum[i] += parseInt(m[i + 1], 16);
    n++;
  }
  if (!n) return null;
  return '#' + sum.map((v) => Math.round(v / n).toString(16).padStart(2, '0')).join('');
}
