// A hollow TrueType font as a PDF composite font: Type 0 over a CIDFontType2
// with Identity-H encoding and CIDToGIDMap Identity, so the codes in the
// content are the font file's own glyph ids. Widths, the ToUnicode map and
// the font's own character map cover only the characters drawn: glyphs are
// chosen by id, and a Korean face's full map costs some 40 KB compressed
// per face, its widths and ToUnicode tens of thousands of entries.
import { PDFString } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';

const hex4 = (n) => n.toString(16).toUpperCase().padStart(4, '0');

function utf16Hex(s) {
  let out = '';
  for (let i = 0; i < s.length; i++) out += hex4(s.charCodeAt(i));
  return out;
}

// Records the glyphs a font's strings use and encodes the strings.
export class FontUse {
  constructor(font) {
    this.font = font;
    this.glyphs = new Map(); // gid → {text, width}
    this.cps = new Map(); // code point → gid
  }

  // The string as a hex string of 2-byte glyph ids, one per character.
  encode(str) {
    let out = '';
    for (const ch of str) {
      const cp = ch.codePointAt(0);
      const g = this.font.glyphForCodePoint(cp);
      if (!this.cps.has(cp)) this.cps.set(cp, g.id);
      if (!this.glyphs.has(g.id)) this.glyphs.set(g.id, { text: ch, width: g.advanceWidth || 0 });
      out += hex4(g.id);
    }
    return '<' + out + '>';
  }
}

function toUnicode(glyphs) {
  const entries = [...glyphs].filter(([gid, v]) => gid !== 0 && v.text).sort((a, b) => a[0] - b[0]);
  const lines = ['/CIDInit /ProcSet findresource begin', '12 dict begin', 'begincmap',
    '/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def',
    '/CMapName /Adobe-Identity-UCS def', '/CMapType 2 def',
    '1 begincodespacerange', '<0000> <FFFF>', 'endcodespacerange'];
  for (let k = 0; k < entries.length; k += 100) {
    const block = entries.slice(k, k + 100);
    lines.push(block.length + ' beginbfchar');
    for (const [gid, v] of block) lines.push('<' + hex4(gid) + '> <' + utf16Hex(v.text) + '>');
    lines.push('endbfchar');
  }
  lines.push('endcmap', 'CMapName currentdict /CMap defineresource pop', 'end', 'end');
  return lines.join('\n');
}

const SAFE_NAME = (s) => String(s || 'Font').replace(/[^A-Za-z0-9_.-]/g, '').slice(0, 100) || 'Font';

function subsetTag(k) {
  let s = '';
  let n = k + 1;
  for (let i = 0; i < 6; i++) { s += String.fromCharCode(65 + (n % 26)); n = Math.floor(n / 26) + 7 * (i + 1); }
  return s;
}

// Writes the font into the document; returns the Type 0 font's reference.
// bytes: the hollow font file; use: the FontUse that encoded its strings;
// k: its running number (for the subset tag).
export function embedType0(doc, bytes, use, k) {
  const ctx = doc.context;
  const font = use.font;
  const scale = 1000 / (font.unitsPerEm || 1000);
  const r = (v) => Math.round((v || 0) * scale);
  const name = subsetTag(k) + '+' + SAFE_NAME(font.postscriptName);
  const fileRef = ctx.register(ctx.flateStream(bytes, { Length1: bytes.length }));
  const bb = font.bbox || { minX: 0, minY: 0, maxX: 0, maxY: 0 };
  const descriptor = ctx.register(ctx.obj({
    Type: 'FontDescriptor',
    FontName: name,
    Flags: 4,
    FontBBox: [r(bb.minX), r(bb.minY), r(bb.maxX), r(bb.maxY)],
    ItalicAngle: font.italicAngle || 0,
    Ascent: r(font.ascent),
    Descent: r(font.descent),
    CapHeight: r(font.capHeight || font.ascent),
    StemV: 80,
    FontFile2: fileRef,
  }));
  const gids = [...use.glyphs.keys()].sort((a, b) => a - b);
  const W = [];
  for (let i = 0; i < gids.length;) {
    const start = gids[i];
    const run = [];
    while (i < gids.length && gids[i] === start + run.length) { run.push(r(use.glyphs.get(gids[i]).width)); i++; }
    W.push(start, run);
  }
  const cid = ctx.register(ctx.obj({
    Type: 'Font',
    Subtype: 'CIDFontType2',
    BaseFont: name,
    CIDSystemInfo: { Registry: PDFString.of('Adobe'), Ordering: PDFString.of('Identity'), Supplement: 0 },
    FontDescriptor: descriptor,
    CIDToGIDMap: 'Identity',
    DW: 1000,
    W,
  }));
  const cmap = ctx.register(ctx.flateStream(toUnicode(use.glyphs)));
  return ctx.register(ctx.obj({
    Type: 'Font',
    Subtype: 'Type0',
    BaseFont: name,
    Encoding: 'Identity-H',
    DescendantFonts: [cid],
    ToUnicode: cmap,
  }));
}

