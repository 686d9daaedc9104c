// A document read from HWP written as a new HWPX package: the declared
// feature set (text, shapes, fonts, tables, pictures, page setup, headers,
// footers, page numbers, footnotes and endnotes, automatic numbers, drawing
// objects with their text boxes). Other
// controls are left out; conversionLosses names them first.

import { paraText, walkParas } from '../model.js';
import { getZip } from '../hwpx/zip.js';
import { NS, XML_DECL, esc, el, headerXml } from './hwpx-header.js';
import { noteXml, notePrXml, autoNumXml } from '../hwpx/notes-write.js';
import { noteShape } from '../note-shapes.js';
import { shapeXml, convertible } from './shapes-hwpx.js';

const SPECIAL = { '\u00A0': '<hp:nbSpace/>', '\u2007': '<hp:fwSpace/>', '\u00AD': '<hp:hyphen/>', '\t': '<hp:tab/>', '\n': '<hp:lineBreak/>' };
const MEDIA = { png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', gif: 'image/gif', bmp: 'image/bmp', tif: 'image/tiff',
  tiff: 'image/tiff', wmf: 'image/x-wmf', emf: 'image/x-emf', svg: 'image/svg+xml' };

const textXml = (s) => s.replace(/[\u00A0\u2007\u00AD\t\n]|[^\u00A0\u2007\u00AD\t\n]+/g, (m) => SPECIAL[m] || esc(m));

function posXml(pos) {
  const p = pos || {};
  return el('hp:pos', { treatAsChar: p.treatAsChar ? 1 : 0, affectLSpacing: 0, flowWithText: 1, allowOverlap: 0, holdAnchorAndSO: 0,
    vertRelTo: p.vertRelTo || 'PARA', horzRelTo: p.horzRelTo || 'COLUMN', vertAlign: p.vertAlign || 'TOP', horzAlign: p.horzAlign || 'LEFT',
    vertOffset: p.vertOffset | 0, horzOffset: p.horzOffset | 0 });
}
const marginXml = (name, m) => el(name, { left: (m && m.left) | 0, right: (m && m.right) | 0, top: (m && m.top) | 0, bottom: (m && m.bottom) | 0 });
const szXml = (w, h) => el('hp:sz', { width: w | 0, widthRelTo: 'ABSOLUTE', height: h | 0, heightRelTo: 'ABSOLUTE', protect: 0 });

class SectionXml {
  constructor(doc, section, binNames, warnings) {
    Object.assign(this, { doc, section, binNames, warnings, headers: 0, footers: 0, ids: 1, masterIds: [] });
  }

  /** The section's master pages as parts: [{id, xml}] (ids from `first` on). */
  masterParts(first) {
    return (this.section.masterPages || []).map((mp, i) => {
      const id = 'masterpage' + (first + i);
      const sub = el('hp:subList', { id: '', textDirection: 'HORIZONTAL', lineWrap: 'BREAK', vertAlign: 'TOP', linkListIDRef: 0, linkListNextIDRef: 0,
        textWidth: mp.textWidth | 0, textHeight: mp.textHeight | 0, hasTextRef: 0, hasNumRef: 0 }, this.paras(mp.paras || [], 1));
      return { id, xml: XML_DECL + `<hm:masterPage ${NS} id="${id}" type="${mp.type}" pageNumber="${mp.pageNumber | 0}" pageDuplicate="${mp.duplicate === false ? 0 : 1}" pageFront="${mp.front ? 1 : 0}">` + sub + '</hm:masterPage>' };
    });
  }

  paras(list, depth = 0) {
    if (depth > 40) throw new Error('paragraphs nested too deep to save');
    return list.map((p) => this.para(p, depth)).join('');
  }

