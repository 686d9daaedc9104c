// Web fonts for the SVG-to-PDF tests, made at test time from Debian's font
// packages (deps/apt/svgpdf.txt) in the file names the HWP editor's fonts
// folder uses, and cached under the system's temporary folder. DejaVu Sans
// stands in for Pretendard (a symbol font Debian does not package); the
// outline font is Noto Sans CJK KR cut down to Hangul and a few symbols.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, copyFileSync, renameSync, rmSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { PYTHON, py } from './annot-fixtures.mjs';

export { PYTHON, py };
export { tempDir, run, qpdfCheck } from './annot-fixtures.mjs';

const SYS = '/usr/share/fonts/';
const CACHE = join(tmpdir(), 'orvel-svgpdf-fonts-1');

// Characters only the outline font has (CJK extension A, absent from the
// Nanum, DejaVu and D2Coding faces), one only the symbol font has, and one
// no font has.
export const OUTLINE_ONLY = '\u3402';
export const SYMBOL_ONLY = '\u0100';
export const NO_FONT = '\ue000';

const CUT = String.raw`
import sys
from fontTools.ttLib import TTFont, TTCollection
src, idx, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
f = TTCollection(src).fonts[idx] if src.endswith('.ttc') else TTFont(src)
f.save(out)
`;

const NOTO = String.raw`
import sys
from fontTools.ttLib import TTCollection
from fontTools import subset
coll = TTCollection(sys.argv[1])
font = next(f for f in coll.fonts if 'KR' in f['name'].getDebugName(1))
opts = subset.Options()
opts.layout_features = []
opts.name_IDs = ['*']
opts.notdef_outline = True
opts.desubroutinize = True
sub = subset.Subsetter(opts)
sub.populate(unicodes=list(range(0x20, 0x7f)) + list(range(0xac00, 0xd7a4)) + [0x3402, 0x4db5, 0x203b])
sub.subset(font)
font.save(sys.argv[2])
`;

const SOURCES = {
  'NanumGothic-Regular': ['truetype/nanum/NanumGothic.ttf'],
  'NanumGothic-Bold': ['truetype/nanum/NanumGothicBold.ttf'],
  'NanumMyeongjo-Regular': ['truetype/nanum/NanumMyeongjo.ttf'],
  'NanumMyeongjo-Bold': ['truetype/nanum/NanumMyeongjoBold.ttf'],
  'Pretendard-Regular': ['truetype/dejavu/DejaVuSans.ttf'],
  'Pretendard-Bold': ['truetype/dejavu/DejaVuSans-Bold.ttf'],
  'D2Coding-Regular': ['truetype/naver-d2coding/D2Coding-Ver1.3.2-20180524-all.ttc', 0],
  'D2Coding-Bold': ['truetype/naver-d2coding/D2Coding-Ver1.3.2-20180524-all.ttc', 1],
  'NotoSansKR-Regular': ['opentype/noto/NotoSansCJK-Regular.ttc', 'noto'],
};

// The folder (as a file URL ending in "/") holding the nine web fonts as
// WOFF2, and the plain TrueType file beside each ("<name>.ttf").
export function webFontDir() {
  mkdirSync(CACHE, { recursive: true });
  for (const [name, [src, face]] of Object.entries(SOURCES)) {
    const woff2 = join(CACHE, name + '.woff2');
    if (existsSync(woff2)) continue;
    const ttf = join(CACHE, name + '.ttf');
    // Per-process working names: test files running side by side may build
    // the same font; the last rename wins with a whole file either way.
    const stem = join(CACHE, name + '.' + process.pid + '.part');
    const part = stem + '.ttf';
    if (face === 'noto') py(NOTO, SYS + src, part);
    else if (face != null) py(CUT, SYS + src, String(face), part);
    else copyFileSync(SYS + src, part);
    execFileSync('woff2_compress', [part], { stdio: 'ignore' });
    renameSync(part, ttf);
    renameSync(stem + '.woff2', woff2);
  }
  return pathToFileURL(CACHE + '/');
}

export function clearWebFontCache() { rmSync(CACHE, { recursive: true, force: true }); }

// An installed-font descriptor for a file, as the query gives them.
export function descriptor(file, { family, fullName, postscriptName, style = 'Regular' }) {
  return {
    family, fullName: fullName || family, postscriptName, style,
    blob: async () => new Blob([readFileSync(file)]),
  };
}
