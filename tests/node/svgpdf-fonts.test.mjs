// Fonts for PDF text: faces cut out of collections, the embedding rules,
// the installed-font query with its time limit, the font chain per run and
// the note on what happened to the fonts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { faceOffsets, cutFace, embedRefusal, tableDirectory, replaceTable, buildCmap } from '../../web/orvel/svgpdf/fontfiles.js';
import {
  localFontObj, localFontsRequest, forgetLocalFonts, installedFontMap, pdfFontSet, pdfFontNote, normFace, chooseFace,
} from '../../web/orvel/svgpdf/fontset.js';
import { webFontDir, descriptor, tempDir, py, SYMBOL_ONLY, OUTLINE_ONLY } from './lib/svgpdf-fixtures.mjs';

const D2 = '/usr/share/fonts/truetype/naver-d2coding/D2Coding-Ver1.3.2-20180524-all.ttc';
const NOTO_CFF = '/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc';
const NANUM = '/usr/share/fonts/truetype/nanum/NanumGothic.ttf';
const MYEONGJO = '/usr/share/fonts/truetype/nanum/NanumMyeongjo.ttf';

const GLYPHS = String.raw`
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
print(f['maxp'].numGlyphs, f['name'].getDebugName(6))
`;

// A copy of a font with its OS/2 fsType set (checksums are not redone:
// nothing here reads them).
function withFsType(src, fsType) {
  const bytes = new Uint8Array(readFileSync(src));
  const os2 = tableDirectory(bytes).find((t) => t.tag === 'OS/2');
  bytes[os2.offset + 8] = fsType >> 8;
  bytes[os2.offset + 9] = fsType & 0xff;
  return bytes;
}

const blobDesc = (bytes, d) => ({ style: 'Regular', fullName: d.family, ...d, blob: async () => new Blob([bytes]) });

test('faces of a collection are cut out as standalone fonts that other readers accept', () => {
  const bytes = new Uint8Array(readFileSync(D2));
  const offs = faceOffsets(bytes);
  assert.equal(offs.length, 4);
  const t = tempDir();
  try {
    const face = cutFace(bytes, offs[1]);
    writeFileSync(t.path('bold.ttf'), face);
    assert.equal(py(GLYPHS, t.path('bold.ttf')).trim(), '26166 D2CodingBold');
  } finally { t.remove(); }
});

test('damaged collections: face offsets and tables outside the file are refused, not read', () => {
  const bytes = new Uint8Array(readFileSync(D2));
  assert.equal(faceOffsets(bytes.slice(0, 30)).length, 0); // every face starts past the end
  const offs = faceOffsets(bytes);
  assert.equal(cutFace(bytes.slice(0, offs[0] + 40), offs[0]), null); // directory cut short
  const huge = bytes.slice(0, 16);
  new DataView(huge.buffer).setUint32(8, 0xffffffff);
  assert.deepEqual(faceOffsets(huge), []);
  const badTable = bytes.slice();
  new DataView(badTable.buffer).setUint32(offs[0] + 12 + 8, bytes.length - 4); // first table's offset near the end
  assert.equal(cutFace(badTable, offs[0]), null);
  assert.equal(embedRefusal(new Uint8Array(8)), 'damaged');
});

const CMAP = String.raw`
import sys, json
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], checkChecksums=2)
print(json.dumps({'n': f['maxp'].numGlyphs, 'maps': {'%d,%d' % (t.platformID, t.platEncID): {str(k): f.getGlyphID(v) for k, v in t.cmap.items()} for t in f['cmap'].tables}}))
`;

test('the embedded character map holds exactly the characters drawn, astral ones included, and the font stays valid', () => {
  const pairs = new Map([[0x41, 36], [0x42, 37], [0x43, 38], [0x45, 40], [0xac00, 5000], [0xac01, 5001], [0x20, 3], [0x1f600, 9000], [0x1f601, 9001]]);
  const t = tempDir();
  try {
    const font = replaceTable(new Uint8Array(readFileSync(NANUM)), 'cmap', buildCmap(pairs));
    writeFileSync(t.path('c.ttf'), font);
    const got = JSON.parse(py(CMAP, t.path('c.ttf')));
    assert.equal(got.n, 20138);
    const bmp = Object.fromEntries([...pairs].filter(([cp]) => cp <= 0xffff).map(([cp, g]) => [String(cp), g]));
    assert.deepEqual(got.maps['3,1'], bmp);
    assert.deepEqual(got.maps['3,10'], Object.fromEntries([...pairs].map(([cp, g]) => [String(cp), g])));
  } finally { t.remove(); }
  const cut = new Uint8Array(20);
  cut[5] = 5; // five tables announced, none there
  assert.equal(replaceTable(cut, 'cmap', new Uint8Array(4)), null);
});

