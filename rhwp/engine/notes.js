// The readers' warnings as notes for the person opening the document: a
// few keys the host words in its own languages. The warnings themselves
// are for developers (part names, ids, record counts); each counts under
// the first rule its text fits, and one that no rule names under
// "repaired" (the reader worked round damage), so none goes unsaid.

// Keys in the order they are said.
export const NOTE_KEYS = ['pictures', 'pictureFrames', 'objects', 'charts', 'embedded', 'tables', 'repaired'];

const RULES = [
  // A picture kept in a form the display cannot draw (metafiles, TIFF).
  ['pictureFrames', /picture.*shown as an empty frame/i],
  // A chart (its cached values are not drawn yet).
  ['charts', /\bchart\b/i],
  // An OLE object of another program.
  ['embedded', /\bOLE\b/],
  // A drawing object or control the display does not draw, or one refused
  // for its size.
  ['objects', /drawing object|control .* not drawn/i],
  // A picture whose data the file lacks or that does not unpack.
  ['pictures', /picture|binary item|^BinData\//i],
  ['tables', /tables nested too deep/i],
];

// The readers cap their own lists at 1,000; so does this.
const MAX_WARNINGS = 1000;

/** Note keys (in NOTE_KEYS order, each once) for a reader's warnings. */
export function readerNotes(warnings) {
  const found = new Set();
  const list = Array.isArray(warnings) ? warnings : [];
  for (let i = 0; i < list.length && i < MAX_WARNINGS; i++) {
    const text = String(list[i]);
    const rule = RULES.find(([, re]) => re.test(text));
    found.add(rule ? rule[0] : 'repaired');
  }
  return NOTE_KEYS.filter((k) => found.has(k));
}
