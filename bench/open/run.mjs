// Open and save benchmark, page side: a 100 MiB PDF handed over as the
// shell hands over launch files, to the first page painted; then Save of
// the unchanged document, to the moment the shell's save has the bytes.
// The shell's own part (read, stage, hand over, write) is measured by
// bench/shell. Run on demand: node bench/open/run.mjs
import { existsSync, mkdirSync, statSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openPage } from '../../tests/page/lib/harness.mjs';

const DIR = join(tmpdir(), 'orvel-bench-open');
const RUNS = Number(process.env.BENCH_RUNS || 3);

// 28 pages, each showing its own 1200 × 1000 uncompressed picture of noise:
// about 100 MiB that pdf.js must really index and the first page must draw.
function bigPdf() {
  const file = join(DIR, 'big-100mib.pdf');
  if (existsSync(file)) return file;
  mkdirSync(DIR, { recursive: true });
  const script = `
import sys, os, pikepdf
pdf = pikepdf.new()
w, h = 1200, 1000
for i in range(28):
    img = pikepdf.Stream(pdf, os.urandom(w * h * 3))
    img.Type = pikepdf.Name.XObject; img.Subtype = pikepdf.Name.Image
    img.Width = w; img.Height = h; img.ColorSpace = pikepdf.Name.DeviceRGB; img.BitsPerComponent = 8
    page = pdf.add_blank_page(page_size=(595, 496))
    page.Resources = pikepdf.Dictionary(XObject=pikepdf.Dictionary(Im0=img))
    page.Contents = pdf.make_stream(b"q 595 0 0 496 0 0 cm /Im0 Do Q")
pdf.save(sys.argv[1])
`;
  execFileSync('/usr/bin/python3', ['-c', script, file]);
  return file;
}

const ms = (v) => v.toFixed(0) + ' ms';
const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];

const file = bigPdf();
const size = statSync(file).size;
console.log(`document: ${(size / 1048576).toFixed(1)} MiB, ${RUNS} runs`);
const opens = [];
const saves = [];
for (let run = 0; run < RUNS; run++) {
  const h = await openPage({ testHooks: true, files: { '/__bench/big.pdf': file } });
  try {
    const r = await h.page.evaluate(async () => {
      const o = window.__orvelTest;
      const data = new Uint8Array(await (await fetch('/__bench/big.pdf')).arrayBuffer());
      // Comments are looked for in the bytes on every open; timed alone too.
      const ti = performance.now();
      await o.hooks.importAnnots(data);
      const comments = performance.now() - ti;
      const t0 = performance.now();
      await o.openTabFiles(o.desktopFiles([{ name: 'big.pdf', data, dir: '/tmp' }]));
      while (!(o.state.pages[0] && o.state.pages[0].rendered)) await new Promise((ok) => requestAnimationFrame(ok));
      const opened = performance.now() - t0;
      if (o.state.name !== 'big.pdf') throw new Error('not shown');
      let handed = 0;
      window.orvel.save = async (name, bytes) => { handed = performance.now(); return { path: '/tmp/' + name, size: bytes.length }; };
      const t1 = performance.now();
      const ok = await o.saveDoc(false);
      const done = performance.now();
      return { opened, comments, handed: handed - t1, saved: done - t1, ok };
    });
    if (!r.ok) throw new Error('save did not finish');
    opens.push(r.opened);
    saves.push(r.handed);
    console.log(`run ${run + 1}: first page painted ${ms(r.opened)} (looking for comments alone: ${ms(r.comments)}); save: bytes at the shell after ${ms(r.handed)}, done ${ms(r.saved)}`);
  } finally {
    await h.close();
  }
}
console.log(`median: open to first page ${ms(median(opens))} · save to the shell ${ms(median(saves))}`);
