// HWPX drawing objects written as a few lines of XML into the blank corpus
// document (the corpus has no arc, connector or nested group): each object
// placed on the paper at a known box, so a test can look for its ink there.
// Also an HWP document whose drawing objects lost their components.
import JSZip from 'jszip';
import { hwpxWith } from './hwp-note-fixtures.mjs';
import { corpusFile } from './hwp-damaged.mjs';
import { readCfb, writeCfb } from '../../../rhwp/engine/shared/cfb.js';
import { parseFileHeader } from '../../../rhwp/engine/hwp5/header.js';
import { inflateRaw } from '../../../rhwp/engine/hwp5/inflate.js';
import { deflateRaw } from '../../../rhwp/engine/hwp5/deflate.js';
import { readRecords, TAG } from '../../../rhwp/engine/hwp5/records.js';
import { concatBytes } from '../../../rhwp/engine/shared/bytes.js';

const esc = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;');
const M = (tag, e) => `<hc:${tag} e1="${e[0]}" e2="${e[1]}" e3="${e[2]}" e4="${e[3]}" e5="${e[4]}" e6="${e[5]}"/>`;
const ID = [1, 0, 0, 0, 1, 0];

/** A text box paragraph list (XML); `inner` is XML put in its run before the text (an object in the box). */
export function drawText(text, vertAlign = 'CENTER', inner = '') {
  return `<hp:drawText lastWidth="0" name="" editable="0"><hp:subList id="" textDirection="HORIZONTAL" lineWrap="BREAK" vertAlign="${vertAlign}" linkListIDRef="0" linkListNextIDRef="0" textWidth="0" textHeight="0" hasTextRef="0" hasNumRef="0">`
    + `<hp:p id="0" paraPrIDRef="0" styleIDRef="0" pageBreak="0" columnBreak="0" merged="0"><hp:run charPrIDRef="0">${inner}<hp:t>${esc(text)}</hp:t></hp:run></hp:p>`
    + '</hp:subList><hp:textMargin left="283" right="283" top="283" bottom="283"/></hp:drawText>';
}

/**
 * One drawing object. o: {kind, x, y, w, h (its box on the paper, HWPUNIT),
 * geom (XML of its points), fill ('#rrggbb' | null), line ({color, width,
 * style, head, tail}), text (text box), inText (XML of an object in the
 * text box), image (bin item id of a picture fill), wrap, level (inside a group), off
 * ({x, y} in the group), shadow ({type, color, x, y}), pairs ([[scale e1..e6], [rotation e1..e6]], stored
 * after the translation), org ({w, h}: its own size), inner (members' XML)}.
 */
