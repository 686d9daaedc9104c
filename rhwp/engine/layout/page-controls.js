// Per-page choices a section makes: what its first page leaves off, what a
// page hiding control leaves off the page that holds it, page numbers
// restarted by a new number control or placed anew by a page number
// control, and the headers and footers a later section goes on showing.

/** Paragraphs whose first line is on the page (where their controls take effect). */
function startingParas(page) {
  const out = [];
  for (const pl of page.lines) if (pl.li === 0) out.push(pl.para);
  return out;
}

/**
 * What page `i` of a section leaves off, the page number a control sets on
 * it and the page number placement a control starts on it:
 * {hide: {header, footer, pageNumber, border, fill}, number: n|null, pageNumber: {pos, format, sideChar}|null}.
 */
export function pageControls(section, page, i) {
  const first = i === 0 && section.hideFirst ? section.hideFirst : {};
  const hide = { header: !!first.header, footer: !!first.footer, pageNumber: !!first.pageNumber, border: false, fill: false, masterPage: !!first.masterPage };
  const show = section.pageBorderShow || {};
  if (show.border === 'HIDE_FIRST' && i === 0) hide.border = true;
  if (show.border === 'SHOW_FIRST' && i > 0) hide.border = true;
  if (show.fill === 'HIDE_FIRST' && i === 0) hide.fill = true;
  if (show.fill === 'SHOW_FIRST' && i > 0) hide.fill = true;
  let number = null;
  let pageNumber = null;
  for (const para of startingParas(page)) {
    for (const run of para.runs) {
      if (run.type !== 'ctrl') continue;
      if (run.pageNumber) pageNumber = run.pageNumber;
      const h = run.pageHiding;
      if (h) for (const k of Object.keys(hide)) if (h[k]) hide[k] = true;
      const n = run.newNum;
      if (n && n.numType === 'PAGE' && n.num > 0) number = n.num;
    }
  }
  return { hide, number, pageNumber };
}

/** Does any body paragraph of the section place page numbers (a reader marked its control)? */
export function placesPageNumbers(section) {
  return section.paras.some((p) => p.runs.some((r) => r.type === 'ctrl' && r.pageNumber));
}

/**
 * Headers (or footers) still in effect after a section, in their order: the
 * last one for both pages, odd and even pages each. A later section shows
 * them until it defines its own, as the text flows on.
 */
export function stillInEffect(items) {
  const last = new Map();
  items.forEach((item, i) => last.set(item.hf.applyTo || 'BOTH', i));
  const keep = new Set(last.values());
  return items.filter((_, i) => keep.has(i)).map((item) => item.hf);
}
