// One PDF page rasterised by pdftoppm in grey, for ink checks: {w, h, at(x, y),
// inkIn(box)} with 0 black .. 255 white, boxes in CSS pixels of the page.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export function pageGrey(pdf, page, dpi) {
  const dir = mkdtempSync(join(tmpdir(), 'orvel-raster-'));
  try {
    const out = join(dir, 'grey');
    execFileSync('pdftoppm', ['-gray', '-r', String(dpi), '-f', String(page), '-l', String(page), '-singlefile', pdf, out]);
    const b = readFileSync(out + '.pgm');
    const head = b.toString('latin1', 0, 64).match(/^P5\s+(\d+)\s+(\d+)\s+255\s/);
    const [w, h] = [+head[1], +head[2]];
    const off = head[0].length;
    const at = (x, y) => b[off + y * w + x];
    const scale = dpi / 96;
    /** Pixels darker than mid grey inside a box {x, y, w, h} given in CSS pixels. */
    const inkIn = (box) => {
      let n = 0;
      for (let y = Math.max(0, Math.floor(box.y * scale)); y < Math.min(h, Math.ceil((box.y + box.h) * scale)); y++) {
        for (let x = Math.max(0, Math.floor(box.x * scale)); x < Math.min(w, Math.ceil((box.x + box.w) * scale)); x++) if (at(x, y) < 128) n++;
      }
      return n;
    };
    return { w, h, at, inkIn };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
