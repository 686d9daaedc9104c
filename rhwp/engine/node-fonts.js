// Font loader for Node (tests, benchmarks, conversions outside the frame).
// Prefers the built fonts folder (web/rhwp/fonts, the very files the frame
// loads); without a build, the Debian font files those were made from, which
// have the same metrics.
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
  for (const dir of BUILT) {
    const p = join(dir, file + '.woff2');
    if (existsSync(p)) return new Uint8Array(readFileSync(p));
  }
  const d = DEBIAN[file];
  if (!d) return null;
  if (typeof d === 'string') return existsSync(d) ? new Uint8Array(readFileSync(d)) : null;
  if (existsSync(d.path)) return { bytes: new Uint8Array(readFileSync(d.path)), name: d.name };
  return existsSync(d.alt) ? new Uint8Array(readFileSync(d.alt)) : null;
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
