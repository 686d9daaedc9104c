// Master page parts (Contents/masterpageN.xml, hm:masterPage): a section's
// hp:secPr names them by manifest id; each holds a type (BOTH, EVEN, ODD,
// LAST_PAGE, OPTIONAL_PAGE), the page an optional one shows on, whether it
// overlaps the others (pageDuplicate) or lies in front of the body
// (pageFront), and one hp:subList of paragraphs. Read for drawing; the
// writer copies the parts as stored.

import { child, intAttr, boolAttr, strAttr } from '../shared/xml.js';
import { readListParas } from './section.js';

const TYPES = new Set(['BOTH', 'EVEN', 'ODD', 'LAST_PAGE', 'OPTIONAL_PAGE']);

/**
 * Sets section.masterPages from the parts its secPr names.
 * `load(href)` resolves to the parsed part ({root}) or null.
 */
export async function readMasterPages(doc, items, load, warnings) {
  for (const section of doc.sections) {
    const refs = section.masterPageRefs;
    if (!refs) continue;
    const list = [];
    for (const id of refs) {
      // A manifest that forgot the part: the name its id gives.
      const item = items.get(id);
      const part = await load(item ? item.href : 'Contents/' + id + '.xml');
      if (!part || part.root.local !== 'masterPage') {
        if (warnings.length < 1000) warnings.push('master page ' + id + ' is missing; not shown');
        continue;
      }
      const el = part.root;
      const type = strAttr(el, 'type', 'BOTH').toUpperCase();
      const sub = child(el, 'subList');
      list.push({
        type: TYPES.has(type) ? type : 'BOTH',
        paras: sub ? readListParas(sub, doc, warnings, section) : [],
        textWidth: sub ? intAttr(sub, 'textWidth', 0) : 0,
        textHeight: sub ? intAttr(sub, 'textHeight', 0) : 0,
        pageNumber: intAttr(el, 'pageNumber', 0),
        duplicate: el.attrs && 'pageDuplicate' in el.attrs ? boolAttr(el, 'pageDuplicate') : undefined,
        front: boolAttr(el, 'pageFront'),
      });
    }
    if (list.length) section.masterPages = list;
  }
}