test('embedding rules: TrueType outlines and a licence that allows it', () => {
  const noto = new Uint8Array(readFileSync(NOTO_CFF));
  const rows = [
    ['NanumGothic as installed', new Uint8Array(readFileSync(NANUM)), ''],
    ['fsType 2 (restricted)', withFsType(NANUM, 2), 'restricted licence'],
    ['fsType 0x0202 (restricted, other bits set)', withFsType(NANUM, 0x0202), 'restricted licence'],
    ['fsType 0x0200 (bitmaps only)', withFsType(NANUM, 0x0208), 'bitmap embedding only'],
    ['fsType 8 (editable)', withFsType(NANUM, 8), ''],
    ['CFF outlines', cutFace(noto, faceOffsets(noto)[1]), 'no TrueType outlines'],
  ];
  for (const [name, bytes, why] of rows) assert.equal(embedRefusal(bytes), why, name);
});

test('installed faces: the collection face named by the descriptor, and no object for a face that may not be embedded', async () => {
  const d2 = new Uint8Array(readFileSync(D2));
  const bold = await localFontObj(blobDesc(d2, { family: 'D2Coding', postscriptName: 'D2CodingBold', style: 'Bold' }), 'D2Coding');
  assert.equal(bold.font.postscriptName, 'D2CodingBold');
  assert.equal(bold.id, 'L:D2CodingBold');
  assert.equal(await localFontObj(blobDesc(withFsType(NANUM, 2), { family: 'NanumGothic', postscriptName: 'NanumGothic' }), 'x'), null);
  const noto = new Uint8Array(readFileSync(NOTO_CFF));
  assert.equal(await localFontObj(blobDesc(noto, { family: 'Noto Sans CJK KR', postscriptName: 'NotoSansCJKkr-Regular' }), 'x'), null);
  assert.equal(await localFontObj(blobDesc(new Uint8Array(100), { family: 'x', postscriptName: 'x' }), 'x'), null);
});

test('the installed-font query: one shared request, a 15 s style time limit, failures asked again', async () => {
  forgetLocalFonts();
  assert.equal(await localFontsRequest(() => null), null); // no query at all
  let calls = 0;
  const never = () => { calls++; return new Promise(() => {}); };
  assert.equal(await localFontsRequest(never, 20), null);
  assert.equal(await localFontsRequest(never, 20), null);
  assert.equal(calls, 2); // the timed-out result was not kept
  assert.equal(await localFontsRequest(() => Promise.reject(new Error('denied'))), null);
  assert.equal(await localFontsRequest(async () => []), null); // an empty list counts as none
  calls = 0;
  const list = [{ family: '나눔고딕', fullName: '나눔고딕 Bold', postscriptName: 'NanumGothicBold', style: 'Bold' }];
  const q = async () => { calls++; return list; };
  const [a, b] = await Promise.all([localFontsRequest(q), localFontsRequest(q)]);
  assert.equal(a, b);
  assert.equal(calls, 1);
  assert.deepEqual([...a.keys()], ['나눔고딕', '나눔고딕bold', 'nanumgothicbold']);
  forgetLocalFonts();
});

test('names and faces: normalised names and the face chosen for a boldness', () => {
  assert.equal(normFace(' "HY 헤드라인-M" '), 'hy헤드라인m');
  assert.equal(normFace('Malgun_Gothic'), 'malgungothic');
  const faces = [
    { style: 'Italic', fullName: 'X Italic' }, { style: 'Regular', fullName: 'X' },
    { style: 'Bold Italic', fullName: 'X Bold Italic' }, { style: 'Bold', fullName: 'X Bold' },
  ];
  assert.equal(chooseFace(faces, true).style, 'Bold');
  assert.equal(chooseFace(faces, false).style, 'Regular');
  assert.equal(chooseFace([faces[0], faces[2]], true).style, 'Bold Italic');
  assert.equal(chooseFace([faces[0]], true).style, 'Italic');
});

