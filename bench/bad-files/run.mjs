// Decompression bombs in the real program: a one-page PDF whose picture
// unpacks to 1.5 GiB and one whose content stream unpacks to 1 GiB of path
// operators, each named on the command line of a fresh launch and of a
// later launch into a running Orvel (a new tab), to its first page on
// screen (without what was left out), with the largest renderer's peak
// until 2 s after that. Anchors: first page ≤ 3 s, renderer ≤ 1.5 GB.
// The files are made here (python3 zlib + pikepdf). Run on demand:
// node bench/bad-files/run.mjs   (ORVEL_BIN picks the program, BENCH_RUNS the runs)
import { copyFileSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { makeSession, startOrvel, ORVEL } from '../../tests/e2e/lib/orvel.mjs';
import { attach, waitFor } from '../../tests/e2e/lib/cdp.mjs';
import { tinyPdf } from '../../tests/e2e/lib/pdf.mjs';
import { imageBomb, contentBomb } from '../../tests/e2e/lib/bad-pdfs.mjs';
import { watchRenderers } from '../../tests/e2e/lib/renderers.mjs';

const RUNS = Number(process.env.BENCH_RUNS || 3);
const AFTER_MS = 2000;
const FIRST_ANCHOR = 3000;
const PEAK_ANCHOR = 1.5e9;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const s = (ms) => (ms / 1000).toFixed(2) + ' s';
const GB = (b) => (b / 1e9).toFixed(2) + ' GB';

const FIRST_DRAWN = `import('/orvel/doc/state.js').then(({ state }) =>
  !!(state.pages[0] && state.pages[0].rendered && state.numPages === 1 && !state.sample))`;

// A page target's tab, attached, once its first page is drawn: → ms since t0.
async function firstPage(listTargets, origin, known, t0) {
  const target = await waitFor(async () => (await listTargets()).find((t) => t.url.startsWith(origin) && !known.has(t.id)),
    { timeout: 60000, interval: 20, what: 'a tab for the file' });
  const tab = await attach(target);
  try {
    await waitFor(() => tab.evaluate(FIRST_DRAWN), { timeout: 60000, interval: 20, what: 'the first page' });
    return performance.now() - t0;
  } finally { await tab.close().catch(() => {}); }
}

// A fresh launch naming the file: spawn → first page.
async function freshLaunch(file) {
  const session = await makeSession();
  try {
    copyFileSync(file, join(session.dir, 'bomb.pdf'));
    const t0 = performance.now();
    const app = session.launch(['bomb.pdf']);
    const stop = watchRenderers(app.proc.pid);
    const ms = await firstPage(session.targets, 'http://orvel.localhost:', new Set(), t0);
    await sleep(AFTER_MS);
    return { ms, peak: stop() };
  } finally { await session.close(); }
}

// A later launch naming the file while Orvel shows another document: the
// file opens in a new tab.
async function intoRunning(o, file) {
  const pageTargets = async () => (await o.session.targets()).filter((t) => t.url.startsWith(o.origin));
  const known = new Set((await pageTargets()).map((t) => t.id));
  const tabList = () => o.page.evaluate('new Promise((ok) => window.orvel.onTabs((l) => ok(l)))');
  const control = (await tabList()).find((t) => t.active).id;
  const stop = watchRenderers(o.app.proc.pid);
  const t0 = performance.now();
  if (await o.session.launch([file]).exited !== 0) throw new Error('the later launch failed');
  const ms = await firstPage(pageTargets, o.origin, known, t0);
  await sleep(AFTER_MS);
  const peak = stop();
  for (const t of await tabList()) if (t.id !== control) await o.page.evaluate(`window.orvel.tabClose(${JSON.stringify(t.id)}), true`);
  await waitFor(async () => (await pageTargets()).length === known.size, { what: 'the tab to close' });
  return { ms, peak };
}

const dir = mkdtempSync(join(tmpdir(), 'orvel-bench-bad-'));
try {
  const files = [
    ['picture unpacking to 1.5 GiB', join(dir, imageBomb(dir, 'image-bomb.pdf', 1.5))],
    ['content stream unpacking to 1 GiB of operators', join(dir, contentBomb(dir, 'content-bomb.pdf', 1))],
  ];
  console.log(`program: ${ORVEL}; ${RUNS} runs each; anchors: first page ≤ ${s(FIRST_ANCHOR)}, renderer peak ≤ ${GB(PEAK_ANCHOR)}`);
  const o = await startOrvel(['control.pdf'], { prepare: (d) => writeFileSync(join(d, 'control.pdf'), tinyPdf('control')) });
  try {
    for (const [what, file] of files) {
      copyFileSync(file, join(o.session.dir, 'bomb.pdf'));
      const size = (statSync(file).size / 1048576).toFixed(1) + ' MiB';
      for (const [how, fn] of [['fresh launch', () => freshLaunch(file)], ['into a running Orvel', () => intoRunning(o, 'bomb.pdf')]]) {
        const runs = [];
        for (let k = 0; k < RUNS; k++) runs.push(await fn());
        const first = median(runs.map((r) => r.ms));
        const peak = Math.max(...runs.map((r) => r.peak));
        console.log(`${what} (${size}), ${how}: first page ${s(first)} (anchor ≤ ${s(FIRST_ANCHOR)}${first <= FIRST_ANCHOR ? '' : ', MISSED'}) · `
          + `renderer peak ${GB(peak)} (anchor ≤ ${GB(PEAK_ANCHOR)}${peak <= PEAK_ANCHOR ? '' : ', MISSED'}) · runs: ${runs.map((r) => s(r.ms)).join(', ')}`);
      }
    }
  } finally { await o.close(); }
} finally { rmSync(dir, { recursive: true, force: true }); }
