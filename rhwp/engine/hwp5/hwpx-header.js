// header.xml of a new HWPX package from the model: fonts, border fills,
// character and paragraph shapes, tab definitions and styles.

import { LANGS } from '../model.js';
import { LINE_WIDTHS_MM } from './docinfo.js';

export const NS = 'xmlns:ha="http://www.hancom.co.kr/hwpml/2011/app" xmlns:hp="http://www.hancom.co.kr/hwpml/2011/paragraph" '
  + 'xmlns:hp10="http://www.hancom.co.kr/hwpml/2016/paragraph" xmlns:hs="http://www.hancom.co.kr/hwpml/2011/section" '
  + 'xmlns:hc="http://www.hancom.co.kr/hwpml/2011/core" xmlns:hh="http://www.hancom.co.kr/hwpml/2011/head" '
  + 'xmlns:hhs="http://www.hancom.co.kr/hwpml/2011/history" xmlns:hm="http://www.hancom.co.kr/hwpml/2011/master-page" '
  + 'xmlns:hpf="http://www.hancom.co.kr/schema/2011/hpf" xmlns:dc="http://purl.org/dc/elements/1.1/" '
  + 'xmlns:opf="http://www.idpf.org/2007/opf/" xmlns:ooxmlchart="http://www.hancom.co.kr/hwpml/2016/ooxmlchart" '
  + 'xmlns:hwpunitchar="http://www.hancom.co.kr/hwpml/2016/HwpUnitChar" xmlns:epub="http://www.idpf.org/2007/ops" '
  + 'xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0"';
export const XML_DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>';

// XML 1.0 forbids most control characters even as references.
// eslint-disable-next-line no-control-regex
const BAD_XML = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/g;
export const esc = (s) => String(s ?? '').replace(BAD_XML, '').replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
export const attrs = (o) => Object.entries(o).map(([k, v]) => ` ${k}="${esc(v)}"`).join('');
export const el = (name, a, inner) => (inner == null || inner === '' ? `<${name}${attrs(a || {})}/>` : `<${name}${attrs(a || {})}>${inner}</${name}>`);

const perLangAttrs = (v) => Object.fromEntries(LANGS.map((l) => [l, v[l] ?? 0]));
const b = (x) => (x ? '1' : '0');

function mm(width) {
  const v = (width * 25.4) / 7200;
  let best = LINE_WIDTHS_MM[0];
  for (const w of LINE_WIDTHS_MM) if (Math.abs(w - v) < Math.abs(best - v)) best = w;
  return `${best} mm`;
}

function fontfaces(doc) {
  return el('hh:fontfaces', { itemCnt: 7 }, LANGS.map((l) => el('hh:fontface', { lang: l.toUpperCase(), fontCnt: doc.fonts[l].length },
    doc.fonts[l].map((f, i) => el('hh:font', { id: i, face: f.name, type: f.type || 'TTF', isEmbedded: 0 },
      f.substitute && f.substitute.name ? el('hh:substFont', { face: f.substitute.name, type: f.substitute.type || 'TTF', isEmbedded: 0, binaryItemIDRef: '' }) : '')).join(''))).join(''));
}

function borderFill(bf, id) {
  const side = (name, x) => el(name, { type: (x && x.type) || 'NONE', width: mm((x && x.width) || 0), color: (x && x.color) || '#000000' });
  const bd = bf.borders || {};
  let fill = '';
  if (bf.fill && bf.fill.faceColor) {
    fill = el('hc:fillBrush', {}, el('hc:winBrush', { faceColor: bf.fill.faceColor, hatchColor: bf.fill.hatchColor || '#000000', alpha: 0 }));
  }
  return el('hh:borderFill', { id, threeD: 0, shadow: 0, centerLine: 'NONE', breakCellSeparateLine: 0 },
    el('hh:slash', { type: bf.slash || 'NONE', Crooked: 0, isCounter: 0 }) + el('hh:backSlash', { type: bf.backSlash || 'NONE', Crooked: 0, isCounter: 0 })
    + side('hh:leftBorder', bd.left) + side('hh:rightBorder', bd.right) + side('hh:topBorder', bd.top)
    + side('hh:bottomBorder', bd.bottom) + side('hh:diagonal', bd.diagonal) + fill);
}

function charPr(cs, id) {
  return el('hh:charPr', { id, height: cs.height, textColor: cs.color, shadeColor: cs.shadeColor || 'none', useFontSpace: 0, useKerning: 0,
    symMark: 'NONE', borderFillIDRef: cs.borderFill || 1 },
  el('hh:fontRef', perLangAttrs(cs.fontRef)) + el('hh:ratio', perLangAttrs(cs.ratio)) + el('hh:spacing', perLangAttrs(cs.spacing))
    + el('hh:relSz', perLangAttrs(cs.relSize)) + el('hh:offset', perLangAttrs(cs.offset))
    + (cs.bold ? '<hh:bold/>' : '') + (cs.italic ? '<hh:italic/>' : '')
    + el('hh:underline', { type: cs.underline ? 'BOTTOM' : 'NONE', shape: cs.underlineShape || 'SOLID', color: cs.underlineColor || '#000000' })
    + el('hh:strikeout', { shape: cs.strike ? 'SOLID' : 'NONE', color: cs.strikeColor || '#000000' })
    + el('hh:outline', { type: 'NONE' }) + el('hh:shadow', { type: 'NONE', color: '#C0C0C0', offsetX: 10, offsetY: 10 })
    + (cs.superscript ? '<hh:supscript/>' : '') + (cs.subscript ? '<hh:subscript/>' : ''));
}

