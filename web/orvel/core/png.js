// PNG files of RGBA pixels (ImageData's layout), written here rather than
// by the canvas: the canvas's own encoder waits for the page's idle time
// and, while frames are being drawn, took 15–20 ms a thumbnail though the
// work is well under one. Pixels go out as 8-bit RGB, each row with the
// "up" filter (rows of a page differ little from the row above), deflated
// by the platform's CompressionStream. No DOM.

let table = null;

function crcTable() {
  if (table) return table;
  table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
}

function crc32(bytes, from, to) {
  const t = crcTable();
  let c = 0xffffffff;
  for (let i = from; i < to; i++) c = t[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// One chunk: length, type, data, CRC of type and data.
function chunk(type, data) {
  const out = new Uint8Array(12 + data.length);
  const v = new DataView(out.buffer);
  v.setUint32(0, data.length);
  for (let k = 0; k < 4; k++) out[4 + k] = type.charCodeAt(k);
  out.set(data, 8);
  v.setUint32(8 + data.length, crc32(out, 4, 8 + data.length));
  return out;
}

async function deflate(bytes) {
  const cs = new CompressionStream('deflate');
  const writer = cs.writable.getWriter();
  writer.write(bytes).catch(() => {});
  writer.close().catch(() => {});
  return new Uint8Array(await new Response(cs.readable).arrayBuffer());
}

// rgba: width × height × 4 bytes, alpha ignored (the pixels are opaque).
// → the PNG file's bytes.
export async function encodePng(rgba, width, height) {
  if (!(width > 0 && height > 0) || rgba.length < width * height * 4) throw new Error('PNG: pixels do not fill the image');
  const stride = width * 3;
  const raw = new Uint8Array((stride + 1) * height);
  for (let y = 0; y < height; y++) {
    const row = y * (stride + 1);
    raw[row] = y ? 2 : 0; // up, or none for the first row
    let s = y * width * 4;
    let up = s - width * 4;
    for (let x = 0, d = row + 1; x < width; x++, s += 4, up += 4, d += 3) {
      if (y) {
        raw[d] = rgba[s] - rgba[up];
        raw[d + 1] = rgba[s + 1] - rgba[up + 1];
        raw[d + 2] = rgba[s + 2] - rgba[up + 2];
      } else {
        raw[d] = rgba[s];
        raw[d + 1] = rgba[s + 1];
        raw[d + 2] = rgba[s + 2];
      }
    }
  }
  const head = new Uint8Array(13);
  const hv = new DataView(head.buffer);
  hv.setUint32(0, width);
  hv.setUint32(4, height);
  head[8] = 8; // bits per sample
  head[9] = 2; // truecolour
  const parts = [Uint8Array.of(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a),
    chunk('IHDR', head), chunk('IDAT', await deflate(raw)), chunk('IEND', new Uint8Array(0))];
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) { out.set(p, at); at += p.length; }
  return out;
}
