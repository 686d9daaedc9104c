// Which pages share a row of the stage in each view mode.
//   cont, single: one page per row
//   spread:  1–2, 3–4, … (a break after every odd index)
//   spreadc: 1, 2–3, 4–5, … (a break after every even index)
export const VIEW_MODES = ['cont', 'single', 'spread', 'spreadc'];

export function pageRows(numPages, view) {
  const rows = [];
  if (view === 'spread' || view === 'spreadc') {
    const breakAfter = view === 'spread' ? (i) => i % 2 === 1 : (i) => i % 2 === 0;
    let row = [];
    for (let i = 0; i < numPages; i++) {
      row.push(i);
      if (breakAfter(i)) { rows.push(row); row = []; }
    }
    if (row.length) rows.push(row);
    return rows;
  }
  for (let i = 0; i < numPages; i++) rows.push([i]);
  return rows;
}