  para(p, depth) {
    let out = '';
    for (const run of p.runs) {
      const cs = run.charShape | 0;
      const inner = this.run(run, depth);
      if (inner !== null) out += `<hp:run charPrIDRef="${cs}">${inner}</hp:run>`;
    }
    if (!out) out = `<hp:run charPrIDRef="${(p.runs[0] && p.runs[0].charShape) | 0}"/>`;
    // The lines as laid out for an edited or moved paragraph (layout/segments.js).
    const segs = (p._laidSegs || p.lineSegs || []).map((s) => el('hp:lineseg', { textpos: s.textpos, vertpos: s.vertpos, vertsize: s.vertsize,
      textheight: s.textheight, baseline: s.baseline, spacing: s.spacing, horzpos: s.horzpos, horzsize: s.horzsize, flags: s.flags >>> 0 })).join('');
    return `<hp:p id="0" paraPrIDRef="${p.paraShape | 0}" styleIDRef="${p.style | 0}" pageBreak="${p.pageBreak ? 1 : 0}" columnBreak="${p.columnBreak ? 1 : 0}" merged="0">`
      + out + (segs ? `<hp:linesegarray>${segs}</hp:linesegarray>` : '') + '</hp:p>';
  }

  run(run, depth) {
    switch (run.type) {
      case 'text': return run.deleted ? null : `<hp:t>${textXml(run.text)}</hp:t>`;
      case 'tab': return '<hp:t><hp:tab/></hp:t>';
      case 'lineBreak': return '<hp:t><hp:lineBreak/></hp:t>';
      case 'table': return this.table(run.table, depth);
      case 'picture': return this.picture(run.pic);
      default: return this.ctrl(run, depth);
    }
  }

  ctrl(run, depth) {
    const s = this.section;
    switch (run.name) {
      case 'secPr': return this.secPr();
      case 'colPr': {
        const c = run.columns || s.columns || { count: 1, gap: 0, type: 'NEWSPAPER' };
        const sizes = c.widths && c.widths.length === c.count ? c.widths : null;
        const line = c.line && c.line.type && c.line.type !== 'NONE'
          ? el('hp:colLine', { type: c.line.type, width: `${Math.round((c.line.width * 2540) / 7200) / 100} mm`, color: c.line.color || '#000000' }) : '';
        return `<hp:ctrl>${el('hp:colPr', { id: '', type: c.type || 'NEWSPAPER', layout: c.layout || 'LEFT', colCount: c.count || 1, sameSz: sizes ? 0 : 1, sameGap: c.gap | 0 },
          line + (sizes ? sizes.map((z) => el('hp:colSz', { width: z.width | 0, gap: z.gap | 0 })).join('') : ''))}</hp:ctrl>`;
      }
      case 'header': case 'footer': {
        const hf = run.name === 'header' ? s.headers[this.headers++] : s.footers[this.footers++];
        if (!hf) return null;
        const sub = el('hp:subList', { id: '', textDirection: 'HORIZONTAL', lineWrap: 'BREAK', vertAlign: 'TOP', linkListIDRef: 0, linkListNextIDRef: 0,
          textWidth: hf.textWidth | 0, textHeight: hf.textHeight | 0, hasTextRef: 0, hasNumRef: 0 }, this.paras(hf.paras, depth + 1));
        return `<hp:ctrl>${el(run.name === 'header' ? 'hp:header' : 'hp:footer', { id: this.ids++, applyPageType: hf.applyTo || 'BOTH' }, sub)}</hp:ctrl>`;
      }
      case 'pageNum': {
        const pn = run.pageNumber || s.pageNumber;
        return pn ? `<hp:ctrl>${el('hp:pageNum', { pos: pn.pos, formatType: pn.format, sideChar: pn.sideChar || '' })}</hp:ctrl>` : null;
      }
      case 'footNote': case 'endNote': return run.note ? noteXml(run.note, this.ids++, this.paras(run.note.paras, depth + 1)) : null;
      case 'autoNum': return run.autoNum ? autoNumXml(run.autoNum) : null;
      default: return run.shape && !run.object ? this.shape(run.shape, depth) : null;
    }
  }

