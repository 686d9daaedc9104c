// Footnotes, endnotes and automatic numbers as the XML format writes them:
// the note shapes of hp:secPr, the notes (hp:ctrl > hp:footNote / hp:endNote
// > hp:subList) and hp:autoNum. Used for documents converted from HWP and
// for notes inserted while editing; `hp` is the paragraph namespace prefix
// the part uses.

import { escapeAttr } from '../shared/xml.js';

const attrs = (o) => Object.entries(o).map(([k, v]) => ` ${k}="${escapeAttr(String(v ?? ''))}"`).join('');
const el = (name, a, inner) => (inner == null || inner === '' ? `<${name}${attrs(a)}/>` : `<${name}${attrs(a)}>${inner}</${name}>`);
const mm = (hwpunit) => `${(((hwpunit | 0) * 25.4) / 7200).toFixed(2)} mm`;

/** hp:footNotePr / hp:endNotePr of a note shape. */
export function notePrXml(type, sh, hp = 'hp:') {
  return el(`${hp}${type}`, {}, el(`${hp}autoNumFormat`, { type: sh.format, userChar: sh.userChar, prefixChar: sh.prefix, suffixChar: sh.suffix, supscript: sh.superscript ? 1 : 0 })
    + el(`${hp}noteLine`, { length: sh.line.length | 0, type: sh.line.type, width: mm(sh.line.width), color: sh.line.color })
    + el(`${hp}noteSpacing`, { betweenNotes: sh.spacing.between | 0, belowLine: sh.spacing.below | 0, aboveLine: sh.spacing.above | 0 })
    + el(`${hp}numbering`, { type: sh.numbering, newNum: sh.start | 0 })
    + el(`${hp}placement`, { place: sh.placement, beneathText: sh.beneathText ? 1 : 0 }));
}

/** A note as the hp:ctrl that holds it; `parasXml` its paragraphs already written. */
export function noteXml(note, instId, parasXml, hp = 'hp:') {
  const sub = el(`${hp}subList`, { id: '', textDirection: 'HORIZONTAL', lineWrap: 'BREAK', vertAlign: 'TOP', linkListIDRef: 0, linkListNextIDRef: 0,
    textWidth: 0, textHeight: 0, hasTextRef: 0, hasNumRef: 0 }, parasXml);
  const a = { number: note.number | 0 };
  if (note.prefix != null) a.prefixChar = note.prefix;
  if (note.suffix != null) a.suffixChar = note.suffix;
  a.instId = instId;
  return `<${hp}ctrl>${el(`${hp}${note.kind}`, a, sub)}</${hp}ctrl>`;
}

/** An automatic number as its hp:ctrl. */
export function autoNumXml(a, hp = 'hp:') {
  return `<${hp}ctrl>${el(`${hp}autoNum`, { num: a.number | 0, numType: a.kind },
    el(`${hp}autoNumFormat`, { type: a.format, userChar: a.userChar, prefixChar: a.prefix, suffixChar: a.suffix, supscript: a.superscript ? 1 : 0 }))}</${hp}ctrl>`;
}
