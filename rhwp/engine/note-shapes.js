// How a section numbers, separates and places its footnotes and endnotes
// (Section.notes), with the formats' defaults for a section that stores none.
// The layout and both writers read the same shapes from here.

/** @type {import('./model.js').NoteShape} */
const DEFAULT_SHAPE = Object.freeze({
  format: 'DIGIT', userChar: '', prefix: '', suffix: ')', superscript: false, start: 1, numbering: 'CONTINUOUS',
  placement: 'EACH_COLUMN', beneathText: false,
  line: Object.freeze({ length: -1, type: 'SOLID', width: 34, color: '#000000' }),
  spacing: Object.freeze({ above: 850, below: 567, between: 283 }),
});
const DEFAULT_END = Object.freeze({ ...DEFAULT_SHAPE, placement: 'END_OF_DOCUMENT', spacing: Object.freeze({ above: 850, below: 567, between: 0 }) });

/** The note shape of a section for 'footNote' or 'endNote' (the formats' defaults when it stores none). */
export function noteShape(section, kind) {
  const n = section && section.notes;
  if (kind === 'endNote') return (n && n.end) || DEFAULT_END;
  return (n && n.foot) || DEFAULT_SHAPE;
}
