// Inserting a footnote or an endnote at the caret: the reference in the
// text and the note's first paragraph (its automatic number, a space), in
// the note style the document defines when it has one.

import { createPara, textRun } from '../model.js';
import { noteShape } from '../note-shapes.js';
import { charShapeAt, insertRun } from './text.js';

// Style names the authoring program gives its note styles (Korean, English).
const NOTE_STYLES = { footNote: ['각주', 'Footnote'], endNote: ['미주', 'Endnote'] };

/**
 * Inserts a note of `kind` ('footNote' | 'endNote') at pos in `section`.
 * Returns {ref: position after the reference, note, para: the note's paragraph}.
 * The note's number is counted by the layout; its decoration is the section's.
 */
export function insertNote(doc, h, pos, kind, section) {
  const sh = noteShape(section, kind);
  const cs = charShapeAt(pos.para, pos.off);
  const style = doc.styles.find((st) => st && (NOTE_STYLES[kind].includes(st.name) || NOTE_STYLES[kind].includes(st.engName)));
  const noteCs = style ? style.charShape : cs;
  const autoNum = {
    type: 'ctrl', name: 'autoNum', charShape: noteCs,
    autoNum: { kind: kind === 'endNote' ? 'ENDNOTE' : 'FOOTNOTE', number: 0, format: sh.format, userChar: sh.userChar,
      prefix: sh.prefix, suffix: sh.suffix, superscript: sh.superscript },
  };
  const para = createPara({
    paraShape: style ? style.paraShape : pos.para.paraShape, style: style ? style.id : 0,
    runs: [autoNum, textRun(noteCs, ' ')], changed: true,
  });
  const note = { kind, number: 0, prefix: sh.prefix, suffix: sh.suffix, paras: [para], src: null };
  const ref = insertRun(doc, h, pos, { type: 'ctrl', name: kind, charShape: cs, note });
  return { ref, note, para };
}
