// HWPX documents with footnotes and endnotes, written as a few lines of XML
// into the blank corpus document's section (the corpus has no HWPX file with
// notes). Paragraphs without stored line segments are laid out afresh.
import JSZip from 'jszip';
import { corpusFile } from './hwp-damaged.mjs';

const SUB = '<hp:subList id="" textDirection="HORIZONTAL" lineWrap="BREAK" vertAlign="TOP" linkListIDRef="0" linkListNextIDRef="0" textWidth="0" textHeight="0" hasTextRef="0" hasNumRef="0">';
const P = '<hp:p id="0" paraPrIDRef="0" styleIDRef="0" pageBreak="0" columnBreak="0" merged="0">';

const esc = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;');

/** A note's own paragraph: its automatic number, then its text. */
export function notePara(kind, n, text) {
  const numType = kind === 'endNote' ? 'ENDNOTE' : 'FOOTNOTE';
  return `${P}<hp:run charPrIDRef="0"><hp:ctrl><hp:autoNum num="${n}" numType="${numType}"><hp:autoNumFormat type="DIGIT" userChar="" prefixChar="" suffixChar=")" supscript="0"/></hp:autoNum></hp:ctrl><hp:t> ${esc(text)}</hp:t></hp:run></hp:p>`;
}

/** An hp:ctrl holding a note of `kind` numbered n with these paragraphs (XML). */
export function noteCtrl(kind, n, parasXml) {
  return `<hp:ctrl><hp:${kind} number="${n}" suffixChar=")" instId="${1000 + n}">${SUB}${parasXml}</hp:subList></hp:${kind}></hp:ctrl>`;
}

/**
 * A body paragraph: pieces are strings (text) or {foot: 'text'} / {end: 'text'}
 * (a note referenced there, numbered in order of its kind).
 */
export function bodyPara(pieces, counter = { footNote: 0, endNote: 0 }) {
  let run = '';
  for (const piece of pieces) {
    if (typeof piece === 'string') { run += `<hp:t>${esc(piece)}</hp:t>`; continue; }
    const kind = piece.foot !== undefined ? 'footNote' : 'endNote';
    const n = ++counter[kind];
    run += noteCtrl(kind, n, notePara(kind, n, piece.foot ?? piece.end));
  }
  return `${P}<hp:run charPrIDRef="0">${run}</hp:run></hp:p>`;
}

/** The blank document with these paragraphs (XML) after its first one. */
export async function hwpxWith(parasXml) {
  const zip = await JSZip.loadAsync(corpusFile('hwpx/hwpxlib__blank.hwpx'));
  const sec = await zip.file('Contents/section0.xml').async('string');
  const at = sec.lastIndexOf('</hs:sec>');
  zip.file('Contents/section0.xml', sec.slice(0, at) + parasXml + sec.slice(at));
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}

/** A document of body paragraphs given as bodyPara pieces, notes numbered through. */
export function hwpxOf(paraPieces) {
  const counter = { footNote: 0, endNote: 0 };
  return hwpxWith(paraPieces.map((pieces) => bodyPara(pieces, counter)).join(''));
}

/**
 * The corpus rectangle with a text box ("ABC") and a caption, a footnote
 * referenced in each (1, 2), and a body paragraph after it with a footnote
 * (3) of its own.
 */
export async function hwpxTextBoxNote() {
  const zip = await JSZip.loadAsync(corpusFile('hwpx/hwpxlib__SimpleRectangle.hwpx'));
  let sec = await zip.file('Contents/section0.xml').async('string');
  const box = '<hp:t>ABC</hp:t>';
  if (!sec.includes(box)) throw new Error('the rectangle fixture changed');
  const caption = '<hp:t>그림 </hp:t>';
  if (!sec.includes(caption)) throw new Error('the rectangle fixture changed');
  sec = sec.replace(box, box + noteCtrl('footNote', 1, notePara('footNote', 1, '글상자 안의 각주')));
  sec = sec.replace(caption, caption + noteCtrl('footNote', 2, notePara('footNote', 2, '캡션의 각주')));
  const at = sec.indexOf('<hp:p ', sec.indexOf('</hp:p>', sec.lastIndexOf('</hp:rect>')));
  const body = bodyPara(['본문 참조', { foot: '본문의 각주' }], { footNote: 2, endNote: 0 });
  zip.file('Contents/section0.xml', at > 0 ? sec.slice(0, at) + body + sec.slice(at) : sec.replace('</hs:sec>', body + '</hs:sec>'));
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}
