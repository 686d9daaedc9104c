// Bundled faces the layout measures with, and the mapping from a document's
// face names to them. Every document face is drawn and measured with one of
// six bundled faces (serif, sans or mono, regular or bold), so a page breaks
// at the same place in Node and in the frame: both read the same font files.
//
// The font bytes come from a loader the caller injects (fetch in the frame,
// the file system in Node), and fontkit itself is injected too: the frame
// loads its ES build from web/vendor, Node takes it from node_modules.

/** Bundled face key -> file name (without ".woff2") in the fonts folder. */
export const BUNDLED_FILES = {
  sans: 'NanumGothic-Regular',
  sansB: 'NanumGothic-Bold',
  serif: 'NanumMyeongjo-Regular',
  serifB: 'NanumMyeongjo-Bold',
  mono: 'D2Coding-Regular',
  monoB: 'D2Coding-Bold',
};

/** CSS family names the frame registers the bundled faces under. */
export const CSS_FAMILY = {
  sans: 'rhwp-sans', sansB: 'rhwp-sans',
  serif: 'rhwp-serif', serifB: 'rhwp-serif',
  mono: 'rhwp-mono', monoB: 'rhwp-mono',
};

const SERIF = /바탕|명조|궁서|신명|batang|myeongjo|myungjo|gungsuh|serif|times|georgia|garamond|mincho|song|palatino|cambria|century|book/i;
// Fixed-pitch faces: the "체" variants of the classic Korean faces, coding faces.
const MONO = /(바탕체|굴림체|돋움체|궁서체)$|coding|d2coding|courier|consol|mono|fixedsys|lucida console/i;

/** 'serif' | 'sans' | 'mono' for a document face name. */
export function faceKind(name) {
  const n = String(name || '');
  if (MONO.test(n)) return 'mono';
  if (SERIF.test(n)) return 'serif';
  return 'sans';
}

/** Bundled key for a face name and weight, e.g. 'serifB'. */
export function bundledKey(name, bold) {
  return faceKind(name) + (bold ? 'B' : '');
}

// Spaces and dots of General Punctuation the bundled faces lack, by their
// definition: a width in thousandths of an em, or the characters whose
// width they take (a figure space is as wide as a digit). Documents use
// them between Hangul words (the fixed-width space, U+2007) and as middle
// dots (U+2024, U+2027); measured as wide characters they pushed stored
// lines a quarter past their segments.
const PUNCTUATION_WIDTH = {
  0x2000: 500, 0x2001: 1000, 0x2002: 500, 0x2003: 1000, 0x2004: 333, 0x2005: 250, 0x2006: 167,
  0x2007: '0', 0x2008: '.', 0x2009: 200, 0x200a: 100, 0x200b: 0, 0x200c: 0, 0x200d: 0, 0x200e: 0, 0x200f: 0,
  0x2024: '.', 0x2025: '..', 0x2026: '...', 0x2027: '\u00b7', 0x2028: 0, 0x2029: 0, 0x202f: 200, 0x205f: 222,
  0x2060: 0, 0x2061: 0, 0x2062: 0, 0x2063: 0, 0x2064: 0,
};

/**
 * A loaded set of bundled faces with cached advance widths.
 * `fonts` maps a bundled key to a fontkit font; a missing bold face falls
 * back to the regular one (drawn with synthetic bold).
 */
export class FontSet {
  constructor(fonts) {
    this.fonts = fonts;
    this.cache = new Map(); // key -> Map(codePoint -> advance in em/1000)
  }

  /** Loads the faces of these keys that are not loaded yet (once each). */
  async ensure(keys) {
    if (!this.loading) this.loading = new Map();
    await Promise.all(keys.filter((k) => BUNDLED_FILES[k]).map((k) => {
      if (!this.loading.has(k)) {
        this.loading.set(k, loadFace(this.fontkit, this.loader, BUNDLED_FILES[k]).then((f) => {
          if (f) { this.fonts[k] = f; this.cache.delete(k); }
        }));
      }
      return this.loading.get(k);
    }));
  }

  /** Whether the face of a key is loaded (else its measures are a stand-in's). */
  has(key) { return !!this.fonts[key]; }

  font(key) {
    return this.fonts[key] || this.fonts[key.replace(/B$/, '')] || this.fonts.sans;
  }

  /** Advance of one code point in thousandths of an em (integer, deterministic). */
  advance(key, cp) {
    let m = this.cache.get(key);
    if (!m) { m = new Map(); this.cache.set(key, m); }
    let a = m.get(cp);
    if (a === undefined) {
      a = this._measure(key, cp);
      m.set(cp, a);
    }
    return a;
  }

  _measure(key, cp) {
    if (cp === 0x09 || cp === 0x0a) return 0;
    const f = this.font(key);
    if (f.hasGlyphForCodePoint(cp)) return Math.round(f.glyphForCodePoint(cp).advanceWidth * 1000 / f.unitsPerEm);
    // A character the bundled face lacks: CJK-wide for ideographs and
    // syllables, half an em otherwise (what a fallback face would roughly take).
    // Spaces and dots by their definition in this face, whatever other faces are loaded.
    const like = PUNCTUATION_WIDTH[cp];
    if (typeof like === 'number') return like;
    if (like) return [...like].reduce((w, ch) => w + this.advance(key, ch.codePointAt(0)), 0);
    for (const k of ['sans', 'serif', 'mono']) {
      const g = this.fonts[k];
      if (g && g.hasGlyphForCodePoint(cp)) return Math.round(g.glyphForCodePoint(cp).advanceWidth * 1000 / g.unitsPerEm);
    }
    return cp >= 0x1100 ? 1000 : 500;
  }
}

async function loadFace(fontkit, load, file) {
  let got = null;
  try { got = await load(file); } catch { got = null; }
  if (!got) return null;
  // A loader may answer {bytes, name} to pick one face of a collection.
  const bytes = got.bytes || got;
  let f = fontkit.create(bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes));
  if (f && !f.unitsPerEm) f = (got.name && f.getFont(got.name)) || f.fonts[0];
  // A WOFF2 face is decompressed on its first glyph: pay that here, while
  // loading, rather than in the middle of the first layout.
  if (f) f.glyphForCodePoint(0x20).advanceWidth;
  return f || null;
}

/**
 * Loads bundled faces. `fontkit` is the fontkit module; `load(file)`
 * returns the bytes (Uint8Array, or {bytes, name} naming a face of a
 * collection) of a bundled file name (see BUNDLED_FILES) or null when the
 * face is not available. `keys` limits the faces loaded now (the regular
 * sans face is always loaded and required); the rest load with ensure().
 */
export async function loadFontSet(fontkit, load, keys = Object.keys(BUNDLED_FILES)) {
  const set = new FontSet({});
  set.fontkit = fontkit;
  set.loader = load;
  await set.ensure(['sans', ...keys]);
  if (!set.fonts.sans) throw new Error('The editor\'s fonts could not be loaded.');
  return set;
}

/** Bundled keys a document's char shapes use (hangul and latin faces). */
export function keysOfDoc(doc) {
  const keys = new Set(['sans']);
  for (const cs of doc.charShapes || []) {
    for (const lang of ['hangul', 'latin']) {
      const list = (doc.fonts && doc.fonts[lang]) || [];
      const ref = cs.fontRef ? cs.fontRef[lang] | 0 : 0;
      const face = list[ref] || list[0];
      keys.add(bundledKey(face ? face.name : '', !!cs.bold));
    }
  }
  return [...keys];
}
