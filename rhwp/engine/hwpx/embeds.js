// Form controls, equations, charts and OLE objects of an HWPX run read into
// the model's EmbeddedObject (see model.js). The element itself stays the
// run's `src`, so the writer puts it back as stored; this only describes
// what the display draws.

import { child, childrenNamed, intAttr, boolAttr, strAttr, textContent } from '../shared/xml.js';
import { colorOf } from './header.js';
import { margins, objectPos } from './placement.js';

export const FORM_CONTROLS = new Set(['btn', 'checkBtn', 'radioBtn', 'comboBox', 'listBox', 'edit', 'scrollBar']);
// Characters drawn over each other (hp:compose) and text with a note above
// or below it (hp:dutmal): said as text set like a character.
const TEXT_OBJECTS = new Set(['compose', 'dutmal']);
// Objects kept but not drawn: an empty frame at their place.
const FRAMES = new Set(['textart', 'video', 'unknownObject']);
const EMBEDDED = new Set([...FORM_CONTROLS, ...TEXT_OBJECTS, ...FRAMES, 'equation', 'chart', 'ole']);

// A list box or combo box lists at most this many items (the rest are not
// drawn: a list box shows a few rows anyway).
const MAX_ITEMS = 200;
// Longest caption, value or equation script kept for drawing.
const MAX_TEXT = 10000;

const cut = (s) => (s.length > MAX_TEXT ? s.slice(0, MAX_TEXT) : s);

/** Is this run child one readEmbedded describes (hp:switch included)? */
export function isEmbedded(local) {
  return EMBEDDED.has(local) || local === 'switch';
}

// hp:switch offers the same object in several forms: a case the reader
// knows (a chart) before the default (its OLE stand-in).
function chooseSwitch(el) {
  for (const c of childrenNamed(el, 'case')) {
    const inner = c.children.find((k) => k.name !== '#text' && EMBEDDED.has(k.local));
    if (inner) return inner;
  }
  const d = child(el, 'default');
  return d ? d.children.find((k) => k.name !== '#text' && EMBEDDED.has(k.local)) || null : null;
}

function formOf(el) {
  const cpr = child(el, 'formCharPr');
  const form = {
    type: el.local,
    caption: cut(strAttr(el, 'caption')),
    checked: strAttr(el, 'value') === 'CHECKED',
    text: '',
    items: [],
    charShape: intAttr(cpr, 'charPrIDRef', -1),
    foreColor: colorOf(strAttr(el, 'foreColor')) || '#000000',
    backColor: strAttr(el, 'backStyle') === 'TRANSPARENT' ? null : colorOf(strAttr(el, 'backColor')),
    frame: boolAttr(el, 'drawFrame', true),
    align: strAttr(el, 'alignText', 'LEFT'),
  };
  const items = childrenNamed(el, 'listItem').slice(0, MAX_ITEMS).map((it) => cut(strAttr(it, 'displayText') || strAttr(it, 'value')));
  form.items = items;
  if (el.local === 'edit') form.text = cut(textContent(child(el, 'text') || { children: [] }));
  else if (el.local === 'comboBox') form.text = cut(strAttr(el, 'selectedValue')) || items[0] || '';
  else if (el.local === 'listBox') form.text = cut(strAttr(el, 'selectedValue'));
  return form;
}

/**
 * The EmbeddedObject of a run child (a form control, hp:equation, hp:chart,
 * hp:ole, or an hp:switch holding one), or null. `warn` hears what is not
 * drawn as the document shows it.
 */
export function readEmbedded(el, warn) {
  const obj = el.local === 'switch' ? chooseSwitch(el) : el;
  if (!obj) return null;
  if (TEXT_OBJECTS.has(obj.local)) {
    const main = obj.local === 'compose' ? strAttr(obj, 'composeText') : textContent(child(obj, 'mainText') || { children: [] });
    const sub = obj.local === 'dutmal' ? textContent(child(obj, 'subText') || { children: [] }) : '';
    return {
      kind: 'text', width: 0, height: 0, outMargin: { left: 0, right: 0, top: 0, bottom: 0 },
      pos: { treatAsChar: true, vertRelTo: 'PARA', horzRelTo: 'PARA', vertAlign: 'TOP', horzAlign: 'LEFT', vertOffset: 0, horzOffset: 0, textWrap: 'TOP_AND_BOTTOM' },
      text: { main: cut(main), sub: cut(sub), subBelow: strAttr(obj, 'posType', 'TOP') === 'BOTTOM' },
    };
  }
  const sz = child(obj, 'sz');
  const out = {
    kind: FORM_CONTROLS.has(obj.local) ? 'form' : obj.local,
    width: Math.max(0, intAttr(sz, 'width')),
    height: Math.max(0, intAttr(sz, 'height')),
    pos: objectPos(obj),
    outMargin: margins(child(obj, 'outMargin')),
  };
  if (out.kind === 'form') out.form = formOf(obj);
  else if (out.kind === 'equation') {
    out.equation = {
      script: cut(textContent(child(obj, 'script') || { children: [] })),
      size: intAttr(obj, 'baseUnit', 1000),
      color: colorOf(strAttr(obj, 'textColor')) || '#000000',
      baseline: intAttr(obj, 'baseLine', 80),
      font: strAttr(obj, 'font'),
    };
  } else if (out.kind === 'chart') warn('a chart is kept but shown as an empty frame');
  else if (FRAMES.has(out.kind)) warn(`a drawing object (${out.kind}) is kept but shown as an empty frame`);
  else warn('an embedded OLE object is kept but shown as an empty frame');
  return out;
}
