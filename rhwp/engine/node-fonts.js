// Font loader for Node (tests, benchmarks, conversions outside the frame).
// Reads the Debian font files the frame's WOFF2 faces are made from (WOFF2
// keeps every advance width, so both measure alike); without them, the
// built WOFF2 files (much slower to open with fontkit's own decoder).
import { readFileSync, existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';
import { loadFontSet } from './layout/fonts.js';

const here = dirname(fileURLToPath(import.meta.url));
const BUILT = [resolve(here, '../fonts'), resolve(here, '../../web/rhwp/fonts')];
const NANUM = '/usr/share/fonts/truetype/nanum/';
const D2 = '/usr/share/fonts/truetype/naver-d2coding/D2Coding-Ver1.3.2-20180524-all.ttc';
const DEBIAN = {
  'NanumGothic-Regular': NANUM + 'NanumGothic.ttf',
  'NanumGothic-Bold': NANUM + 'NanumGothicBold.ttf',
  'NanumMyeongjo-Regular': NANUM + 'NanumMyeongjo.ttf',
  'NanumMyeongjo-Bold': NANUM + 'NanumMyeongjoBold.ttf',
  'D2Coding-Regular': { path: D2, name: 'D2Coding', alt: NANUM + 'NanumGothicCoding.ttf' },
  'D2Coding-Bold': { path: D2, name: 'D2CodingBold', alt: NANUM + 'NanumGothicCodingBold.ttf' },
};

export function nodeFontLoader(file) {
  const d = DEBIAN[file];
  if (typeof d === 'string' && existsSync(d)) return new Uint8Array(readFileSync(d));
  if (d && typeof d === 'object' && existsSync(d.path)) return { bytes: new Uint8Array(readFileSync(d.path)), name: d.name };
  for (const dir of BUILT) {
    const p = join(dir, file + '.woff2');
    if (existsSync(p)) return new Uint8Array(readFileSync(p));
  }
  if (d && typeof d === 'object' && existsSync(d.alt)) return new Uint8Array(readFileSync(d.alt));
  return null;
}

let cached = null;
/** The bundled font set, loaded once per process. */
export function nodeFontSet() {
  if (!cached) {
    const fontkit = createRequire(import.meta.url)('@pdf-lib/fontkit');
    cached = loadFontSet(fontkit, nodeFontLoader);
  }
  return cached;
}
