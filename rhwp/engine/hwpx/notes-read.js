// Footnotes and endnotes of HWPX sections: the note shapes of hp:secPr
// (hp:footNotePr, hp:endNotePr), the notes themselves (hp:ctrl holding
// hp:footNote / hp:endNote with the note's hp:subList) and the automatic
// numbers (hp:autoNum) that show a note's number.

import { child, intAttr, boolAttr, strAttr } from '../shared/xml.js';
import { colorOf, mmWidth } from './header.js';

// A decoration character is stored as the character itself; some writers
// store its code ("41" for ')', "0" for none).
function charAttr(el, name) {
  const v = strAttr(el, name, '');
  if (v === '0') return '';
  if (/^\d{2,5}$/.test(v)) return String.fromCharCode(Number(v));
  return v.slice(0, 2);
}

function noteShape(el, kind) {
  if (!el) return null;
  const fmt = child(el, 'autoNumFormat');
  const line = child(el, 'noteLine');
  const sp = child(el, 'noteSpacing');
  const num = child(el, 'numbering');
  const place = child(el, 'placement');
  return {
    format: strAttr(fmt, 'type', 'DIGIT'), userChar: charAttr(fmt, 'userChar'), prefix: charAttr(fmt, 'prefixChar'),
    suffix: fmt ? charAttr(fmt, 'suffixChar') : ')', superscript: boolAttr(fmt, 'supscript'),
    start: Math.max(1, intAttr(num, 'newNum', 1)), numbering: strAttr(num, 'type', 'CONTINUOUS'),
    placement: strAttr(place, 'place', kind === 'endNote' ? 'END_OF_DOCUMENT' : 'EACH_COLUMN'),
    beneathText: boolAttr(place, 'beneathText'),
    line: {
      length: intAttr(line, 'length', -1), type: strAttr(line, 'type', 'SOLID'),
      width: mmWidth(strAttr(line, 'width', '0.12 mm')), color: colorOf(strAttr(line, 'color', '#000000')) || '#000000',
    },
    spacing: { above: intAttr(sp, 'aboveLine', 850), below: intAttr(sp, 'belowLine', 567), between: intAttr(sp, 'betweenNotes', 283) },
  };
}

/** The note shapes of an hp:secPr: {foot, end} (null where absent). */
export function readNotePrs(secPr) {
  return { foot: noteShape(child(secPr, 'footNotePr'), 'footNote'), end: noteShape(child(secPr, 'endNotePr'), 'endNote') };
}

/**
 * Reads the note or automatic number an hp:ctrl holds into its model run
 * (run.note = {kind, number, prefix, suffix, paras, src}; run.autoNum).
 * `reader` reads paragraph lists; `limit` bounds nesting.
 */
export function readNoteCtrl(reader, ctrlEl, run, depth, limit) {
  const inner = ctrlEl.children.find((c) => c.name !== '#text');
  if (!inner) return;
  if (inner.local === 'footNote' || inner.local === 'endNote') {
    const sub = child(inner, 'subList');
    if (sub && depth >= limit) reader.warn('notes nested too deep: their text is kept but not shown');
    const paras = sub && depth < limit ? reader.paras(sub, depth + 1) : [];
    run.note = {
      kind: inner.local, number: intAttr(inner, 'number', 0),
      prefix: inner.attrs.prefixChar === undefined ? null : charAttr(inner, 'prefixChar'),
      suffix: inner.attrs.suffixChar === undefined ? null : charAttr(inner, 'suffixChar'),
      paras, src: { el: inner, subList: sub, orig: paras.slice() },
    };
  } else if (inner.local === 'autoNum') {
    const fmt = child(inner, 'autoNumFormat');
    run.autoNum = {
      kind: strAttr(inner, 'numType', 'PAGE'), number: intAttr(inner, 'num', 0), format: strAttr(fmt, 'type', 'DIGIT'),
      userChar: charAttr(fmt, 'userChar'), prefix: charAttr(fmt, 'prefixChar'), suffix: charAttr(fmt, 'suffixChar'),
      superscript: boolAttr(fmt, 'supscript'),
    };
  }
}
