// Fonts for the text runs of SVG pages turned into PDFs. A run takes the
// first family of its font-family list that is installed and has every
// glyph of the run; families that are not installed fall back to the web
// fonts (Nanum Myeongjo for serif families, Nanum Gothic otherwise);
// symbols those lack come from two further web fonts; what no font has is
// drawn as outlines of Noto Sans KR by the caller. Fonts that may not be
// embedded (licence, CFF outlines) are passed over.
import { loadFontkit } from '../pdf/fonts.js';
import { faceOffsets, isCollection, cutFace, embedRefusal, woff2ToTtf } from './fontfiles.js';

// The web fonts: WOFF2 files named by their face, in the folder the HWP
// editor's build fills (web/rhwp/fonts).
export const WEB_FONT_DIR = new URL('../../rhwp/fonts/', import.meta.url);

export const WEB_FONTS = {
  sans: 'NanumGothic-Regular', sansB: 'NanumGothic-Bold',
  serif: 'NanumMyeongjo-Regular', serifB: 'NanumMyeongjo-Bold',
  sym: 'Pretendard-Regular', symB: 'Pretendard-Bold',
  sym2: 'D2Coding-Regular', sym2B: 'D2Coding-Bold',
  noto: 'NotoSansKR-Regular',
};
export const WEB_FONT_NAMES = {
  sans: '나눔고딕', sansB: '나눔고딕', serif: '나눔명조', serifB: '나눔명조',
  sym: 'Pretendard', symB: 'Pretendard', sym2: 'D2Coding', sym2B: 'D2Coding', noto: 'Noto Sans KR',
};

export const SERIF_FACE = /바탕|명조|궁서|batang|myeongjo|myungjo|gungsuh|serif|times|georgia|garamond|book|mincho|song|palatino|cambria|century|constantia/i;

// Korean family names as documents write them → the English family name
// the system reports.
export const FACE_ALIAS = {
  '함초롬바탕': 'HCR Batang', '함초롬돋움': 'HCR Dotum', '맑은 고딕': 'Malgun Gothic',
  '바탕': 'Batang', '바탕체': 'BatangChe', '굴림': 'Gulim', '굴림체': 'GulimChe',
  '돋움': 'Dotum', '돋움체': 'DotumChe', '궁서': 'Gungsuh', '궁서체': 'GungsuhChe',
  '새굴림': 'New Gulim', '나눔고딕': 'NanumGothic', '나눔명조': 'NanumMyeongjo',
  '나눔바른고딕': 'NanumBarunGothic', '한컴바탕': 'Haansoft Batang', '한컴돋움': 'Haansoft Dotum',
  '휴먼명조': 'HumanMyeongjo', '휴먼고딕': 'HumanGothic', 'HY헤드라인M': 'HYHeadLine-Medium',
  'HY견고딕': 'HYGothic-Extra', 'HY중고딕': 'HYGothic-Medium', 'HY견명조': 'HYMyeongJo-Extra',
  'HY신명조': 'HYSinMyeongJo-Medium', 'HY그래픽': 'HYGraphic-Medium', 'HY궁서': 'HYGungSo-Bold',
  'HY엽서M': 'HYPost-Medium', '한양신명조': 'HYSinMyeongJo-Medium', '한양중고딕': 'HYGothic-Medium',
  '애플 SD 산돌고딕 Neo': 'Apple SD Gothic Neo', '애플명조': 'AppleMyungjo',
};