  secPr() {
    const s = this.section;
    const p = s.page;
    const m = p.margin;
    const upright = p.landscape ? [Math.min(p.width, p.height), Math.max(p.width, p.height)] : [p.width, p.height];
    const note = (type, kind) => notePrXml(type, noteShape(s, kind));
    const border = (type) => {
      const e = (s.pageBorders || []).find((b) => b.type === type);
      const o = (e && e.offset) || { left: 1417, right: 1417, top: 1417, bottom: 1417 };
      return el('hp:pageBorderFill', { type, borderFillIDRef: e ? e.borderFill | 0 : 1, textBorder: e ? e.textBorder : 'PAPER',
        headerInside: e && e.headerInside ? 1 : 0, footerInside: e && e.footerInside ? 1 : 0, fillArea: e ? e.fillArea : 'PAPER' },
      el('hp:offset', { left: o.left | 0, right: o.right | 0, top: o.top | 0, bottom: o.bottom | 0 }));
    };
    const hide = s.hideFirst || {};
    const show = s.pageBorderShow || {};
    return el('hp:secPr', { id: '', textDirection: 'HORIZONTAL', spaceColumns: 1134, tabStop: 8000, tabStopVal: 4000, tabStopUnit: 'HWPUNIT',
      outlineShapeIDRef: 0, memoShapeIDRef: 0, textVerticalWidthHead: 0, masterPageCnt: this.masterIds.length },
    el('hp:grid', { lineGrid: 0, charGrid: 0, wonggojiFormat: 0 })
      + el('hp:startNum', { pageStartsOn: 'BOTH', page: s.startPageNumber | 0, pic: 0, tbl: 0, equation: 0 })
      + el('hp:visibility', { hideFirstHeader: hide.header ? 1 : 0, hideFirstFooter: hide.footer ? 1 : 0, hideFirstMasterPage: hide.masterPage ? 1 : 0,
        border: show.border || 'SHOW_ALL', fill: show.fill || 'SHOW_ALL', hideFirstPageNum: hide.pageNumber ? 1 : 0, hideFirstEmptyLine: 0, showLineNumber: 0 })
      + el('hp:lineNumberShape', { restartType: 0, countBy: 0, distance: 0, startNumber: 0 })
      + el('hp:pagePr', { landscape: p.landscape ? 'NARROWLY' : 'WIDELY', width: upright[0], height: upright[1], gutterType: 'LEFT_ONLY' },
        el('hp:margin', { header: m.header, footer: m.footer, gutter: m.gutter | 0, left: m.left, right: m.right, top: m.top, bottom: m.bottom }))
      + note('footNotePr', 'footNote') + note('endNotePr', 'endNote') + border('BOTH') + border('EVEN') + border('ODD')
      + this.masterIds.map((id) => el('hp:masterPage', { idRef: id })).join(''));
  }

  table(t, depth) {
    const cells = t.cells.slice().sort((a, b) => a.row - b.row || a.col - b.col);
    let rows = '';
    for (let r = 0; r < t.rows; r++) {
      const own = (c) => (c.margin && t.inMargin && ['left', 'right', 'top', 'bottom'].some((k) => c.margin[k] !== t.inMargin[k])) ? 1 : 0;
      const tcs = cells.filter((c) => c.row === r).map((c) => el('hp:tc', { name: '', header: c.header ? 1 : 0, hasMargin: own(c), protect: 0, editable: 0, dirty: 0, borderFillIDRef: c.borderFill || 1 },
        el('hp:subList', { id: '', textDirection: 'HORIZONTAL', lineWrap: 'BREAK', vertAlign: c.vertAlign || 'CENTER', linkListIDRef: 0, linkListNextIDRef: 0,
          textWidth: 0, textHeight: 0, hasTextRef: 0, hasNumRef: 0 }, this.paras(c.paras, depth + 1))
        + el('hp:cellAddr', { colAddr: c.col, rowAddr: c.row }) + el('hp:cellSpan', { colSpan: c.colSpan || 1, rowSpan: c.rowSpan || 1 })
        + el('hp:cellSz', { width: c.width | 0, height: c.height | 0 }) + marginXml('hp:cellMargin', c.margin))).join('');
      rows += `<hp:tr>${tcs}</hp:tr>`;
    }
    return el('hp:tbl', { id: this.ids++, zOrder: 0, numberingType: 'TABLE', textWrap: (t.pos && t.pos.textWrap) || 'TOP_AND_BOTTOM', textFlow: 'BOTH_SIDES', lock: 0,
      dropcapstyle: 'None', pageBreak: t.pageBreak || 'CELL', repeatHeader: t.repeatHeader ? 1 : 0, rowCnt: t.rows, colCnt: t.cols, cellSpacing: t.cellSpacing | 0,
      borderFillIDRef: t.borderFill || 1, noAdjust: 0 },
    szXml(t.width, t.height) + posXml(t.pos) + marginXml('hp:outMargin', t.outMargin) + this.caption(t.caption, t, depth)
      + marginXml('hp:inMargin', t.inMargin) + rows);
  }

