// SVG paint values as PDF colours.
//
// parseColour(value) answers one of:
//   {rgb: [r, g, b], a}  components and alpha 0..1
//   null                 no paint ("none", "transparent", alpha 0 counts as paint with a = 0)
//   undefined            a value this reader cannot make sense of
// The caller treats undefined as no paint and reports it, so an unknown
// colour never turns into an opaque black box over the page.

// CSS Color Module Level 4 named colours.
const NAMES_SRC =
  'aliceblue f0f8ff antiquewhite faebd7 aqua 00ffff aquamarine 7fffd4 azure f0ffff beige f5f5dc bisque ffe4c4 ' +
  'black 000000 blanchedalmond ffebcd blue 0000ff blueviolet 8a2be2 brown a52a2a burlywood deb887 cadetblue 5f9ea0 ' +
  'chartreuse 7fff00 chocolate d2691e coral ff7f50 cornflowerblue 6495ed cornsilk fff8dc crimson dc143c cyan 00ffff ' +
  'darkblue 00008b darkcyan 008b8b darkgoldenrod b8860b darkgray a9a9a9 darkgreen 006400 darkgrey a9a9a9 ' +
  'darkkhaki bdb76b darkmagenta 8b008b darkolivegreen 556b2f darkorange ff8c00 darkorchid 9932cc darkred 8b0000 ' +
  'darksalmon e9967a darkseagreen 8fbc8f darkslateblue 483d8b darkslategray 2f4f4f darkslategrey 2f4f4f ' +
  'darkturquoise 00ced1 darkviolet 9400d3 deeppink ff1493 deepskyblue 00bfff dimgray 696969 dimgrey 696969 ' +
  'dodgerblue 1e90ff firebrick b22222 floralwhite fffaf0 forestgreen 228b22 fuchsia ff00ff gainsboro dcdcdc ' +
  'ghostwhite f8f8ff gold ffd700 goldenrod daa520 gray 808080 green 008000 greenyellow adff2f grey 808080 ' +
  'honeydew f0fff0 hotpink ff69b4 indianred cd5c5c indigo 4b0082 ivory fffff0 khaki f0e68c lavender e6e6fa ' +
  'lavenderblush fff0f5 lawngreen 7cfc00 lemonchiffon fffacd lightblue add8e6 lightcoral f08080 lightcyan e0ffff ' +
  'lightgoldenrodyellow fafad2 lightgray d3d3d3 lightgreen 90ee90 lightgrey d3d3d3 lightpink ffb6c1 ' +
  'lightsalmon ffa07a lightseagreen 20b2aa lightskyblue 87cefa lightslategray 778899 lightslategrey 778899 ' +
  'lightsteelblue b0c4de lightyellow ffffe0 lime 00ff00 limegreen 32cd32 linen faf0e6 magenta ff00ff maroon 800000 ' +
  'mediumaquamarine 66cdaa mediumblue 0000cd mediumorchid ba55d3 mediumpurple 9370db mediumseagreen 3cb371 ' +
  'mediumslateblue 7b68ee mediumspringgreen 00fa9a mediumturquoise 48d1cc mediumvioletred c71585 ' +
  'midnightblue 191970 mintcream f5fffa mistyrose ffe4e1 moccasin ffe4b5 navajowhite ffdead navy 000080 ' +
  'oldlace fdf5e6 olive 808000 olivedrab 6b8e23 orange ffa500 orangered ff4500 orchid da70d6 palegoldenrod eee8aa ' +
  'palegreen 98fb98 paleturquoise afeeee palevioletred db7093 papayawhip ffefd5 peachpuff ffdab9 peru cd853f ' +
  'pink ffc0cb plum dda0dd powderblue b0e0e6 purple 800080 rebeccapurple 663399 red ff0000 rosybrown bc8f8f ' +
  'royalblue 4169e1 saddlebrown 8b4513 salmon fa8072 sandybrown f4a460 seagreen 2e8b57 seashell fff5ee ' +
  'sienna a0522d silver c0c0c0 skyblue 87ceeb slateblue 6a5acd slategray 708090 slategrey 708090 snow fffafa ' +
  'springgreen 00ff7f steelblue 4682b4 tan d2b48c teal 008080 thistle d8bfd8 tomato ff6347 turquoise 40e0d0 ' +
  'violet ee82ee wheat f5deb3 white ffffff whitesmoke f5f5f5 yellow ffff00 yellowgreen 9acd32';

