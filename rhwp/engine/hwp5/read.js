// HWP 5.0 document bytes -> the shared model. DOM-free and synchronous.

import { createDoc, createSection } from '../model.js';
import { readCfb, isCfb } from '../shared/cfb.js';
import { parseFileHeader, Hwp5Error } from './header.js';
import { inflateRaw } from './inflate.js';
import { readRecords, TAG } from './records.js';
import { parseDocInfo, binStreamName } from './docinfo.js';
import { parseParaList } from './section.js';
import { readHwp5Numbering } from './numbering-read.js';
import { readTable, readPicture, readSectionDef, readColumns, readHeaderFooter, readPageNumber, readPageHiding, readNewNumber, masterPageOf } from './objects.js';
import { readEmbedded } from './embeds.js';
import { readShape } from './shapes.js';
import { readNoteShapes, readNote, readAutoNum } from './notes.js';

// Largest decompressed stream accepted (a 1,000-page text document needs a
// few MiB; pictures are separate streams).
export const MAX_STREAM = 256 * 1024 * 1024;
const MAX_SECTIONS = 1000;

const MEDIA = { png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', gif: 'image/gif', bmp: 'image/bmp',
  tif: 'image/tiff', tiff: 'image/tiff', wmf: 'image/x-wmf', emf: 'image/x-emf', svg: 'image/svg+xml' };

/** Is this an HWP 5.0 compound file (signature and a FileHeader stream)? */
export function isHwp5(bytes) {
  if (!isCfb(bytes)) return false;
  try {
    return readCfb(bytes, { lenient: true }).has('FileHeader');
  } catch {
    return false;
  }
}

export function unpack(stored, compressed, what) {
  if (!compressed) return stored;
  try {
    return inflateRaw(stored, MAX_STREAM);
  } catch (e) {
    throw new Hwp5Error('damaged HWP document: ' + what + ' does not decompress (' + e.message + ')', 'damaged');
  }
}

/**
 * @param {Uint8Array} bytes
 * @returns {{value: import('../model.js').Doc, warnings: string[]}}
 */
export function readHwp5(bytes) {
  const warnings = [];
  let cfb;
  try {
    cfb = readCfb(bytes);
  } catch (e) {
    throw new Hwp5Error(e.message, 'damaged');
  }
  const fh = cfb.get('FileHeader');
  const header = parseFileHeader(fh);
  const stored = cfb.get('DocInfo');
  if (!stored) throw new Hwp5Error('damaged HWP document: the DocInfo stream is missing', 'damaged');
  const docInfoData = unpack(stored, header.compressed, 'DocInfo');
  const info = wrap(() => parseDocInfo(readRecords(docInfoData, 'DocInfo'), warnings));

  const doc = createDoc('hwp');
  doc.fonts = info.fonts;
  doc.charShapes = info.charShapes;
  doc.paraShapes = info.paraShapes;
  doc.borderFills = info.borderFills;
  doc.styles = info.styles;
  doc.tabDefs = info.tabDefs;
  readHwp5Numbering(info.recs, doc, warnings);
  doc.beginNumbers = { page: (info.props && info.props.startPage) || 1 };

  // Embedded pictures and other bin items, keyed by their 1-based index.
  info.binItems.forEach((item, i) => {
    if (item.kind !== 1) return;
    const name = binStreamName(item.binId, item.ext);
    const raw = cfb.get(name);
    if (!raw) { warnings.push('missing picture stream ' + name); return; }
    const compressed = item.compress === 1 || (item.compress === 0 && header.compressed);
    // Decompressed on first use: a page without pictures never pays for them.
    let data = compressed ? null : raw;
    doc.binData.set(String(i + 1), {
      name, ext: item.ext, mediaType: MEDIA[item.ext] || 'application/octet-stream', stored: raw, compressed,
      get bytes() {
        if (!data) {
          try { data = inflateRaw(raw, MAX_STREAM); } catch { data = raw; warnings.push(name + ' does not decompress; kept as stored'); }
        }
        return data;
      },
      set bytes(v) { data = v; },
    });
  });

  const sectionPaths = [];
  for (let i = 0; i < MAX_SECTIONS && cfb.has('BodyText/Section' + i); i++) sectionPaths.push('BodyText/Section' + i);
  if (!sectionPaths.length) throw new Hwp5Error('damaged HWP document: no BodyText/Section0 stream', 'damaged');

  const sources = [];
  for (const path of sectionPaths) {
    const data = unpack(cfb.get(path), header.compressed, path);
    const recs = wrap(() => readRecords(data, path));
    const section = createSection();
    const ctx = sectionContext(section, warnings, (id) => oleKind(cfb, header, info, id));
    const { paras, next } = wrap(() => parseParaList(recs, 0, recs.length ? recs[0].level : 0, ctx, 0));
    if (next < recs.length) warnings.push(path + ': ' + (recs.length - next) + ' trailing records kept as they are');
    const lastPage = paras.length ? trailingMasterPage(paras[paras.length - 1], ctx) : null;
    if (lastPage) (section.masterPages || (section.masterPages = [])).push(lastPage.mp);
    section.paras = paras;
    section.src = { path, trailing: recs.slice(next), lastPageList: lastPage ? lastPage.tail : [] };
    doc.sections.push(section);
    sources.push(section.src);
  }
  doc.meta.pageCountHint = storedPageCount(doc);
  const counts = { charShapes: info.charShapes.length, paraShapes: info.paraShapes.length,
    faces: Object.fromEntries(Object.entries(info.fonts).map(([l, list]) => [l, list.length])) };
  doc.source = { kind: 'hwp5', cfb, header, fileHeader: fh, docInfo: info, docInfoData, sectionPaths, counts };
  return { value: doc, warnings };
}