  caption(cap, t, depth) {
    if (!cap || !cap.paras || !cap.paras.length) return '';
    return el('hp:caption', { side: cap.side || 'BOTTOM', fullSz: cap.fullSize ? 1 : 0, width: cap.width | 0, gap: cap.gap | 0, lastWidth: (cap.lastWidth || t.width) | 0 },
      el('hp:subList', { id: '', textDirection: 'HORIZONTAL', lineWrap: 'BREAK', vertAlign: 'TOP', linkListIDRef: 0, linkListNextIDRef: 0,
        textWidth: 0, textHeight: 0, hasTextRef: 0, hasNumRef: 0 }, this.paras(cap.paras, depth + 1)));
  }

  shape(shape, depth) {
    const hasImage = (id) => this.binNames.has(String(id));
    if (!convertible(shape, hasImage)) return null;
    return shapeXml(shape, { id: () => this.ids++, paras: (list, d) => this.paras(list, d), pos: posXml,
      imageName: (id) => this.binNames.get(String(id)) || null }, depth);
  }

  picture(pic) {
    const name = this.binNames.get(pic.binId);
    if (!name) { this.warnings.push('a picture without its image was left out'); return null; }
    const w = pic.width | 0; const h = pic.height | 0;
    const ow = pic.orgWidth || w; const oh = pic.orgHeight || h;
    const c = pic.crop || { left: 0, top: 0, right: 0, bottom: 0 };
    const m = (k) => el(k, { e1: 1, e2: 0, e3: 0, e4: 0, e5: 1, e6: 0 });
    return el('hp:pic', { id: this.ids++, zOrder: 0, numberingType: 'PICTURE', textWrap: (pic.pos && pic.pos.textWrap) || 'TOP_AND_BOTTOM', textFlow: 'BOTH_SIDES',
      lock: 0, dropcapstyle: 'None', href: '', groupLevel: 0, instid: this.ids, reverse: 0 },
    el('hp:offset', { x: 0, y: 0 }) + el('hp:orgSz', { width: w, height: h }) + el('hp:curSz', { width: w, height: h })
      + el('hp:flip', { horizontal: 0, vertical: 0 }) + el('hp:rotationInfo', { angle: 0, centerX: w >> 1, centerY: h >> 1, rotateimage: 1 })
      + `<hp:renderingInfo>${m('hc:transMatrix')}${m('hc:scaMatrix')}${m('hc:rotMatrix')}</hp:renderingInfo>`
      + el('hc:img', { binaryItemIDRef: name, bright: 0, contrast: 0, effect: 'REAL_PIC', alpha: 0 })
      + `<hp:imgRect>${el('hc:pt0', { x: 0, y: 0 })}${el('hc:pt1', { x: w, y: 0 })}${el('hc:pt2', { x: w, y: h })}${el('hc:pt3', { x: 0, y: h })}</hp:imgRect>`
      + el('hp:imgClip', { left: c.left | 0, right: ow - (c.right | 0), top: c.top | 0, bottom: oh - (c.bottom | 0) })
      + el('hp:inMargin', { left: 0, right: 0, top: 0, bottom: 0 }) + el('hp:imgDim', { dimwidth: ow, dimheight: oh }) + '<hp:effects/>'
      + szXml(w, h) + posXml(pic.pos) + marginXml('hp:outMargin', pic.outMargin));
  }
}

/**
 * @param {import('../model.js').Doc} doc
 * @param {{JSZip?: *, warnings?: string[]}} [opts]
 * @returns {Promise<Uint8Array>} the .hwpx file
 */