// Margins go in twice, as the format's own files do: the newer unit in the
// case branch, and doubled values for readers of the older form.
function paraPr(ps, id) {
  const margin = (k) => el('hh:margin', {}, ['intent', 'left', 'right', 'prev', 'next'].map((n) => {
    const v = { intent: ps.indent, left: ps.left, right: ps.right, prev: ps.prev, next: ps.next }[n] || 0;
    return el('hc:' + n, { value: Math.round(v * k), unit: 'HWPUNIT' });
  }).join(''));
  const spacing = el('hh:lineSpacing', { type: ps.lineSpacingType || 'PERCENT', value: ps.lineSpacing ?? 160, unit: 'HWPUNIT' });
  return el('hh:paraPr', { id, tabPrIDRef: ps.tabDef | 0, condense: 0, fontLineHeight: 0, snapToGrid: 1, suppressLineNumbers: 0, checked: 0 },
    el('hh:align', { horizontal: ps.align || 'JUSTIFY', vertical: ps.vertAlign || 'BASELINE' })
    + el('hh:heading', { type: 'NONE', idRef: 0, level: 0 })
    + el('hh:breakSetting', { breakLatinWord: ps.breakLatinWord || 'KEEP_WORD', breakNonLatinWord: ps.breakNonLatinWord || 'BREAK_WORD',
      widowOrphan: b(ps.widowOrphan), keepWithNext: b(ps.keepWithNext), keepLines: b(ps.keepLines), pageBreakBefore: b(ps.pageBreakBefore), lineWrap: 'BREAK' })
    + el('hh:autoSpacing', { eAsianEng: 0, eAsianNum: 0 })
    + `<hp:switch><hp:case hp:required-namespace="http://www.hancom.co.kr/hwpml/2016/HwpUnitChar">${margin(1)}${spacing}</hp:case>`
    + `<hp:default>${margin(2)}${spacing}</hp:default></hp:switch>`
    + el('hh:border', { borderFillIDRef: ps.borderFill || 1, offsetLeft: 0, offsetRight: 0, offsetTop: 0, offsetBottom: 0, connect: 0, ignoreMargin: 0 }));
}

function tabPr(td, id) {
  return el('hh:tabPr', { id, autoTabLeft: b(td.autoLeft), autoTabRight: b(td.autoRight) },
    (td.stops || []).map((s) => el('hh:tabItem', { pos: s.pos, type: s.type || 'LEFT', leader: s.leader || 'NONE' })).join(''));
}

/** @returns {string} header.xml */
export function headerXml(doc) {
  const fills = doc.borderFills.slice(1);
  if (!fills.length) fills.push({ borders: null, fill: null });
  const tabs = doc.tabDefs && doc.tabDefs.length ? doc.tabDefs : [{ autoLeft: false, autoRight: false, stops: [] }];
  const styles = doc.styles.length ? doc.styles : [{ type: 'PARA', name: '바탕글', engName: 'Normal', paraShape: 0, charShape: 0, next: 0 }];
  const page = (doc.beginNumbers && doc.beginNumbers.page) || 1;
  return XML_DECL + `<hh:head ${NS} version="1.4" secCnt="${doc.sections.length}">`
    + el('hh:beginNum', { page, footnote: 1, endnote: 1, pic: 1, tbl: 1, equation: 1 })
    + '<hh:refList>' + fontfaces(doc)
    + el('hh:borderFills', { itemCnt: fills.length }, fills.map((f, i) => borderFill(f, i + 1)).join(''))
    + el('hh:charProperties', { itemCnt: doc.charShapes.length }, doc.charShapes.map(charPr).join(''))
    + el('hh:tabProperties', { itemCnt: tabs.length }, tabs.map(tabPr).join(''))
    + el('hh:paraProperties', { itemCnt: doc.paraShapes.length }, doc.paraShapes.map(paraPr).join(''))
    + el('hh:styles', { itemCnt: styles.length }, styles.map((s, i) => el('hh:style', { id: i, type: s.type || 'PARA', name: s.name || '',
      engName: s.engName || '', paraPrIDRef: s.paraShape | 0, charPrIDRef: s.charShape | 0, nextStyleIDRef: s.next | 0, langID: 1042, lockForm: 0 })).join(''))
    + '</hh:refList>'
    + '<hh:compatibleDocument targetProgram="HWP201X"><hh:layoutCompatibility/></hh:compatibleDocument>'
    + '<hh:docOption><hh:linkinfo path="" pageInherit="1" footnoteInherit="0"/></hh:docOption></hh:head>';
}
