// SVG page pictures read with the page's XML reader (core/xml.js). Limits
// keep hostile input cheap: at most MAX_NODES elements and text runs, and
// MAX_DEPTH levels; content beyond them is dropped, not an error, so a
// picture too large or too deep loses that part only.
import { parseXml } from '../core/xml.js';

export const MAX_NODES = 500000;
export const MAX_DEPTH = 256;

// The root element of an SVG text. Throws XmlError when the text is not
// well-formed XML.
export function parseSvg(text) {
  return parseXml(String(text || ''), { maxNodes: MAX_NODES, maxDepth: MAX_DEPTH, drop: true }).root;
}
