// Thumbnails' PNG files as another reader sees them: Pillow reads back
// every pixel written, for sizes whose rows do and do not differ, and the
// encoder refuses pixels that do not fill the image.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { encodePng } from '../../web/orvel/core/png.js';

// Pillow's reading of a PNG: mode, size and the RGB bytes, hex.
const READ = `
import sys, io
from PIL import Image
im = Image.open(io.BytesIO(sys.stdin.buffer.read()))
im.load()
print(im.mode, im.size[0], im.size[1], im.tobytes().hex())
`;

function pixels(w, h, f) {
  const rgba = new Uint8Array(w * h * 4);
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) {
    const [r, g, b] = f(x, y);
    rgba.set([r, g, b, 255], (y * w + x) * 4);
  }
  return rgba;
}

test('Pillow reads back every pixel', async () => {
  const cases = [
    [1, 1, () => [12, 34, 56]],
    [7, 3, (x, y) => [x * 30, y * 80, 255 - x * 20]],
    // Rows far apart and near each other, values that wrap when subtracted.
    [112, 158, (x, y) => [(x * 7 + y * 13) & 255, y % 2 ? 255 : 0, (x ^ y) & 255]],
  ];
  for (const [w, h, f] of cases) {
    const rgba = pixels(w, h, f);
    const png = await encodePng(rgba, w, h);
    const out = execFileSync('/usr/bin/python3', ['-c', READ], { input: png }).toString().trim().split(' ');
    const rgb = Buffer.alloc(w * h * 3);
    for (let k = 0; k < w * h; k++) rgb.set(rgba.subarray(k * 4, k * 4 + 3), k * 3);
    assert.deepEqual(out.slice(0, 3), ['RGB', String(w), String(h)], `${w}×${h}`);
    assert.equal(out[3], rgb.toString('hex'), `${w}×${h} pixels`);
  }
});

test('pixels that do not fill the image are refused', async () => {
  await assert.rejects(encodePng(new Uint8Array(10), 2, 2), /do not fill/);
  await assert.rejects(encodePng(new Uint8Array(0), 0, 1), /do not fill/);
});
