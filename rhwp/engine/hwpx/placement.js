// How an HWPX object (table, picture, drawing object, form control,
// equation) is placed: hp:pos and the object's textWrap, and the margin
// elements (hp:outMargin, hp:inMargin, hp:cellMargin, hp:textMargin).

import { child, intAttr, boolAttr, strAttr } from '../shared/xml.js';

/** A margin element's four sides (0 when missing). */
export function margins(el) {
  return { left: intAttr(el, 'left'), right: intAttr(el, 'right'), top: intAttr(el, 'top'), bottom: intAttr(el, 'bottom') };
}

/** The model's ObjectPos of an object element. */
export function objectPos(objEl) {
  const pos = child(objEl, 'pos');
  return {
    treatAsChar: boolAttr(pos, 'treatAsChar'),
    vertRelTo: strAttr(pos, 'vertRelTo', 'PARA'),
    horzRelTo: strAttr(pos, 'horzRelTo', 'COLUMN'),
    vertAlign: strAttr(pos, 'vertAlign', 'TOP'),
    horzAlign: strAttr(pos, 'horzAlign', 'LEFT'),
    vertOffset: intAttr(pos, 'vertOffset'),
    horzOffset: intAttr(pos, 'horzOffset'),
    textWrap: strAttr(objEl, 'textWrap', 'TOP_AND_BOTTOM'),
  };
}