function wrap(fn) {
  try {
    return fn();
  } catch (e) {
    if (e instanceof Hwp5Error) throw e;
    throw new Hwp5Error('damaged HWP document: ' + e.message, 'damaged');
  }
}

// What an OLE object's storage holds: 'chart' when it carries a chart's
// own description (an OOXMLChartContents stream), else 'ole'. Read only
// for documents that have OLE objects; a storage that does not unpack is 'ole'.
function oleKind(cfb, header, info, binId) {
  const item = info.binItems[binId - 1];
  if (!item || item.kind !== 2 || !item.binId) return 'ole';
  const name = [binStreamName(item.binId, 'OLE'), binStreamName(item.binId, 'ole')].find((n) => cfb.has(n));
  if (!name) return 'ole';
  try {
    const compressed = item.compress === 1 || (item.compress === 0 && header.compressed);
    const data = compressed ? inflateRaw(cfb.get(name), MAX_STREAM) : cfb.get(name);
    // The storage follows a 4-byte length.
    const inner = readCfb(data.subarray(4), { lenient: true });
    return inner.has('OOXMLChartContents') ? 'chart' : 'ole';
  } catch {
    return 'ole';
  }
}

/**
 * A paragraph list after the records of a section's last paragraph: the
 * section's master page for its last page. Its records leave the
 * paragraph's (`tail`): the writer puts them after whatever paragraph is
 * last when it saves, so a paragraph added at the end does not strand them.
 */
function trailingMasterPage(para, ctx) {
  const { own, order } = para.src;
  const i = own.findIndex((r) => r.tag === TAG.LIST_HEADER);
  if (i < 0) return null;
  const lh = own[i];
  const first = own[i + 1];
  if (!first || first.tag !== TAG.PARA_HEADER || first.level !== lh.level) return null;
  const tail = own.slice(i);
  const at = order.length - tail.length;
  if (at < 0 || tail.some((r, k) => order[at + k] !== r)) return null;
  try {
    const { paras, next } = parseParaList(own, i + 1, first.level, ctx, 1);
    if (next !== own.length) return null;
    own.length = i;
    order.length = at;
    return { mp: masterPageOf({ paras, listHeader: lh }, 'LAST_PAGE'), tail };
  } catch {
    return null;
  }
}

function sectionContext(section, warnings, oleKindOf) {
  let haveColumns = false;
  return {
    warnings,
    table: readTable,
    picture: readPicture,
    embedded: (node) => readEmbedded(node, warnings, oleKindOf),
    control(node, run, para) {
      switch (node.id) {
        case 'secd': {
          const def = readSectionDef(node);
          if (def.page) section.page = def.page;
          if (!section.startPageNumber) section.startPageNumber = def.startPageNumber;
          section.hideFirst = def.hideFirst;
          section.pageBorderShow = def.pageBorderShow;
          section.pageBorders = def.pageBorders;
          section.outlineShape = def.outlineShape;
          section.masterPages = def.masterPages;
          if (!section.notes) section.notes = readNoteShapes(node);
          break;
        }
        case 'cold': {
          // Each definition starts its own set of columns; the section's is its first.
          run.columns = readColumns(node);
          if (!haveColumns) { section.columns = run.columns; haveColumns = true; }
          break;
        }
        case 'head': case 'foot': {
          const hf = readHeaderFooter(node, para);
          if (hf) (node.id === 'head' ? section.headers : section.footers).push(hf);
          break;
        }
        case 'pgnp': section.pageNumber = run.pageNumber = readPageNumber(node); break;
        case 'gso ': {
          const warn = (w) => { if (warnings.length < 1000) warnings.push(w); };
          const shape = readShape(node, warn);
          if (shape) run.shape = shape;
          else if (!run.object) warn('a drawing object without its shape component is not drawn');
          break;
        }
        case 'pghd': run.pageHiding = readPageHiding(node); break;
        case 'nwno': run.newNum = readNewNumber(node); break;
        case 'fn  ': case 'en  ': { const note = readNote(node); if (note) run.note = note; break; }
        case 'atno': { const num = readAutoNum(node); if (num) run.autoNum = num; break; }
        default: break;
      }
    },
  };
}

/**
 * Pages the stored line segments describe: a line whose vertical position
 * goes back up starts a new page (in a section of several columns only when
 * it is back in the first column). 0 when the file stores no line segments.
 */
export function storedPageCount(doc) {
  let pages = 0;
  for (const section of doc.sections) {
    let prev = -1;
    let any = false;
    for (const para of section.paras) {
      for (const seg of para.lineSegs) {
        if (!any) { pages++; any = true; } else if (seg.vertpos < prev && !(section.columns.count > 1 && seg.horzpos > 0)) pages++;
        prev = seg.vertpos;
      }
    }
  }
  return pages;
}