export function normFace(s) {
  return String(s || '').toLowerCase().replace(/[\s"'_-]/g, '');
}

const ALIAS_NORM = new Map(Object.entries(FACE_ALIAS).map(([k, v]) => [normFace(k), normFace(v)]));

// Installed-font descriptors → map of normalised name → descriptors; each
// descriptor under its family, full and PostScript names (once each).
// An empty list gives null.
export function installedFontMap(list) {
  const map = new Map();
  for (const d of list || []) {
    if (!d) continue;
    const keys = new Set([normFace(d.family), normFace(d.fullName), normFace(d.postscriptName)]);
    for (const k of keys) {
      if (!k) continue;
      if (!map.has(k)) map.set(k, []);
      map.get(k).push(d);
    }
  }
  return map.size ? map : null;
}

export const LOCAL_FONTS_TIMEOUT_MS = 15000;
let localPending = null;

// The installed-font map, or null, from query() (the web view's installed-
// font query: see host.js). Call it from a user's click: a browser asks for
// permission only from a user's action. The first call starts the query and
// later calls share it; a failure (no query, refusal, no answer within the
// time limit) is forgotten so a later call asks again.
export function localFontsRequest(query, timeoutMs = LOCAL_FONTS_TIMEOUT_MS) {
  if (localPending) return localPending;
  const pending = new Promise((resolve) => {
    let started;
    try { started = query(); } catch { started = null; }
    if (!started || typeof started.then !== 'function') { resolve(null); return; }
    const timer = setTimeout(() => resolve(null), timeoutMs);
    started.then((list) => { clearTimeout(timer); resolve(installedFontMap(list)); },
      () => { clearTimeout(timer); resolve(null); });
  });
  localPending = pending;
  pending.then((map) => { if (!map && localPending === pending) localPending = null; });
  return pending;
}

export function forgetLocalFonts() { localPending = null; }

const BOLD_WORD = /bold|black|heavy|extrabold|semibold/i;
const ITALIC_WORD = /italic|oblique/i;
const faceBold = (d) => BOLD_WORD.test(String(d.style || '') + ' ' + String(d.fullName || ''));
const faceItalic = (d) => ITALIC_WORD.test(String(d.style || '') + ' ' + String(d.fullName || ''));

// The face to use among a family's installed faces: wanted boldness and
// upright; else regular; else wanted boldness; else the first. Italic faces
// are avoided: italic text is slanted when drawn.
export function chooseFace(faces, bold) {
  return faces.find((d) => faceBold(d) === bold && !faceItalic(d))
    || faces.find((d) => !faceBold(d) && !faceItalic(d))
    || faces.find((d) => faceBold(d) === bold)
    || faces[0];
}

async function parseFont(bytes) {
  const fk = await loadFontkit();
  return fk.create(bytes);
}

// An installed face as a font object, or null when it cannot be read,
// parsed or embedded.
export async function localFontObj(desc, label) {
  const blob = await desc.blob();
  const bytes = new Uint8Array(await blob.arrayBuffer());
  const offsets = faceOffsets(bytes);
  const many = isCollection(bytes) && offsets.length > 1;
  for (const off of offsets) {
    const face = isCollection(bytes) ? cutFace(bytes, off) : bytes;
    if (!face) continue;
    let font;
    try { font = await parseFont(face); } catch { continue; }
    if (!font || typeof font.glyphForCodePoint !== 'function') continue;
    if (many && font.postscriptName !== desc.postscriptName) continue;
    if (embedRefusal(face)) return null;
    return { bytes: face, font, id: 'L:' + desc.postscriptName, label, keep: new Set([0]) };
  }
  return null;
}

// Web fonts, decoded once for the page's life; a failure is forgotten.
const webCache = new Map();

async function readWebFile(url) {
  if (url.protocol === 'file:') {
    const fs = await import('node:fs/promises');
    try { return new Uint8Array(await fs.readFile(url)); } catch { return { status: 404 }; }
  }
  const r = await fetch(url.href);
  if (!r.ok) return { status: r.status };
  return new Uint8Array(await r.arrayBuffer());
}

// {bytes, font} of a web font key, from the fonts folder `dir`.
export function webFont(key, dir = WEB_FONT_DIR) {
  const file = WEB_FONTS[key];
  const ck = String(dir) + '|' + key;
  if (!webCache.has(ck)) {
    const p = (async () => {
      const got = await readWebFile(new URL(file + '.woff2', dir));
      if (!(got instanceof Uint8Array)) throw new Error('font ' + file + ' (HTTP ' + got.status + ')');
      const bytes = await woff2ToTtf(got);
      if (!bytes.length) throw new Error("couldn't read font " + file);
      return { bytes, font: await parseFont(bytes) };
    })();
    webCache.set(ck, p);
    p.catch(() => { if (webCache.get(ck) === p) webCache.delete(ck); });
  }
  return webCache.get(ck);
}

// A web font as a font object of one font set (its own keep set).
export async function webFontObj(key, dir) {
  const { bytes, font } = await webFont(key, dir);
  return { bytes, font, id: 'W:' + key, label: WEB_FONT_NAMES[key], keep: new Set([0]) };
}

const GENERIC = new Set(['serif', 'sans-serif', 'monospace']);

// Family names of the web fonts → their key (without the bold suffix).
const WEB_BY_FAMILY = { nanumgothic: 'sans', nanummyeongjo: 'serif', d2coding: 'sym2', monospace: 'sym2' };

export function families(attr) {
  return String(attr || '').split(',').map((f) => {
    let s = f.trim();
    if (s.length >= 2 && (s[0] === '"' || s[0] === "'") && s[s.length - 1] === s[0]) s = s.slice(1, -1).trim();
    return s;
  }).filter(Boolean);
}

// Code points of a string that need a glyph (above 32).
export function neededCodePoints(str) {
  const out = [];
  for (const ch of String(str)) { const c = ch.codePointAt(0); if (c > 32) out.push(c); }
  return out;
}

export const covers = (font, cps) => cps.every((c) => font.hasGlyphForCodePoint(c));

// One font set per PDF conversion. localMap: the installed-font map or null;
// useLocal: whether installed fonts may be used. opts.fontDir: the web fonts
// folder (a URL; WEB_FONT_DIR by default).
export function pdfFontSet(localMap, useLocal, opts = {}) {
  const dir = opts.fontDir || WEB_FONT_DIR;
  const objs = new Map(); // id → pending font object or null
  const cands = new Map(); // attr|bold → pending candidate list
  const used = new Map(); // id → font object, in order of first use
  const report = { embedded: new Set(), substituted: new Set() };
  const local = useLocal !== false ? localMap : null;

  const load = (id, loader) => {
    if (!objs.has(id)) objs.set(id, loader().catch(() => null));
    return objs.get(id);
  };
  const web = (key) => load('W:' + key, () => webFontObj(key, dir));

  async function buildCandidates(attr, bold) {
    const fams = families(attr);
    const list = [];
    if (local) {
      for (const fam of fams) {
        if (GENERIC.has(fam.toLowerCase())) continue;
        const n = normFace(fam);
        const faces = local.get(n) || (ALIAS_NORM.has(n) ? local.get(ALIAS_NORM.get(n)) : null);
        if (!faces || !faces.length) continue;
        const face = chooseFace(faces, bold);
        const obj = await load('L:' + face.postscriptName, () => localFontObj(face, fam));
        if (obj) list.push({ obj, synthBold: bold && !faceBold(face), family: fam });
      }
    }
    const first = fams[0] || '';
    // A web font the list names (the HWP editor names the face it measured
    // the run with) is taken as named; else serif or sans by the first family.
    const named = fams.map((f) => WEB_BY_FAMILY[normFace(f)]).find(Boolean);
    const key = (named || (SERIF_FACE.test(first) && !/sans/i.test(first) ? 'serif' : 'sans')) + (bold ? 'B' : '');
    const obj = await web(key);
    if (obj) list.push({ obj, synthBold: false, fallback: true, first });
    return list;
  }

  function candidates(attr, bold) {
    const k = String(attr || '') + '|' + (bold ? 1 : 0);
    if (!cands.has(k)) cands.set(k, buildCandidates(attr, bold));
    return cands.get(k);
  }

  function take(c, cps) {
    if (c.family) report.embedded.add(c.family);
    else if (c.fallback && c.first) report.substituted.add(c.first + ' → ' + c.obj.label);
    for (const cp of cps) c.obj.keep.add(c.obj.font.glyphForCodePoint(cp).id);
    if (!used.has(c.obj.id)) used.set(c.obj.id, c.obj);
    return c;
  }

  // The candidate that covers the whole string, or null.
  async function pick(attr, bold, str) {
    const cps = neededCodePoints(str);
    const list = await candidates(attr, bold);
    for (const c of list) if (covers(c.obj.font, cps)) return take(c, cps);
    for (const key of bold ? ['symB', 'sym2B'] : ['sym', 'sym2']) {
      const obj = await web(key);
      if (obj && covers(obj.font, cps)) return take({ obj, synthBold: false, sym: true }, cps);
    }
    return null;
  }

  // For a run no font covers whole: the candidate (symbol fonts included)
  // that has the most of its characters, with has(codePoint), fontFor(
  // codePoint) (that candidate, another that has the character, or null)
  // and take(text, candidate) to record the characters shown; null when
  // none has any.
  async function pickPartial(attr, bold, str) {
    const cps = neededCodePoints(str);
    const list = [...await candidates(attr, bold)];
    for (const key of bold ? ['symB', 'sym2B'] : ['sym', 'sym2']) {
      const obj = await web(key);
      if (obj) list.push({ obj, synthBold: false, sym: true });
    }
    let best = null;
    let bestN = 0;
    for (const c of list) {
      const n = cps.filter((cp) => c.obj.font.hasGlyphForCodePoint(cp)).length;
      if (n > bestN) { best = c; bestN = n; }
    }
    if (!best) return null;
    const has = (cp) => best.obj.font.hasGlyphForCodePoint(cp);
    // A character the best lacks is shown by the first other font that
    // has it (a middle dot in a symbol font), null when none has.
    const others = list.filter((c) => c !== best);
    const fontFor = (cp) => (has(cp) ? best : others.find((c) => c.obj.font.hasGlyphForCodePoint(cp)) || null);
    return {
      cand: best, has, fontFor,
      take: (text, c = best) => take(c, neededCodePoints(text).filter((cp) => c.obj.font.hasGlyphForCodePoint(cp))),
    };
  }

  return {
    pick,
    pickPartial,
    noto: () => web('noto'),
    used,
    report,
    localFonts: !!local,
  };
}

const NOTE = {
  en: {
    embedded: 'fonts from this computer: ', substituted: 'substituted: ',
    noLocal: "this computer's fonts weren't available, Nanum fonts used", missing: 'characters no font has: ',
  },
  ko: {
    embedded: '이 컴퓨터의 글꼴을 넣음: ', substituted: '대체: ',
    noLocal: '이 컴퓨터의 글꼴을 읽지 못해 나눔 글꼴로 대체', missing: '글꼴에 없는 글자 ',
  },
};

// One sentence on what happened to the fonts in a conversion (its report,
// see svgPagesPdf), or ''. lang: "en" or "ko".
export function pdfFontNote(report, lang = 'en') {
  if (!report) return '';
  const t = NOTE[lang === 'ko' ? 'ko' : 'en'];
  const parts = [];
  if (report.embedded.length) parts.push(t.embedded + report.embedded.join(', '));
  if (report.substituted.length) parts.push(t.substituted + report.substituted.join(', '));
  if (report.localWanted && !report.localFonts) parts.push(t.noLocal);
  if (report.missing > 0) parts.push(t.missing + report.missing);
  return parts.join(' · ');
}