export function shapeXml(o) {
  const org = o.org || { w: o.w, h: o.h };
  const off = o.off || { x: 0, y: 0 };
  const pairs = o.pairs || [[ID, ID]];
  const line = o.line || {};
  let x = `<hp:${o.kind} id="1" zOrder="0" numberingType="PICTURE" textWrap="${o.wrap || 'IN_FRONT_OF_TEXT'}" textFlow="BOTH_SIDES" lock="0" dropcapstyle="None" href="" groupLevel="${o.level | 0}" instid="1"${o.attrs || ''}>`
    + `<hp:offset x="${off.x}" y="${off.y}"/><hp:orgSz width="${org.w}" height="${org.h}"/><hp:curSz width="0" height="0"/><hp:flip horizontal="0" vertical="0"/>`
    + `<hp:rotationInfo angle="${o.angle | 0}" centerX="${org.w / 2}" centerY="${org.h / 2}" rotateimage="1"/>`
    + `<hp:renderingInfo>${M('transMatrix', [1, 0, off.x, 0, 1, off.y])}${pairs.map(([s, r]) => M('scaMatrix', s) + M('rotMatrix', r)).join('')}</hp:renderingInfo>`;
  if (o.kind !== 'container') {
    x += `<hp:lineShape color="${line.color || '#000000'}" width="${line.width ?? 33}" style="${line.style || 'SOLID'}" endCap="FLAT" headStyle="${line.head || 'NORMAL'}" tailStyle="${line.tail || 'NORMAL'}" headfill="1" tailfill="1" headSz="MEDIUM_MEDIUM" tailSz="MEDIUM_MEDIUM" outlineStyle="NORMAL" alpha="0"/>`;
    if (o.fill || o.image) {
      x += `<hc:fillBrush>${o.fill ? `<hc:winBrush faceColor="${o.fill}" hatchColor="#000000" alpha="0"/>` : ''}`
        + `${o.image ? `<hc:imgBrush mode="TOTAL"><hc:img binaryItemIDRef="${o.image}" bright="0" contrast="0" effect="REAL_PIC" alpha="0"/></hc:imgBrush>` : ''}</hc:fillBrush>`;
    }
    if (o.shadow) x += `<hp:shadow type="${o.shadow.type}" color="${o.shadow.color}" offsetX="${o.shadow.x}" offsetY="${o.shadow.y}" alpha="0"/>`;
    if (o.text) x += drawText(o.text, 'CENTER', o.inText || '');
    x += o.geom || '';
  } else x += o.inner || '';
  if (!o.level) {
    x += `<hp:sz width="${o.w}" widthRelTo="ABSOLUTE" height="${o.h}" heightRelTo="ABSOLUTE" protect="0"/>`
      + `<hp:pos treatAsChar="0" affectLSpacing="0" flowWithText="0" allowOverlap="1" holdAnchorAndSO="0" vertRelTo="${o.rel ? 'PARA' : 'PAPER'}" horzRelTo="${o.rel ? 'COLUMN' : 'PAPER'}" vertAlign="TOP" horzAlign="LEFT" vertOffset="${o.y}" horzOffset="${o.x}"/>`
      + '<hp:outMargin left="0" right="0" top="0" bottom="0"/>';
  }
  return x + `</hp:${o.kind}>`;
}

export const pt = (tag, x, y) => `<hc:${tag} x="${x}" y="${y}"/>`;

const bodyPara = (objectsXml, text) => `<hp:p id="0" paraPrIDRef="0" styleIDRef="0" pageBreak="0" columnBreak="0" merged="0"><hp:run charPrIDRef="0">${objectsXml}<hp:t>${esc(text)}</hp:t></hp:run></hp:p>`;

/** The blank document with one paragraph holding these objects (XML) and some text. */
export function hwpxWithShapes(objectsXml, text = 'body text') {
  return hwpxWith(bodyPara(objectsXml, text));
}

/** The one-picture corpus document (its bin item "image1") with a paragraph of these objects after its own. */
export async function hwpxWithShapesAndImage(objectsXml) {
  const zip = await JSZip.loadAsync(corpusFile('hwpx/hwpxlib__SimplePicture.hwpx'));
  const sec = await zip.file('Contents/section0.xml').async('string');
  const at = sec.lastIndexOf('</hs:sec>');
  zip.file('Contents/section0.xml', sec.slice(0, at) + bodyPara(objectsXml, '') + sec.slice(at));
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}

/**
 * An HWP 5.0 corpus document whose drawing objects lost their shape
 * component records (and the kind records under them): the controls stay,
 * with nothing saying what to draw.
 */
export function hwpWithoutShapeComponents(name) {
  const cfb = readCfb(corpusFile('hwp/' + name));
  const compressed = (parseFileHeader(cfb.get('FileHeader'))).compressed;
  const streams = cfb.paths.map((path) => ({ path, bytes: cfb.get(path) })).filter((s) => s.bytes);
  for (const s of streams) {
    if (!/^BodyText\/Section\d+$/.test(s.path)) continue;
    const recs = readRecords(compressed ? inflateRaw(s.bytes, 1 << 26) : s.bytes, s.path);
    const kept = [];
    let drop = -1;
    for (const r of recs) {
      if (drop >= 0 && r.level > drop) continue;
      drop = r.tag === TAG.SHAPE_COMPONENT ? r.level : -1;
      if (drop < 0) kept.push(r.raw);
    }
    const body = concatBytes(kept);
    s.bytes = compressed ? deflateRaw(body) : body;
  }
  return writeCfb(streams);
}
