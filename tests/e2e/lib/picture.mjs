// Pictures made at test time: a PNG written here, a HEIC from it by
// libheif's own encoder (heif-enc, from libheif-examples).
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';

// A w × h PNG: red, with green growing across and blue growing down; with
// alpha its right half is fully transparent.
export function png(w, h, alpha) {
  const crcTable = Array.from({ length: 256 }, (_, n) => { let c = n; for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1; return c >>> 0; });
  const crc = (b) => { let c = 0xffffffff; for (const x of b) c = crcTable[(c ^ x) & 255] ^ (c >>> 8); return (c ^ 0xffffffff) >>> 0; };
  const chunk = (type, data) => {
    const b = Buffer.alloc(12 + data.length);
    b.writeUInt32BE(data.length); b.write(type, 4, 'latin1'); data.copy(b, 8);
    b.writeUInt32BE(crc(b.subarray(4, 8 + data.length)), 8 + data.length);
    return b;
  };
  const px = alpha ? 4 : 3;
  const raw = Buffer.alloc((w * px + 1) * h);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const o = y * (w * px + 1) + 1 + x * px;
      raw[o] = 200; raw[o + 1] = (x * 4) & 255; raw[o + 2] = (y * 8) & 255;
      if (alpha) raw[o + 3] = x < w / 2 ? 255 : 0;
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w); ihdr.writeUInt32BE(h, 4); ihdr[8] = 8; ihdr[9] = alpha ? 6 : 2;
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr), chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// Writes a w × h HEIC picture to `path` (and its PNG source beside it).
export function writeHeic(path, w, h) {
  const source = `${path}.png`;
  writeFileSync(source, png(w, h));
  execFileSync('heif-enc', ['-q', '90', '-o', path, source], { stdio: 'ignore' });
  return path;
}
