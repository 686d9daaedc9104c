// Names of files made from the document's pages. Every name is made safe
// as a whole: a base name or bookmark title can hold "/", "\" or "..",
// which must never become folders when an archive is unpacked. No DOM.

// Runs of path separators, reserved characters and control characters
// become one space; white space collapsed; leading dots removed.
export function safeName(text, max = 0) {
  let s = String(text == null ? '' : text)
    .replace(/[\\/:*?"<>|\u0000-\u001f\u007f]+/g, ' ')
    .replace(/\s+/g, ' ')
    .trim()
    .replace(/^[.\s]+/, '');
  if (max && s.length > max) s = s.slice(0, max).trim();
  return s;
}

// The base of output names, safe to stand alone as a file name.
export const safeBase = (base) => safeName(base) || 'document';

const digitsOf = (n) => String(n).length;

// part: {pages: [indices], title?}; no: 1-based part number of count.
// → base-01-Title.pdf, base-02-p4-6.pdf, base-03-p7.pdf
export function splitName(base, no, count, part) {
  const width = Math.max(2, digitsOf(count));
  const pages = part.pages;
  let name = part.title != null ? safeName(part.title, 48) : '';
  if (part.title == null) {
    name = 'p' + (pages[0] + 1) + (pages.length > 1 ? '-' + (pages[pages.length - 1] + 1) : '');
  }
  return safeBase(base) + '-' + String(no).padStart(width, '0') + (name ? '-' + name : '') + '.pdf';
}

// base-p07.png for page index i of count pages.
export function pictureName(base, i, count, ext) {
  return safeBase(base) + '-p' + String(i + 1).padStart(digitsOf(count), '0') + '.' + ext;
}

// Parts of the split modes. Every n pages:
export function everyParts(count, n) {
  const size = Math.max(1, Math.floor(Number(n) || 1));
  const out = [];
  for (let a = 0; a < count; a += size) {
    const pages = [];
    for (let i = a; i < Math.min(count, a + size); i++) pages.push(i);
    out.push({ pages });
  }
  return out;
}

// At top-level bookmarks: marks [{title, page}] → parts; pages before the
// first mark form a part titled "front"; a later mark on a page already
// used is dropped.
export function bookmarkParts(count, marks) {
  const used = new Set();
  const starts = marks.filter((m) => Number.isInteger(m.page) && m.page >= 0 && m.page < count)
    .sort((a, b) => a.page - b.page)
    .filter((m) => (used.has(m.page) ? false : used.add(m.page)));
  if (!starts.length) return [];
  const span = (a, b, title) => { const pages = []; for (let i = a; i < b; i++) pages.push(i); return { pages, title }; };
  const out = [];
  if (starts[0].page > 0) out.push(span(0, starts[0].page, 'front'));
  starts.forEach((m, k) => out.push(span(m.page, k + 1 < starts.length ? starts[k + 1].page : count, String(m.title || ''))));
  return out;
}

// "No valid pages." / "… nothing to split." or null when the parts will do.
export function partsProblem(parts, count) {
  if (!parts.length) return 'No valid pages.';
  if (parts.length === 1 && parts[0].pages.length === count) return 'That gives one file with every page — nothing to split.';
  return null;
}
