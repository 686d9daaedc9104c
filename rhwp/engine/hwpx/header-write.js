// Writes Contents/header.xml back when editing added character or paragraph
// shapes: the new hh:charPr / hh:paraPr elements are appended to their lists
// (ids continue the index-is-id numbering) and the lists' itemCnt updated;
// every other byte of the part stays as it was.

import { LANGS } from '../model.js';
import { child, escapeAttr, emitElement, markDirty, startTagWith } from '../shared/xml.js';


function prefixOf(el, dflt) {
  if (!el) return dflt;
  const i = el.name.indexOf(':');
  return i < 0 ? '' : el.name.slice(0, i + 1);
}

function perLangEl(tag, values) {
  return `<${tag}${LANGS.map((l) => ` ${l}="${Math.round(values[l] ?? 0)}"`).join('')}/>`;
}

/** Element text of a kept child of the base shape, or ''. */
function keep(src, baseEl, local) {
  const c = baseEl && child(baseEl, local);
  return c ? src.slice(c.start, c.end) : '';
}

/**
 * An hh:charPr for a shape the editor added. Attributes and effects the
 * model does not hold (outline, shadow, emboss, symMark, ...) come from the
 * shape it was derived from.
 */
export function charPrXml(src, shape, baseEl, hh) {
  const hex = (c) => (c ? c.toUpperCase() : 'none');
  const attrs = {
    id: shape.id,
    height: Math.round(shape.height),
    textColor: hex(shape.color),
    shadeColor: shape.shadeColor ? hex(shape.shadeColor) : 'none',
    borderFillIDRef: shape.borderFill,
  };
  let open;
  if (baseEl) {
    open = startTagWith(src, baseEl, attrs, true);
  } else {
    open = `<${hh}charPr id="${attrs.id}" height="${attrs.height}" textColor="${attrs.textColor}" shadeColor="${attrs.shadeColor}"`
      + ` useFontSpace="0" useKerning="0" symMark="NONE" borderFillIDRef="${attrs.borderFillIDRef}">`;
  }
  let body = perLangEl(`${hh}fontRef`, shape.fontRef) + perLangEl(`${hh}ratio`, shape.ratio)
    + perLangEl(`${hh}spacing`, shape.spacing) + perLangEl(`${hh}relSz`, shape.relSize)
    + perLangEl(`${hh}offset`, shape.offset);
  if (shape.italic) body += `<${hh}italic/>`;
  if (shape.bold) body += `<${hh}bold/>`;
  // a line the base shape already draws keeps its kind (an underline on top, a double strike)
  const baseLine = (local, attr) => {
    const v = baseEl && child(baseEl, local) ? child(baseEl, local).attrs[attr] : undefined;
    return v && v !== 'NONE' ? v : null;
  };
  const uType = shape.underline ? baseLine('underline', 'type') || 'BOTTOM' : 'NONE';
  const sShape = shape.strike ? baseLine('strikeout', 'shape') || 'SOLID' : 'NONE';
  body += `<${hh}underline type="${escapeAttr(uType)}" shape="${escapeAttr(shape.underlineShape || 'SOLID')}" color="${(shape.underlineColor || '#000000').toUpperCase()}"/>`;
  body += `<${hh}strikeout shape="${escapeAttr(sShape)}" color="${(shape.strikeColor || '#000000').toUpperCase()}"/>`;
  body += keep(src, baseEl, 'outline') || `<${hh}outline type="NONE"/>`;
  body += keep(src, baseEl, 'shadow') || `<${hh}shadow type="NONE" color="#B2B2B2" offsetX="10" offsetY="10"/>`;
  body += keep(src, baseEl, 'emboss') + keep(src, baseEl, 'engrave');
  if (shape.superscript) body += `<${hh}supscript/>`;
  else if (shape.subscript) body += `<${hh}subscript/>`;
  return `${open}${body}</${hh}charPr>`;
}

const MARGIN_FIELDS = { intent: 'indent', left: 'left', right: 'right', prev: 'prev', next: 'next' };

/**
 * Stored value per HWPUNIT for a length inside a paraPr: 1 within the
 * hp:case for the HwpUnitChar namespace, 2 elsewhere (hp:default, no switch),
 * the reader's unitHolder in reverse.
 */
function storedScale(el, stop) {
  for (let p = el.parent; p && p !== stop; p = p.parent) {
    if (p.local === 'case') return /HwpUnitChar/.test(Object.values(p.attrs).join(' ')) ? 1 : 2;
  }
  return 2;
}

/**
 * An hh:paraPr for a shape the editor added: the base shape's element with
 * alignment, margins, line spacing and border reference set from the model
 * (in both branches of an hp:switch).
 */