export async function hwp5ToHwpx(doc, opts = {}) {
  const JSZip = getZip(opts.JSZip);
  const warnings = opts.warnings || [];
  const zip = new JSZip();
  const binNames = new Map();
  const binItems = [];
  let n = 0;
  for (const [key, item] of doc.binData) {
    n += 1;
    const ext = (item.ext || 'bin').toLowerCase();
    const id = 'image' + n;
    binNames.set(key, id);
    binItems.push({ id, href: `BinData/${id}.${ext}`, type: MEDIA[ext] || 'application/octet-stream', bytes: item.bytes });
  }
  const masters = [];
  const sections = doc.sections.map((s) => {
    const sx = new SectionXml(doc, s, binNames, warnings);
    const parts = sx.masterParts(masters.length);
    sx.masterIds = parts.map((m) => m.id);
    masters.push(...parts);
    return XML_DECL + `<hs:sec ${NS}>` + sx.paras(s.paras) + '</hs:sec>';
  });
  let preview = '';
  walkParas(doc, (p) => { preview += paraText(p).replace(/\uFFFC/g, '') + '\r\n'; return preview.length > 1000; });

  const manifest = [el('opf:item', { id: 'header', href: 'Contents/header.xml', 'media-type': 'application/xml' })]
    .concat(binItems.map((b) => el('opf:item', { id: b.id, href: b.href, 'media-type': b.type, isEmbeded: 1 })))
    .concat(sections.map((_, i) => el('opf:item', { id: 'section' + i, href: `Contents/section${i}.xml`, 'media-type': 'application/xml' })))
    .concat(masters.map((m) => el('opf:item', { id: m.id, href: `Contents/${m.id}.xml`, 'media-type': 'application/xml' })))
    .concat([el('opf:item', { id: 'settings', href: 'settings.xml', 'media-type': 'application/xml' })]);
  const spine = ['header'].concat(sections.map((_, i) => 'section' + i)).map((id) => el('opf:itemref', { idref: id, linear: 'yes' })).join('');
  const title = (doc.meta && doc.meta.title) || '';
  const hpf = XML_DECL + `<opf:package ${NS} version="" unique-identifier="" id="">`
    + `<opf:metadata><opf:title>${esc(title)}</opf:title><opf:language>ko</opf:language></opf:metadata>`
    + `<opf:manifest>${manifest.join('')}</opf:manifest><opf:spine>${spine}</opf:spine></opf:package>`;
  const container = XML_DECL + '<ocf:container xmlns:ocf="urn:oasis:names:tc:opendocument:xmlns:container" xmlns:hpf="http://www.hancom.co.kr/schema/2011/hpf">'
    + '<ocf:rootfiles><ocf:rootfile full-path="Contents/content.hpf" media-type="application/hwpml-package+xml"/>'
    + '<ocf:rootfile full-path="Preview/PrvText.txt" media-type="text/plain"/></ocf:rootfiles></ocf:container>';
  const version = XML_DECL + '<hv:HCFVersion xmlns:hv="http://www.hancom.co.kr/hwpml/2011/version" tagetApplication="WORDPROCESSOR" major="5" minor="1" micro="1" buildNumber="0" os="1" xmlVersion="1.4" application="Orvel" appVersion="1, 0, 0, 0"/>';
  const settings = XML_DECL + '<ha:HWPApplicationSetting xmlns:ha="http://www.hancom.co.kr/hwpml/2011/app" xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0"><ha:CaretPosition listIDRef="0" paraIDRef="0" pos="0"/></ha:HWPApplicationSetting>';

  zip.file('mimetype', 'application/hwp+zip', { compression: 'STORE', createFolders: false });
  zip.file('version.xml', version, { createFolders: false });
  zip.file('Contents/header.xml', headerXml(doc), { createFolders: false });
  sections.forEach((x, i) => zip.file(`Contents/section${i}.xml`, x, { createFolders: false }));
  for (const m of masters) zip.file(`Contents/${m.id}.xml`, m.xml, { createFolders: false });
  for (const b of binItems) zip.file(b.href, b.bytes, { createFolders: false });
  zip.file('Contents/content.hpf', hpf, { createFolders: false });
  zip.file('settings.xml', settings, { createFolders: false });
  zip.file('META-INF/container.xml', container, { createFolders: false });
  zip.file('Preview/PrvText.txt', preview.slice(0, 1000), { createFolders: false });
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE', compressionOptions: { level: 6 } });
}
