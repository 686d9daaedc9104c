// Paragraph numbering and bullet definitions of Contents/header.xml
// (hh:numberings, hh:bullets) and the heading each paragraph shape asks for
// (hh:paraPr/hh:heading), read into the model: doc.numberings,
// doc.bullets, ParaShape.heading. Nothing here is written back: the writer
// keeps these elements as stored.

import { child, childrenNamed, intAttr, boolAttr, strAttr, ownText } from '../shared/xml.js';
import { MAX_DEFS, MAX_LEVELS, MAX_HEAD_TEXT, noHeading } from '../layout/numbering.js';

const HEADING_TYPES = new Set(['NONE', 'OUTLINE', 'NUMBER', 'BULLET']);

/** A paragraph head (hh:paraHead) as the model holds it. */
function readParaHead(el) {
  const cs = intAttr(el, 'charPrIDRef', -1);
  return {
    start: intAttr(el, 'start', 1),
    format: strAttr(el, 'numFormat', 'DIGIT'),
    text: ownText(el).slice(0, MAX_HEAD_TEXT),
    // 4294967295 (and any id out of range) means "the paragraph's own".
    charShape: cs >= 0 && cs < 0x7fffffff ? cs : -1,
    align: strAttr(el, 'align', 'LEFT'),
    useInstWidth: boolAttr(el, 'useInstWidth', true),
    autoIndent: boolAttr(el, 'autoIndent', true),
    widthAdjust: intAttr(el, 'widthAdjust', 0),
    textOffsetType: strAttr(el, 'textOffsetType', 'PERCENT') === 'PERCENT' ? 'PERCENT' : 'HWPUNIT',
    textOffset: intAttr(el, 'textOffset', 50),
    checkable: boolAttr(el, 'checkable', false),
  };
}

function byId(items, warnings, what) {
  const out = [];
  for (const item of items) {
    if (!(item.id >= 1 && item.id <= MAX_DEFS)) { warnings.push(`${what} with id ${item.id} ignored`); continue; }
    out[item.id] = item;
  }
  return out;
}

/**
 * Reads numbering and bullet definitions and sets `heading` on every
 * paragraph shape read from an hh:paraPr.
 * @param {*} refList  hh:refList
 */
export function readNumberingDefs(refList, doc, warnings) {
  const list = (holder, item) => {
    const h = refList && child(refList, holder);
    return h ? childrenNamed(h, item).slice(0, MAX_DEFS) : [];
  };
  doc.numberings = byId(list('numberings', 'numbering').map((el) => {
    const levels = [];
    for (const ph of childrenNamed(el, 'paraHead')) {
      const level = intAttr(ph, 'level', 0);
      if (level >= 1 && level <= MAX_LEVELS) levels[level - 1] = readParaHead(ph);
    }
    return { id: intAttr(el, 'id', -1), start: intAttr(el, 'start', 1), levels };
  }), warnings, 'numbering');
  doc.bullets = byId(list('bullets', 'bullet').map((el) => {
    const ph = child(el, 'paraHead');
    const image = boolAttr(el, 'useImage', false);
    return {
      id: intAttr(el, 'id', -1),
      char: strAttr(el, 'char', '').slice(0, 2),
      checkedChar: strAttr(el, 'checkedChar', '').slice(0, 2),
      image,
      // the picture a picture bullet shows (a binary item id)
      imageBin: image ? strAttr(child(el, 'img'), 'binaryItemIDRef') : '',
      head: readParaHead(ph || { attrs: {}, children: [] }),
    };
  }), warnings, 'bullet');
  for (const ps of doc.paraShapes) {
    const el = ps && ps.raw && ps.raw.el;
    const h = el && child(el, 'heading');
    const type = strAttr(h, 'type', 'NONE');
    ps.heading = h && HEADING_TYPES.has(type) && type !== 'NONE'
      ? { type, id: intAttr(h, 'idRef', 0), level: Math.max(0, Math.min(MAX_LEVELS - 1, intAttr(h, 'level', 0))), checked: boolAttr(el, 'checked', false) }
      : noHeading();
  }
}
