// Password-protected PDFs: a 500-page AES-256 (revision 6) file opened on
// the page (user password given, to the first page painted; and to its
// plain working copy being ready, which is made behind the first paint)
// and saved unchanged once that copy is ready (to the moment the shell's
// save has the encrypted bytes), each beside the same for its decrypted
// copy; the decrypt and encrypt steps alone in Node; and Protect with
// AES-256 (new security handler and the encrypted file, from the decrypted
// copy) in Node, its first call in a fresh process and warm, beside qpdf
// doing the same as a whole process. Run on demand:
// node bench/crypt/run.mjs
import { existsSync, mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFDocument, StandardFonts } from '../../web/vendor/pdf-lib/pdf-lib.esm.min.js';
import { openPage } from '../../tests/page/lib/harness.mjs';
import { openableBytes } from '../../web/orvel/crypt/opening.js';
import { encryptPdf, newSecurityR6 } from '../../web/orvel/crypt/encrypt.js';

const DIR = join(tmpdir(), 'orvel-bench-crypt');
const RUNS = Number(process.env.BENCH_RUNS || 3);
const PAGES = 500;

// 500 pages of 40 text lines each, encrypted by qpdf with object streams,
// and qpdf's decrypted copy of that file.
async function files() {
  const enc = join(DIR, 'r6-500.pdf');
  const plain = join(DIR, 'r6-500-plain.pdf');
  if (existsSync(enc) && existsSync(plain)) return { enc, plain };
  mkdirSync(DIR, { recursive: true });
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (let i = 0; i < PAGES; i++) {
    const p = doc.addPage([595, 842]);
    for (let l = 0; l < 40; l++) p.drawText(`Page ${i + 1}, line ${l + 1}: the quick brown fox jumps over the lazy dog`, { x: 40, y: 800 - l * 19, font, size: 10 });
  }
  const src = join(DIR, 'src.pdf');
  writeFileSync(src, await doc.save());
  execFileSync('qpdf', ['--object-streams=generate', '--encrypt', 'u', 'o', '256', '--', src, enc]);
  execFileSync('qpdf', ['--password=u', '--decrypt', enc, plain]);
  return { enc, plain };
}

const ms = (v) => v.toFixed(0) + ' ms';
const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];

async function pageRun(file, name) {
  const h = await openPage({ testHooks: true, noTabs: true, files: { '/__bench/doc.pdf': file } });
  try {
    return await h.page.evaluate(async (docName) => {
      const o = window.__orvelTest;
      const { openableBytes: open } = await import('/orvel/crypt/opening.js');
      const { bytesReady } = await import('/orvel/doc/working.js');
      // The password is typed at once: what is timed is the handler's work.
      let handler = 0;
      o.provide('openableBytes', async (bytes, n, opts = {}) => {
        const t = performance.now();
        try { return await open(bytes, n, { ...opts, ask: async () => 'u' }); } finally { handler = performance.now() - t; }
      });
      const data = new Uint8Array(await (await fetch('/__bench/doc.pdf')).arrayBuffer());
      const t0 = performance.now();
      await o.openFiles(o.desktopFiles([{ name: docName, data, dir: '/tmp' }]));
      while (!(o.state.pages[0] && o.state.pages[0].rendered)) await new Promise((ok) => requestAnimationFrame(ok));
      const opened = performance.now() - t0;
      if (o.state.name !== docName) throw new Error('not shown');
      // A protected file is shown before its plain working copy is made.
      await bytesReady();
      const editable = performance.now() - t0;
      let handed = 0;
      let size = 0;
      window.orvel.save = async (n, bytes) => { handed = performance.now(); size = bytes.length; return { path: '/tmp/' + n }; };
      const t1 = performance.now();
      const ok = await o.saveDoc(false);
      if (!ok) throw new Error('save did not finish');
      return { opened, editable, handler, saved: handed - t1, size, crypt: !!o.state.crypt };
    }, name);
  } finally {
    await h.close();
  }
}

