// Page-operation benchmark on a 2,000-page text PDF: rotate every page,
// delete 100 pages and move the last page first, each until the result is
// shown again, and undo of each; side by side with qpdf making the same
// edit as a whole process, in the same run. "of it reload" is the time to
// show the result's bytes again alone (pdf.js and the stage), measured
// apart from the operation; "first" the first round, the only one that
// reads the file (later rounds start from the same bytes after an undo).
// Every timed step starts a second after the one before, once the view
// has settled.
// Run on demand: node bench/pages/run.mjs   (BENCH_PAGES=300 for a quick run)
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { openPage } from '../../tests/page/lib/harness.mjs';
import { textPdf, DIR, sizeMB } from '../page/make-fixtures.mjs';

const PAGES = Number(process.env.BENCH_PAGES || 2000);
const ROUNDS = Number(process.env.BENCH_ROUNDS || 3);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function qpdfTime(args) {
  const out = [];
  for (let r = 0; r < ROUNDS; r++) {
    const t = process.hrtime.bigint();
    execFileSync('qpdf', args, { stdio: 'ignore' });
    out.push(Number(process.hrtime.bigint() - t) / 1e6);
  }
  return median(out);
}

const file = await textPdf(PAGES);
const out = join(DIR, 'qpdf-out.pdf');
const qpdf = {
  rotate: qpdfTime([file, '--rotate=+90:1-z', out]),
  delete: qpdfTime([file, '--pages', file, '101-z', '--', out]),
  move: qpdfTime([file, '--pages', file, 'z,1-r2', '--', out]),
};

const h = await openPage({ testHooks: true });
const url = h.serve('/bench/text.pdf', file);
const orvel = await h.page.evaluate(async ([u, rounds]) => {
  const T = window.__orvelTest;
  const P = window.__orvelPages;
  const s = T.state;
  const ops = {
    rotate: () => { s.selected = new Set(Array.from({ length: s.numPages }, (_, i) => i)); return P.rotate(90); },
    delete: () => {
      s.selected = new Set(Array.from({ length: 100 }, (_, i) => i));
      const p = P.del();
      document.querySelector('dialog.modal button[data-id="delete"]').click();
      return p;
    },
    move: () => P.reorderMove(s.numPages - 1, 0),
  };
  await T.loadUrl(u, 'text.pdf', { fresh: true });
  // Each operation starts on a settled view, as a user's would: the
  // previous load's thumbnails and nearby pages drawn.
  const settle = () => new Promise((ok) => setTimeout(ok, 1000));
  const res = {};
  const med = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  for (const [name, run] of Object.entries(ops)) {
    const op = [];
    const undo = [];
    const reload = [];
    for (let r = 0; r < rounds; r++) {
      await settle();
      let t = performance.now();
      if (!(await run())) throw new Error(name + ' failed: ' + s._lastErr);
      op.push(performance.now() - t);
      const result = s.bytes;
      await settle();
      t = performance.now();
      await T.undo();
      undo.push(performance.now() - t);
      // The reload alone: the result shown again from its bytes, then the
      // document as it was (neither touches the undo stack).
      const before = s.bytes;
      await settle();
      t = performance.now();
      await T.loadBytes(result, undefined, { ownBytes: true });
      reload.push(performance.now() - t);
      await T.loadBytes(before, undefined, { ownBytes: true });
    }
    res[name] = { op: med(op), first: op[0], undo: med(undo), reload: med(reload) };
  }
  return res;
}, [url, ROUNDS]);
await h.close();

console.log(`Page operations on ${PAGES} pages (${sizeMB(file).toFixed(1)} MB), median of ${ROUNDS}, ms`);
console.log('operation   Orvel (shown again)   first   of it reload   qpdf (whole process)   ratio   Orvel undo');
for (const k of Object.keys(qpdf)) {
  const o = orvel[k];
  console.log(`${k.padEnd(10)}  ${o.op.toFixed(0).padStart(19)}   ${o.first.toFixed(0).padStart(5)}   ${o.reload.toFixed(0).padStart(12)}   ${qpdf[k].toFixed(0).padStart(20)}   ${(o.op / qpdf[k]).toFixed(2).padStart(5)}   ${o.undo.toFixed(0).padStart(10)}`);
}