export function paraPrXml(src, shape, baseEl, hh) {
  if (!baseEl) {
    const hc = 'hc:';
    const m = Object.entries(MARGIN_FIELDS).map(([tag, f]) => `<${hc}${tag} value="${Math.round(shape[f] * 2)}" unit="HWPUNIT"/>`).join('');
    const ls = shape.lineSpacingType === 'PERCENT' ? shape.lineSpacing : shape.lineSpacing * 2;
    return `<${hh}paraPr id="${shape.id}" tabPrIDRef="${shape.tabDef}" condense="0" fontLineHeight="0" snapToGrid="1" suppressLineNumbers="0" checked="0">`
      + `<${hh}align horizontal="${shape.align}" vertical="${shape.vertAlign}"/>`
      + `<${hh}heading type="NONE" idRef="0" level="0"/>`
      + `<${hh}breakSetting breakLatinWord="${shape.breakLatinWord}" breakNonLatinWord="${shape.breakNonLatinWord}" widowOrphan="${shape.widowOrphan ? 1 : 0}" keepWithNext="${shape.keepWithNext ? 1 : 0}" keepLines="${shape.keepLines ? 1 : 0}" pageBreakBefore="${shape.pageBreakBefore ? 1 : 0}" lineWrap="BREAK"/>`
      + `<${hh}margin>${m}</${hh}margin>`
      + `<${hh}lineSpacing type="${shape.lineSpacingType}" value="${Math.round(ls)}" unit="HWPUNIT"/>`
      + `<${hh}border borderFillIDRef="${shape.borderFill}" offsetLeft="0" offsetRight="0" offsetTop="0" offsetBottom="0" connect="0" ignoreMargin="0"/>`
      + `</${hh}paraPr>`;
  }
  const replace = new Map();
  const dirty = new Set();
  const set = (el, text) => { replace.set(el, () => text); markDirty(dirty, el); };
  const walk = (el) => {
    for (const c of el.children) {
      if (c.name === '#text') continue;
      if (c.local === 'align' && c.parent === baseEl) {
        set(c, startTagWith(src, c, { horizontal: shape.align, vertical: shape.vertAlign }));
      } else if (c.local === 'border' && c.parent === baseEl) {
        set(c, startTagWith(src, c, { borderFillIDRef: shape.borderFill }));
      } else if (c.local === 'breakSetting' && c.parent === baseEl) {
        set(c, startTagWith(src, c, {
          keepWithNext: shape.keepWithNext ? 1 : 0, keepLines: shape.keepLines ? 1 : 0,
          pageBreakBefore: shape.pageBreakBefore ? 1 : 0, widowOrphan: shape.widowOrphan ? 1 : 0,
        }));
      } else if (c.local === 'lineSpacing') {
        const v = shape.lineSpacingType === 'PERCENT' ? shape.lineSpacing : shape.lineSpacing * storedScale(c, baseEl);
        set(c, startTagWith(src, c, { type: shape.lineSpacingType, value: Math.round(v) }));
      } else if (c.parent && c.parent.local === 'margin' && MARGIN_FIELDS[c.local]) {
        set(c, startTagWith(src, c, { value: Math.round(shape[MARGIN_FIELDS[c.local]] * storedScale(c, baseEl)) }));
      } else {
        walk(c);
      }
    }
  };
  walk(baseEl);
  dirty.add(baseEl);
  const inner = emitElement(src, baseEl, replace, dirty);
  const openLen = baseEl.openEnd - baseEl.start;
  return startTagWith(src, baseEl, { id: shape.id }, true) + inner.slice(openLen);
}

/**
 * The header part's new text, or null when no shape was added.
 * @param {*} doc
 * @param {{src:string, root:*, counts:{charShapes:number, paraShapes:number}}} header
 */
export function writeHeader(doc, header) {
  const newChars = doc.charShapes.slice(header.counts.charShapes);
  const newParas = doc.paraShapes.slice(header.counts.paraShapes);
  if (!newChars.length && !newParas.length) return null;
  const { src, root } = header;
  const hh = prefixOf(root, 'hh:');
  const replace = new Map();
  const dirty = new Set();
  const refList = child(root, 'refList');
  if (!refList) throw new Error('header.xml has no reference lists to add shapes to');
  const baseEl = (list, shape) => {
    let s = shape;
    for (let guard = 0; s && guard < 64; guard++) {
      if (s.raw && s.raw.el) return s.raw.el;
      s = s.baseId !== undefined && s.baseId !== s.id ? list[s.baseId] : null;
    }
    return null;
  };
  const appendTo = (listName, itemsXml, added) => {
    const listEl = child(refList, listName);
    if (listEl) {
      // itemCnt counts elements: ids may leave gaps, so it is not the highest id + 1
      const total = listEl.children.filter((c) => c.name !== '#text').length + added;
      replace.set(listEl, () => {
        const open = startTagWith(src, listEl, { itemCnt: total }, true);
        const inner = listEl.selfClosing ? '' : src.slice(listEl.openEnd, listEl.end - `</${listEl.name}>`.length);
        return `${open}${inner}${itemsXml}</${listEl.name}>`;
      });
      markDirty(dirty, listEl);
    } else {
      // a list the part lacks goes at the end of the reference lists
      const close = `</${refList.name}>`;
      replace.set(refList, () => src.slice(refList.start, refList.end - close.length)
        + `<${hh}${listName} itemCnt="${added}">${itemsXml}</${hh}${listName}>${close}`);
      markDirty(dirty, refList);
    }
  };
  if (newChars.length) {
    appendTo('charProperties', newChars.map((s) => charPrXml(src, s, baseEl(doc.charShapes, s), hh)).join(''), newChars.length);
  }
  if (newParas.length) {
    appendTo('paraProperties', newParas.map((s) => paraPrXml(src, s, baseEl(doc.paraShapes, s), hh)).join(''), newParas.length);
  }
  return header.prolog + emitElement(src, root, replace, dirty) + src.slice(root.end);
}
