// Page-operation benchmark on a 2,000-page text PDF: rotate every page,
// delete 100 pages and move the last page first, each until the result is
// shown again, and undo of each; extract 100 pages into a new file, until
// the shell's save has its bytes; side by side with qpdf making the same
// edit as a whole process, in the same run. A file of 100 pages or fewer
// deletes all its pages but one and extracts all of them. "of it reload" is the time to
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

// Pages deleted and pages extracted: 100, or as many as the file allows.
const DELETED = Math.min(100, PAGES - 1);
const EXTRACTED = Math.min(100, PAGES);
if (DELETED < 1) throw new Error('BENCH_PAGES must be at least 2');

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
  delete: qpdfTime([file, '--pages', file, `${DELETED + 1}-z`, '--', out]),
  move: qpdfTime([file, '--pages', file, 'z,1-r2', '--', out]),
  extract: qpdfTime(['--empty', '--pages', file, `1-${EXTRACTED}`, '--', out]),
};

const h = await openPage({ testHooks: true });
const url = h.serve('/bench/text.pdf', file);
const orvel = await h.page.evaluate(async ([u, rounds, deleted, extracted]) => {
  const T = window.__orvelTest;
  const P = window.__orvelPages;
  const s = T.state;
  const ops = {
    rotate: () => { s.selected = new Set(Array.from({ length: s.numPages }, (_, i) => i)); return P.rotate(90); },
    delete: () => {
      s.selected = new Set(Array.from({ length: deleted }, (_, i) => i));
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
  // Extract: no undo step and no reload; done when the shell's save has
  // the new file's bytes.
  let handed = 0;
  let size = 0;
  window.orvel.save = async (n, bytes) => { handed = performance.now(); size = bytes.length; return { path: '/tmp/' + n }; };
  const ex = [];
  for (let r = 0; r < rounds; r++) {
    await settle();
    s.selected = new Set(Array.from({ length: extracted }, (_, i) => i));
    handed = 0;
    const t = performance.now();
    if (!(await P.extract()) || !handed || !size) throw new Error('extract failed: ' + s._lastErr);
    ex.push(handed - t);
  }
  res.extract = { op: med(ex), first: ex[0] };
  return res;
}, [url, ROUNDS, DELETED, EXTRACTED]);
await h.close();

console.log(`Page operations on ${PAGES} pages (${sizeMB(file).toFixed(1)} MB), median of ${ROUNDS}, ms; delete ${DELETED}, extract ${EXTRACTED}`);
console.log('operation   Orvel (shown again)   first   of it reload   qpdf (whole process)   ratio   Orvel undo');
for (const k of Object.keys(qpdf)) {
  const o = orvel[k];
  const opt = (v) => (v === undefined ? '–' : v.toFixed(0));
  console.log(`${k.padEnd(10)}  ${o.op.toFixed(0).padStart(19)}   ${o.first.toFixed(0).padStart(5)}   ${opt(o.reload).padStart(12)}   ${qpdf[k].toFixed(0).padStart(20)}   ${(o.op / qpdf[k]).toFixed(2).padStart(5)}   ${opt(o.undo).padStart(10)}`);
}
