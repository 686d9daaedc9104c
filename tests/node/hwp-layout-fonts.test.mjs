// The frame measures with the built WOFF2 faces, Node with the Debian files
// they are made from: both must give the same advances, or pages would
// break differently in the two. Also the face-name mapping.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { BUNDLED_FILES, faceKind, loadFontSet } from '../../rhwp/engine/layout/fonts.js';
import { nodeFontLoader } from '../../rhwp/engine/node-fonts.js';

const BUILT = resolve(dirname(fileURLToPath(import.meta.url)), '../../web/rhwp/fonts');
const fontkit = createRequire(import.meta.url)('@pdf-lib/fontkit');
const SAMPLE = 'Aa가힣한글 1234.,()!?—“”·漢字ぁ';

test('document faces map to serif, sans or fixed-pitch bundled faces', () => {
  const cases = [
    ['함초롬바탕', 'serif'], ['함초롬돋움', 'sans'], ['바탕', 'serif'], ['바탕체', 'mono'], ['굴림', 'sans'],
    ['굴림체', 'mono'], ['맑은 고딕', 'sans'], ['HY신명조', 'serif'], ['궁서', 'serif'], ['Times New Roman', 'serif'],
    ['Arial', 'sans'], ['Courier New', 'mono'], ['D2Coding', 'mono'], ['', 'sans'],
  ];
  for (const [name, kind] of cases) assert.equal(faceKind(name), kind, name);
});

test('the built WOFF2 faces measure exactly like the files Node reads', { skip: !existsSync(resolve(BUILT, 'NanumGothic-Regular.woff2')) && 'fonts not built' }, async () => {
  const keys = ['sans', 'serifB', 'mono'];
  const node = await loadFontSet(fontkit, nodeFontLoader, keys);
  const built = await loadFontSet(fontkit, (file) => new Uint8Array(readFileSync(resolve(BUILT, file + '.woff2'))), keys);
  for (const key of keys) {
    assert.ok(node.has(key) && built.has(key), `${key} (${BUNDLED_FILES[key]}) loaded both ways`);
    for (const ch of SAMPLE) {
      const cp = ch.codePointAt(0);
      assert.equal(built.advance(key, cp), node.advance(key, cp), `${key} ${ch}`);
    }
  }
});