const ALLOW = { print: true, modify: true, copy: true, annotate: true, assemble: true };
// One Protect as the page makes it: a new R6 handler, then the file
// encrypted with it. → ms.
async function protectOnce(bytes) {
  const t = performance.now();
  const { sec, key } = newSecurityR6('u', 'o', { ...ALLOW });
  const out = await encryptPdf(bytes, sec, key);
  if (!out || !out.length) throw new Error('protect made nothing');
  return performance.now() - t;
}

// In a fresh process (this script again): the first Protect after the
// modules are loaded, then `warm` more; prints {first, warm: [...]}.
if (process.env.BENCH_CRYPT_PROTECT) {
  const bytes = new Uint8Array(readFileSync(process.env.BENCH_CRYPT_PROTECT));
  const first = await protectOnce(bytes);
  const warm = [];
  for (let i = 0; i < Number(process.env.BENCH_CRYPT_WARM || 3); i++) warm.push(await protectOnce(bytes));
  process.stdout.write(JSON.stringify({ first, warm }));
  process.exit(0);
}

const { enc, plain } = await files();
console.log(`document: ${PAGES} pages, R6 ${(statSync(enc).size / 1048576).toFixed(1)} MiB, decrypted copy ${(statSync(plain).size / 1048576).toFixed(1)} MiB, ${RUNS} runs`);
const rows = { enc: { open: [], save: [] }, plain: { open: [], save: [] } };
for (let run = 0; run < RUNS; run++) {
  for (const [key, file, name] of [['plain', plain, 'plain.pdf'], ['enc', enc, 'protected.pdf']]) {
    const r = await pageRun(file, name);
    if (r.crypt !== (key === 'enc')) throw new Error(name + ': protection not as expected');
    rows[key].open.push(r.opened);
    rows[key].save.push(r.saved);
    console.log(`run ${run + 1} ${name}: first page painted ${ms(r.opened)} (password handler ${ms(r.handler)}), working copy ready ${ms(r.editable)}, save at the shell after ${ms(r.saved)} (${(r.size / 1048576).toFixed(1)} MiB)`);
  }
}
const o = median(rows.enc.open) / median(rows.plain.open);
const s = median(rows.enc.save) / median(rows.plain.save);
console.log(`median open: protected ${ms(median(rows.enc.open))} vs decrypted copy ${ms(median(rows.plain.open))} = ${o.toFixed(2)}×`);
console.log(`median save: protected ${ms(median(rows.enc.save))} vs decrypted copy ${ms(median(rows.plain.save))} = ${s.toFixed(2)}×`);

// The handler's steps alone, in Node.
const bytes = new Uint8Array(readFileSync(enc));
const t0 = performance.now();
const r = await openableBytes(bytes, 'r6.pdf', { ask: async () => 'u' });
const t1 = performance.now();
await encryptPdf(r.bytes, r.crypt.sec, r.crypt.key);
const t2 = performance.now();
console.log(`node: open with the user password (hash, decrypt, rewrite) ${ms(t1 - t0)}; encrypt again ${ms(t2 - t1)}`);

// Protect, AES-256: ours in fresh processes (first call, then warm) and
// qpdf as a whole process, on the same decrypted copy.
const firsts = [];
const warms = [];
for (let run = 0; run < RUNS; run++) {
  const r = JSON.parse(execFileSync(process.execPath, [fileURLToPath(import.meta.url)], {
    env: { ...process.env, BENCH_CRYPT_PROTECT: plain, BENCH_CRYPT_WARM: String(RUNS) }, encoding: 'utf8',
  }));
  firsts.push(r.first);
  warms.push(...r.warm);
}
const qpdfRuns = [];
const qOut = join(DIR, 'qpdf-protected.pdf');
for (let run = 0; run < RUNS; run++) {
  const t = performance.now();
  execFileSync('qpdf', ['--encrypt', 'u', 'o', '256', '--', plain, qOut], { stdio: 'ignore' });
  qpdfRuns.push(performance.now() - t);
}
const q = median(qpdfRuns);
console.log(`protect AES-256 (node, median of ${RUNS} processes): first call in a process ${ms(median(firsts))} = ${(median(firsts) / q).toFixed(2)}× qpdf; warm ${ms(median(warms))} = ${(median(warms) / q).toFixed(2)}× qpdf; qpdf --encrypt 256 (whole process) ${ms(q)}`);
