// What a conversion between HWP and HWPX would leave out. Conversions carry
// text, character and paragraph shapes, fonts, tables, pictures, page setup
// (with columns), headers and footers, page numbers, footnotes, endnotes and
// automatic numbers; everything else a document holds is listed here so the
// Save dialog can ask first.

import { walkParas } from '../model.js';
import { convertible } from './shapes-hwpx.js';
import { buildable } from './shapes-build.js';

/** Feature keys with the English label the dialog shows (translated like other interface text). */
export const LOSS_LABELS = Object.freeze({
  footnotes: 'Footnotes and endnotes',
  drawings: 'Drawing objects and text boxes',
  equations: 'Equations',
  charts: 'Charts',
  fields: 'Fields, form fields and hyperlinks',
  bookmarks: 'Bookmarks',
  autoNumbers: 'Automatic numbers',
  hiddenComments: 'Hidden comments',
  pageControls: 'Page hiding and page number changes',
  numbering: 'Paragraph numbering and bullets',
  trackedChanges: 'Tracked changes (deletions are applied)',
  other: 'Other objects',
});

// Controls the conversions carry, by format (HWP control ids, HWPX element names).
const KEPT = new Set(['secd', 'cold', 'head', 'foot', 'pgnp', 'secPr', 'colPr', 'header', 'footer', 'pageNum',
  'fn', 'en', 'footNote', 'endNote', 'atno', 'autoNum']);

const KIND = [
  [/^(fn|en|footNote|endNote)$/, 'footnotes'],
  [/^(gso|rect|line|ellipse|arc|polygon|curve|connectLine|container|textart|ole|video|pic|switch)$/, 'drawings'],
  [/^(eqed|equation)$/, 'equations'],
  [/^chart$/, 'charts'],
  [/^(%.*|inline4|fieldBegin|fieldEnd|form|formObject|btn|checkBtn|radioBtn|comboBox|edit|listBox|scrollBar)$/, 'fields'],
  [/^(bokm|bookmark|idxm|indexmark)$/, 'bookmarks'],
  [/^(atno|autoNum)$/, 'autoNumbers'],
  [/^(tcmt|hiddenComment)$/, 'hiddenComments'],
  [/^(pghd|pgct|nwno|pageHiding|pageNumCtrl|newNum)$/, 'pageControls'],
  [/^(deleteBegin|deleteEnd|insertBegin|insertEnd)$/, 'trackedChanges'],
];

function kindOf(name) {
  for (const [re, key] of KIND) if (re.test(name)) return key;
  return 'other';
}

/**
 * @param {import('../model.js').Doc} doc
 * @param {'hwp'|'hwpx'} target
 * @returns {{key: string, label: string, count: number}[]} empty when nothing is lost
 */
export function conversionLosses(doc, target) {
  if (!doc || doc.format === target) return [];
  const counts = new Map();
  const add = (key) => counts.set(key, (counts.get(key) || 0) + 1);
  const used = new Set();
  walkParas(doc, (p) => {
    used.add(p.paraShape);
    for (const r of p.runs) {
      if (r.deleted) add('trackedChanges');
      if (r.type !== 'ctrl') continue;
      const name = String(r.name || '').trim();
      // A field's end mark belongs to its start: count each field once.
      if (KEPT.has(name) || name === 'fieldEnd' || name === 'inline4') continue;
      if (name === 'missing') continue;
      // Drawing objects the other format can hold go across.
      const hasImage = (id) => doc.binData.has(String(id));
      if (r.shape && !r.object && (target === 'hwpx' ? convertible(r.shape, hasImage) : buildable(r.shape, hasImage))) continue;
      add(kindOf(name));
    }
    return false;
  });
  // Numbering and bullets live in paragraph shapes and DocInfo definitions
  // the conversion does not carry.
  for (const id of used) {
    const ps = doc.paraShapes[id];
    if (ps && ps.heading && ps.heading.type !== 'NONE') {
      add('numbering');
      break;
    }
  }
  return [...counts].map(([key, count]) => ({ key, label: LOSS_LABELS[key], count })).sort((a, b) => b.count - a.count);
}
