// zlib data inflated by the platform's decompressor within a limit. The
// decompressor turns each chunk written to it into all of its output at
// once, whether or not it is read: one 1 MB chunk of zeros packed from
// 1 GB put the whole gigabyte in its queue (renderer at 1.2 GB for 2.4 s
// in the shell's engine). So the packed bytes go in a piece at a time, the
// next only once the output of the last has been read, and no piece
// unpacks to more than PIECE × 1032 bytes (deflate's greatest ratio).
// Written and read directly: through a Blob and a Response it took four
// times as long. No DOM.
import { concatBytes } from '../core/bytes.js';

const PIECE = 16 * 1024;

export class TooLarge extends Error {
  constructor(limit) {
    super('a stream unpacks to more than ' + Math.round(limit / 1048576) + ' MB');
    this.tooLarge = true;
  }
}

// bytes (a zlib stream) → its inflated bytes, or with opts.count only their
// number (nothing is kept). Throws TooLarge past `limit` bytes of output;
// damaged data throws the platform's error with `unpacked` set to the
// bytes it gave before.
export async function inflate(bytes, limit, opts = {}) {
  const ds = new DecompressionStream('deflate');
  const w = ds.writable.getWriter();
  const r = ds.readable.getReader();
  let stopped = false;
  const feed = (async () => {
    for (let at = 0; at < bytes.length && !stopped; at += PIECE) {
      await w.ready;
      if (!stopped) await w.write(bytes.subarray(at, Math.min(bytes.length, at + PIECE)));
    }
    if (!stopped) await w.close();
  })();
  feed.catch(() => {});
  const parts = [];
  let len = 0;
  try {
    for (;;) {
      const { done, value } = await r.read();
      if (done) break;
      len += value.length;
      if (len > limit) throw new TooLarge(limit);
      if (!opts.count) parts.push(value);
    }
  } catch (e) {
    stopped = true;
    r.cancel().catch(() => {});
    w.abort().catch(() => {});
    if (!e.tooLarge) e.unpacked = len;
    throw e;
  }
  if (opts.count) return len;
  return parts.length === 1 ? parts[0] : concatBytes(parts);
}
