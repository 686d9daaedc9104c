// SVG `text` elements as PDF text items in embedded fonts. A run takes one
// font for all the characters it can show; characters that font lacks (and
// no other candidate covers) are drawn as glyph outlines of the outline
// font in their place, so the rest of the run stays searchable text.
import { textContent } from '../core/xml.js';
import { fmt, len, numbers } from './geometry.js';
import { rgbOp, alphaOp } from './paint.js';
import { neededCodePoints } from './fontset.js';

const ITALIC_SLANT = 0.2;

export function runText(el) {
  const raw = textContent(el).replace(/[\t\n\r ]+/g, ' ');
  return el.attrs['xml:space'] === 'preserve' ? raw : raw.trim();
}

export function isBold(w) {
  const v = String(w || '').trim();
  return v === 'bold' || v === 'bolder' || (Number(v) >= 600);
}

export function advanceOf(font, str) {
  let w = 0;
  for (const ch of str) w += font.glyphForCodePoint(ch.codePointAt(0)).advanceWidth || 0;
  return w;
}

// Character spacing or horizontal scale that makes `natural` fill `target`.
export function fitLength(target, natural, chars, size, adjust) {
  const out = { scale: 100, spacing: 0 };
  if (!(target > 0) || !(natural > 0) || Math.abs(target - natural) <= 0.01) return out;
  if (adjust === 'spacingAndGlyphs') { out.scale = (100 * target) / natural; return out; }
  if (chars > 1) {
    const sp = (target - natural) / (chars - 1);
    if (sp < -0.06 * size) out.scale = (100 * target) / natural;
    else out.spacing = sp;
  }
  return out;
}

// Pieces of a run: [{text, cand, outline}] by the font each character is
// shown in (fontFor: code point → candidate or null); outline pieces are
// characters no font has. Spaces stay with the piece before them;
// neighbours in one font are joined.
function pieces(str, fontFor, first) {
  const out = [];
  for (const ch of str) {
    const c = ch.codePointAt(0);
    const last = out[out.length - 1];
    const cand = c > 32 ? fontFor(c) : (last && last.cand) || first;
    if (last && last.cand === cand) last.text += ch;
    else out.push({ text: ch, cand, outline: !cand });
  }
  return out;
}

// Outline path operators of one glyph through the matrix [a 0 c d e f].
function glyphOps(glyph, a, c, d, e, f) {
  const P = (x, y) => fmt(a * x + c * y + e) + ' ' + fmt(d * y + f);
  const ops = [];
  let cx = 0; let cy = 0;
  for (const cmd of glyph.path.commands) {
    const v = cmd.args;
    switch (cmd.command) {
      case 'moveTo': ops.push(P(v[0], v[1]) + ' m'); cx = v[0]; cy = v[1]; break;
      case 'lineTo': ops.push(P(v[0], v[1]) + ' l'); cx = v[0]; cy = v[1]; break;
      case 'quadraticCurveTo': {
        const [qx, qy, x, y] = v;
        ops.push(P(cx + (2 / 3) * (qx - cx), cy + (2 / 3) * (qy - cy)) + ' ' + P(x + (2 / 3) * (qx - x), y + (2 / 3) * (qy - y)) + ' ' + P(x, y) + ' c');
        cx = x; cy = y;
        break;
      }
      case 'bezierCurveTo': ops.push(P(v[0], v[1]) + ' ' + P(v[2], v[3]) + ' ' + P(v[4], v[5]) + ' c'); cx = v[4]; cy = v[5]; break;
      case 'closePath': ops.push('h'); break;
      default: break;
    }
  }
  return ops;
}

