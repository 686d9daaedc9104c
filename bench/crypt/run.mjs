// Password-protected PDFs: a 500-page AES-256 (revision 6) file opened on
// the page (user password given, to the first page painted; and to its
// plain working copy being ready, which is made behind the first paint)
// and saved unchanged once that copy is ready (to the moment the shell's
// save has the encrypted bytes), each beside the same for its decrypted
// copy; the decrypt and encrypt steps alone in Node; and Protect with
// AES-256 (new security handler and the encrypted file, from the decrypted
// copy), its first call in a fresh process and warm, in Node and in the
// real program (build/orvel under Xvfb, Qt WebEngine's Chromium, a fresh
// window each run, timed in its page), beside qpdf doing the same as a
// whole process. Run on demand (BENCH_CRYPT_ONLY=protect: the Protect rows
// alone; BENCH_RUNS: runs of each, 3 by default):
// node bench/crypt/run.mjs
import { existsSync, mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFDocument, StandardFonts } from '../../web/vendor/pdf-lib/pdf-lib.esm.min.js';
import { openPage } from '../../tests/page/lib/harness.mjs';
import { startOrvel, ORVEL } from '../../tests/e2e/lib/orvel.mjs';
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
// BENCH_CRYPT_ONLY=protect: the Protect rows alone.
if (process.env.BENCH_CRYPT_ONLY !== 'protect') {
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
}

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
// The same in the real program: a fresh window each run, the modules as
// the page has them, the first Protect and `warm` more, timed in the page.
async function shellProtect(file, warm) {
  const o = await startOrvel();
  try {
    return await o.page.evaluate(async (b64, n, allow) => {
      const bin = atob(b64);
      const bytes = new Uint8Array(bin.length);
      for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
      const { encryptPdf: enc, newSecurityR6: make } = await import('/orvel/crypt/encrypt.js');
      const once = async () => {
        const t = performance.now();
        const { sec, key } = make('u', 'o', { ...allow });
        const out = await enc(bytes, sec, key);
        if (!out || !out.length) throw new Error('protect made nothing');
        return performance.now() - t;
      };
      const first = await once();
      const later = [];
      for (let i = 0; i < n; i++) later.push(await once());
      return { first, warm: later, engine: navigator.userAgent.match(/Chrome\/(\d+)/)[1] };
    }, readFileSync(file).toString('base64'), warm, ALLOW);
  } finally {
    await o.close();
  }
}
const shell = { firsts: [], warms: [], engine: null };
if (existsSync(ORVEL)) {
  for (let run = 0; run < RUNS; run++) {
    const r = await shellProtect(plain, RUNS);
    shell.firsts.push(r.first);
    shell.warms.push(...r.warm);
    shell.engine = r.engine;
  }
}
const qpdfRuns = [];
const qOut = join(DIR, 'qpdf-protected.pdf');
for (let run = 0; run < RUNS; run++) {
  const t = performance.now();
  execFileSync('qpdf', ['--encrypt', 'u', 'o', '256', '--', plain, qOut], { stdio: 'ignore' });
  qpdfRuns.push(performance.now() - t);
}
const q = median(qpdfRuns);
const vs = (v) => `${ms(v)} = ${(v / q).toFixed(2)}× qpdf`;
console.log(`protect AES-256, qpdf --encrypt 256 (whole process): ${ms(q)}`);
console.log(`  node (median of ${RUNS} processes): first call in a process ${vs(median(firsts))}; warm ${vs(median(warms))}`);
if (shell.engine) console.log(`  real program, Chromium ${shell.engine} (median of ${RUNS} windows): first call in a page ${vs(median(shell.firsts))}; warm ${vs(median(shell.warms))}`);
else console.log(`  real program: not measured (no ${ORVEL}; build it first)`);