export const COLOUR_NAMES = (() => {
  const out = new Map();
  const p = NAMES_SRC.split(' ');
  for (let k = 0; k + 1 < p.length; k += 2) out.set(p[k], p[k + 1]);
  return out;
})();

const clamp01 = (v) => (v < 0 ? 0 : v > 1 ? 1 : v);

function hex(h) {
  if (h.length === 3 || h.length === 4) {
    const v = [...h].map((c) => parseInt(c + c, 16) / 255);
    return { rgb: v.slice(0, 3), a: h.length === 4 ? v[3] : 1 };
  }
  if (h.length >= 6) {
    const v = [0, 2, 4, 6].map((k) => (k + 2 <= h.length ? parseInt(h.slice(k, k + 2), 16) / 255 : 1));
    return { rgb: v.slice(0, 3), a: h.length === 8 ? v[3] : 1 };
  }
  return undefined;
}

function num(tok, scale) {
  const m = /^([+-]?(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?)(%?)$/i.exec(tok);
  if (!m) return NaN;
  const v = parseFloat(m[1]);
  return m[2] ? v / 100 : v / scale;
}

function hsl(h, s, l) {
  const f = (n) => {
    const k = (n + h / 30) % 12;
    const a = s * Math.min(l, 1 - l);
    return l - a * Math.max(-1, Math.min(k - 3, 9 - k, 1));
  };
  return [f(0), f(8), f(4)];
}

export function parseColour(value) {
  if (value == null) return undefined;
  const v = String(value).trim().toLowerCase();
  if (!v) return undefined;
  if (v === 'none' || v === 'transparent') return null;
  if (v[0] === '#') return /^#[0-9a-f]+$/.test(v) ? hex(v.slice(1)) : undefined;
  const named = COLOUR_NAMES.get(v);
  if (named) return hex(named);
  const fm = /^(rgba?|hsla?)\(([^)]*)\)$/.exec(v);
  if (!fm) return undefined;
  const parts = fm[2].split(/[\s,/]+/).filter(Boolean);
  if (parts.length < 3 || parts.length > 4) return undefined;
  let a = 1;
  if (parts.length === 4) {
    a = num(parts[3], 1);
    if (Number.isNaN(a)) return undefined;
  }
  let rgb;
  if (fm[1][0] === 'r') {
    rgb = parts.slice(0, 3).map((p) => num(p, 255));
  } else {
    const h = parseFloat(parts[0]);
    const s = num(parts[1], 100);
    const l = num(parts[2], 100);
    if (!Number.isFinite(h) || Number.isNaN(s) || Number.isNaN(l)) return undefined;
    rgb = hsl(((h % 360) + 360) % 360, clamp01(s), clamp01(l));
  }
  if (rgb.some((c) => Number.isNaN(c))) return undefined;
  return { rgb: rgb.map(clamp01), a: clamp01(a) };
}

// The plain average of a gradient's stop colours. stops: colour values as
// written (unreadable ones count as black, like a stop without a colour).
export function averageStops(stops) {
  if (!stops.length) return null;
  const sum = [0, 0, 0];
  let a = 0;
  for (const s of stops) {
    const c = parseColour(s.colour) || { rgb: [0, 0, 0], a: 1 };
    for (let k = 0; k < 3; k++) sum[k] += c.rgb[k];
    a += c.a * (s.opacity == null ? 1 : s.opacity);
  }
  return { rgb: sum.map((x) => x / stops.length), a: a / stops.length };
}