// Parts for one text element: PDF operator lines and text items, pushed
// onto `parts`. inh: inherited values; p: its paint record.
export async function textParts(ctx, el, inh, p, parts) {
  let str = runText(el);
  if (!str) return;
  const size = len(inh['font-size'], 16);
  const x = numbers(el.attrs.x)[0] || 0;
  const y = numbers(el.attrs.y)[0] || 0;
  const bold = isBold(inh['font-weight']);
  const italic = /italic|oblique/.test(String(inh['font-style'] || ''));
  const anchor = inh['text-anchor'];
  const target = len(el.attrs.textLength, 0);
  const adjust = el.attrs.lengthAdjust || 'spacing';
  const family = inh['font-family'] || '';
  const fonts = ctx.fonts;

  let cand = await fonts.pick(family, bold, str);
  let part = null;
  if (!cand) {
    // Several fonts that show every character between them keep the text
    // as written; only else do compatibility forms stand in for it.
    part = await fonts.pickPartial(family, bold, str);
    const whole = part && neededCodePoints(str).every((c) => part.fontFor(c));
    const nf = str.normalize('NFKC');
    if (!whole && nf !== str) {
      cand = await fonts.pick(family, bold, nf);
      if (cand) str = nf;
    }
  }
  const filled = !!p.fill;
  const stroked = !!p.stroke && p.width > 0;

  if (cand) {
    const font = cand.obj.font;
    const natural = (advanceOf(font, str) / font.unitsPerEm) * size;
    const fit = fitLength(target, natural, [...str].length, size, adjust);
    const width = target > 0 ? target : natural;
    const x0 = anchor === 'middle' ? x - width / 2 : anchor === 'end' ? x - width : x;
    parts.push({ text: true, obj: cand.obj, str, size, x: x0, y, scale: fit.scale, spacing: fit.spacing, italic, paint: p, synthBold: cand.synthBold, filled, stroked });
    return;
  }

  // No one font has every character: the font that covers the most of the
  // run shows those it can, other fonts those they have, the rest are
  // outlines.
  const noto = await fonts.noto();
  const list = part ? pieces(str, (c) => part.fontFor(c), part.cand) : [{ text: str, cand: null, outline: true }];
  const s = size;
  const widthOf = (pc) => {
    if (!pc.outline) return (advanceOf(pc.cand.obj.font, pc.text) / pc.cand.obj.font.unitsPerEm) * s;
    return noto ? (advanceOf(noto.font, pc.text) / noto.font.unitsPerEm) * s : 0;
  };
  const natural = list.reduce((w, pc) => w + widthOf(pc), 0);
  const h = target > 0 && natural > 0 ? target / natural : 1;
  const width = natural * h;
  let at = anchor === 'middle' ? x - width / 2 : anchor === 'end' ? x - width : x;
  for (const pc of list) {
    const w = widthOf(pc) * h;
    const chars = [...pc.text].length;
    if (!pc.outline) {
      part.take(pc.text, pc.cand);
      parts.push({ text: true, obj: pc.cand.obj, str: pc.text, size, x: at, y, scale: 100 * h, spacing: 0, italic, paint: p, synthBold: pc.cand.synthBold, filled, stroked });
    } else if (!noto || !filled) {
      ctx.missing += neededCodePoints(pc.text).length;
    } else {
      const f = noto.font;
      const k = s / f.unitsPerEm;
      const ops = ['q', rgbOp(p.fill, 'rg')];
      const gs = alphaOp(ctx, true, false, p);
      if (gs) ops.push(gs);
      let adv = 0;
      for (const ch of pc.text) {
        const g = f.glyphForCodePoint(ch.codePointAt(0));
        if (ch.codePointAt(0) > 32 && g.id === 0) ctx.missing++;
        const gops = glyphOps(g, k * h, (italic ? ITALIC_SLANT : 0) * k, -k, at + adv * k * h, y);
        if (gops.length) ops.push(...gops, 'f');
        adv += g.advanceWidth || 0;
      }
      ops.push('Q');
      parts.push(ops.join('\n'));
      ctx.outlined += chars;
    }
    at += w;
  }
}

// Operators of a text item; fontName: its resource name, hex: the string
// encoded for that font.
export function textItemOps(ctx, t, fontName, hex) {
  const p = t.paint;
  const out = ['q'];
  if (t.filled) out.push(rgbOp(p.fill, 'rg'));
  if (t.stroked) out.push(rgbOp(p.stroke, 'RG'), fmt(p.width) + ' w');
  else if (t.synthBold && t.filled) out.push(rgbOp(p.fill, 'RG'), fmt(t.size * 0.03) + ' w');
  const gs = alphaOp(ctx, t.filled, t.stroked, p);
  if (gs) out.push(gs);
  const mode = t.filled && t.stroked ? 2 : t.stroked ? 1 : t.filled ? (t.synthBold ? 2 : 0) : 3;
  out.push('BT', '/' + fontName + ' ' + fmt(t.size) + ' Tf', mode + ' Tr', fmt(t.scale) + ' Tz', fmt(t.spacing) + ' Tc',
    '1 0 ' + (t.italic ? ITALIC_SLANT : 0) + ' -1 ' + fmt(t.x) + ' ' + fmt(t.y) + ' Tm', hex + ' Tj', 'ET', 'Q');
  return out.join('\n');
}
