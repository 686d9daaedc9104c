// Drawing objects of a document read from HWP as HWPX elements (hp:rect,
// hp:ellipse, hp:arc, hp:polygon, hp:curve, hp:line, hp:container with its
// members, hp:pic members of groups): placement, the stored transform
// (offsets, sizes and rendering matrices as read), outline, fill, geometry,
// text box and caption. The HWPX reader gives back the same model.

import { el } from './hwpx-header.js';

const MAX_DEPTH = 32;
const ELEMENT = { rect: 'hp:rect', ellipse: 'hp:ellipse', arc: 'hp:arc', polygon: 'hp:polygon', curve: 'hp:curve', line: 'hp:line',
  container: 'hp:container', picture: 'hp:pic' };

/** Can every part of this object be written (no kind HWPX lacks, no picture without its image)? */
export function convertible(shape, hasImage, depth = 0) {
  if (!shape || depth > MAX_DEPTH || !ELEMENT[shape.kind] || shape.refused) return false;
  if (shape.kind === 'picture') return !!(shape.pic && hasImage(shape.pic.binId));
  return !shape.children || shape.children.every((c) => convertible(c, hasImage, depth + 1));
}

// Model matrices are [a, b, c, d, e, f]; HWPX stores rows e1..e6.
const matrix = (tag, m) => el(tag, { e1: m[0], e2: m[2], e3: m[4], e4: m[1], e5: m[3], e6: m[5] });
const point = (tag, p) => el(tag, { x: (p && p.x) | 0, y: (p && p.y) | 0 });
const margins = (tag, m) => el(tag, { left: (m && m.left) | 0, right: (m && m.right) | 0, top: (m && m.top) | 0, bottom: (m && m.bottom) | 0 });

function subList(list, vertAlign, io, depth) {
  return el('hp:subList', { id: '', textDirection: 'HORIZONTAL', lineWrap: 'BREAK', vertAlign: vertAlign || 'TOP', linkListIDRef: 0,
    linkListNextIDRef: 0, textWidth: 0, textHeight: 0, hasTextRef: 0, hasNumRef: 0 }, io.paras(list.paras || [], depth + 1));
}

function common(shape, w, h) {
  const sc = shape.xform || {};
  const ow = sc.orgWidth || w; const oh = sc.orgHeight || h;
  const I = [1, 0, 0, 1, 0, 0];
  const pairs = sc.pairs && sc.pairs.length ? sc.pairs : [{ scale: I, rotation: I }];
  return el('hp:offset', { x: sc.offsetX | 0, y: sc.offsetY | 0 }) + el('hp:orgSz', { width: ow, height: oh })
    + el('hp:curSz', { width: sc.curWidth | 0, height: sc.curHeight | 0 })
    + el('hp:flip', { horizontal: sc.flipH ? 1 : 0, vertical: sc.flipV ? 1 : 0 })
    + el('hp:rotationInfo', { angle: sc.angle | 0, centerX: sc.centerX | 0, centerY: sc.centerY | 0, rotateimage: 1 })
    + `<hp:renderingInfo>${matrix('hc:transMatrix', sc.trans || I)}${pairs.map((p) => matrix('hc:scaMatrix', p.scale || I) + matrix('hc:rotMatrix', p.rotation || I)).join('')}</hp:renderingInfo>`;
}

function geometry(shape) {
  const g = shape.geom || {};
  switch (shape.kind) {
    case 'rect': return (g.pts || []).slice(0, 4).map((p, i) => point('hc:pt' + i, p)).join('');
    case 'line': return point('hc:startPt', g.start) + point('hc:endPt', g.end);
    case 'ellipse': case 'arc': return point('hc:center', g.center) + point('hc:ax1', g.ax1) + point('hc:ax2', g.ax2);
    case 'polygon': return (g.pts || []).map((p) => point('hc:pt', p)).join('');
    case 'curve': {
      const pts = g.pts || [];
      let out = '';
      for (let i = 0; i + 1 < pts.length; i++) {
        out += el('hp:seg', { type: (g.segs && g.segs[i]) === 'LINE' ? 'LINE' : 'CURVE', x1: pts[i].x | 0, y1: pts[i].y | 0, x2: pts[i + 1].x | 0, y2: pts[i + 1].y | 0 });
      }
      return out;
    }
    default: return '';
  }
}