test('the font chain per run: installed families, aliases, web fallbacks, symbol fonts and what none covers', async () => {
  const fontDir = webFontDir();
  const local = installedFontMap([
    descriptor(MYEONGJO, { family: 'Batang', postscriptName: 'NanumMyeongjo' }),
    descriptor(NANUM, { family: 'Restricted Gothic', postscriptName: 'RestrictedGothic' }),
  ]);
  // The second installed face is NanumGothic with a restricted licence.
  const restricted = local.get('restrictedgothic')[0];
  restricted.blob = async () => new Blob([withFsType(NANUM, 2)]);
  const set = pdfFontSet(local, true, { fontDir });

  const batang = await set.pick('바탕', false, '가나다 abc');
  assert.equal(batang.obj.id, 'L:NanumMyeongjo');
  assert.equal(batang.synthBold, false);
  const boldBatang = await set.pick('바탕', true, '가나다');
  assert.equal(boldBatang.obj.id, 'L:NanumMyeongjo');
  assert.equal(boldBatang.synthBold, true); // installed only as a regular face
  assert.equal((await set.pick('함초롬바탕', false, '한글')).obj.id, 'W:serif');
  assert.equal((await set.pick('"맑은 고딕", sans-serif', true, '한글')).obj.id, 'W:sansB');
  assert.equal((await set.pick('Restricted Gothic, serif', false, '한글')).obj.id, 'W:sans');
  assert.equal((await set.pick('Noto Serif Sans', false, 'x')).obj.id, 'W:sans'); // "sans" wins over "serif"
  assert.equal((await set.pick('Times New Roman', false, 'x')).obj.id, 'W:serif');
  assert.equal((await set.pick('함초롬돋움', false, 'x ' + SYMBOL_ONLY)).obj.id, 'W:sym');
  // The stand-in for the first symbol font has no Hangul: the second one takes the run.
  assert.equal((await set.pick('함초롬돋움', false, '기호 ' + SYMBOL_ONLY)).obj.id, 'W:sym2');
  assert.equal(await set.pick('굴림', false, '가' + OUTLINE_ONLY), null);
  const part = await set.pickPartial('굴림', false, '가' + OUTLINE_ONLY);
  assert.equal(part.cand.obj.id, 'W:sans');
  assert.equal(part.has(OUTLINE_ONLY.codePointAt(0)), false);
  assert.ok((await set.noto()).font.hasGlyphForCodePoint(OUTLINE_ONLY.codePointAt(0)));

  // Glyph ids are the fonts' own, collected per font object; .notdef is always kept.
  const serif = set.used.get('W:serif');
  assert.ok(serif.keep.has(0) && serif.keep.has(serif.font.glyphForCodePoint('한'.codePointAt(0)).id));
  assert.deepEqual([...set.used.keys()], ['L:NanumMyeongjo', 'W:serif', 'W:sansB', 'W:sans', 'W:sym', 'W:sym2']);
  assert.deepEqual([...set.report.embedded], ['바탕']);
  assert.deepEqual([...set.report.substituted], ['함초롬바탕 → 나눔명조', '맑은 고딕 → 나눔고딕', 'Restricted Gothic → 나눔고딕',
    'Noto Serif Sans → 나눔고딕', 'Times New Roman → 나눔명조']);

  // Installed fonts refused by the caller are not used even when listed.
  const webOnly = pdfFontSet(local, false, { fontDir });
  assert.equal((await webOnly.pick('바탕', false, '가')).obj.id, 'W:serif');
});

test('the font note in both languages', () => {
  const base = { embedded: [], substituted: [], outlined: 0, missing: 0, skipped: [], localFonts: true, localWanted: true };
  const rows = [
    [{}, '', ''],
    [{ embedded: ['바탕', 'Arial'] }, 'fonts from this computer: 바탕, Arial', '이 컴퓨터의 글꼴을 넣음: 바탕, Arial'],
    [{ substituted: ['함초롬바탕 → 나눔명조'], missing: 3 }, 'substituted: 함초롬바탕 → 나눔명조 · characters no font has: 3',
      '대체: 함초롬바탕 → 나눔명조 · 글꼴에 없는 글자 3'],
    [{ localFonts: false }, "this computer's fonts weren't available, Nanum fonts used", '이 컴퓨터의 글꼴을 읽지 못해 나눔 글꼴로 대체'],
    [{ localFonts: false, localWanted: false }, '', ''],
  ];
  for (const [r, en, ko] of rows) {
    assert.equal(pdfFontNote({ ...base, ...r }, 'en'), en);
    assert.equal(pdfFontNote({ ...base, ...r }, 'ko'), ko);
  }
});