function outline(shape, io) {
  const l = shape.line;
  let out = l ? el('hp:lineShape', { color: l.color || '#000000', width: l.width | 0, style: l.style || 'SOLID', endCap: 'FLAT',
    headStyle: l.headStyle || 'NORMAL', tailStyle: l.tailStyle || 'NORMAL', headfill: l.headFill === false ? 0 : 1, tailfill: l.tailFill === false ? 0 : 1,
    headSz: l.headSz || 'MEDIUM_MEDIUM', tailSz: l.tailSz || 'MEDIUM_MEDIUM', outlineStyle: 'NORMAL', alpha: 0 }) : '';
  let brush = shape.fill ? el('hc:winBrush', { faceColor: shape.fill, hatchColor: '#000000', alpha: 0 }) : '';
  const img = shape.fillImage && io.imageName(shape.fillImage.binId);
  if (img) brush += el('hc:imgBrush', { mode: 'TOTAL' }, el('hc:img', { binaryItemIDRef: img, bright: 0, contrast: 0, effect: 'REAL_PIC', alpha: 0 }));
  if (brush) out += el('hc:fillBrush', {}, brush);
  return out;
}

function member(shape, io, depth, level) {
  const tag = ELEMENT[shape.kind];
  const sc = shape.xform || {};
  const w = sc.curWidth || shape.width | 0; const h = sc.curHeight || shape.height | 0;
  const id = io.id();
  const base = { id, zOrder: 0, numberingType: 'PICTURE', textWrap: (shape.pos && shape.pos.textWrap) || 'IN_FRONT_OF_TEXT', textFlow: 'BOTH_SIDES',
    lock: 0, dropcapstyle: 'None', href: '', groupLevel: level, instid: id };
  if (shape.kind === 'rect') base.ratio = (shape.geom && shape.geom.ratio) | 0;
  if (shape.kind === 'arc') base.type = (shape.geom && shape.geom.type) || 'NORMAL';
  if (shape.kind === 'picture') {
    const pic = shape.pic || {};
    const ow = sc.orgWidth || pic.orgWidth | 0; const oh = sc.orgHeight || pic.orgHeight | 0;
    const dw = pic.orgWidth || ow; const dh = pic.orgHeight || oh;
    return el(tag, { ...base, reverse: 0 }, common(shape, w, h)
      + `<hp:imgRect>${point('hc:pt0', { x: 0, y: 0 })}${point('hc:pt1', { x: ow, y: 0 })}${point('hc:pt2', { x: ow, y: oh })}${point('hc:pt3', { x: 0, y: oh })}</hp:imgRect>`
      + el('hp:imgClip', { left: 0, right: dw, top: 0, bottom: dh }) + margins('hp:inMargin', null) + el('hp:imgDim', { dimwidth: dw, dimheight: dh })
      + el('hc:img', { binaryItemIDRef: io.imageName(pic.binId), bright: 0, contrast: 0, effect: 'REAL_PIC', alpha: 0 }) + '<hp:effects/>');
  }
  let inner = common(shape, w, h);
  if (shape.kind === 'container') {
    for (const c of shape.children || []) inner += member(c, io, depth + 1, level + 1);
  } else {
    inner += outline(shape, io);
    const box = shape.textBox;
    if (box && box.paras && depth < MAX_DEPTH) {
      inner += el('hp:drawText', { lastWidth: w, name: '', editable: 0 }, subList(box, box.vertAlign, io, depth) + margins('hp:textMargin', box.margin));
    }
    inner += geometry(shape);
  }
  if (level === 0) {
    inner += el('hp:sz', { width: shape.width | 0, widthRelTo: 'ABSOLUTE', height: shape.height | 0, heightRelTo: 'ABSOLUTE', protect: 0 })
      + io.pos(shape.pos) + margins('hp:outMargin', shape.outMargin);
    const cap = shape.caption;
    if (cap && cap.paras && depth < MAX_DEPTH) {
      inner += el('hp:caption', { side: cap.side || 'BOTTOM', fullSz: 0, width: cap.width | 0, gap: cap.gap | 0, lastWidth: shape.width | 0 }, subList(cap, 'TOP', io, depth));
    }
  }
  return el(tag, base, inner);
}

/**
 * The HWPX element of a top-level drawing object. io: {id(): number,
 * paras(list, depth): XML, pos(ObjectPos): hp:pos XML, imageName(binId): the
 * package's item name or null}.
 */
export function shapeXml(shape, io, depth = 0) {
  return member(shape, io, depth, 0);
}
