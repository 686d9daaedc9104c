// Shell benchmark: launch to page ready (against a bare web view loading the
// same page from the same server), the JSON command round trip, and 100 MiB
// byte bodies page → shell and shell → page.
// Run on demand: node bench/shell/run.mjs
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { captureSecret, freePort, makeSession, ROOT, startOrvel } from '../../tests/e2e/lib/orvel.mjs';
import { attach, listTargets, waitFor } from '../../tests/e2e/lib/cdp.mjs';

const RUNS = Number(process.env.BENCH_RUNS || 5);
const MiB = 1024 * 1024;

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const fmt = (ms) => `${ms.toFixed(1)} ms`;

// From spawn to the page's ready mark, seen over DevTools.
async function timeToReady(spawnIt, debugPort, urlPrefix) {
  const t0 = performance.now();
  const proc = spawnIt();
  try {
    const target = await waitFor(async () => (await listTargets(debugPort)).find((t) => t.url.startsWith(urlPrefix)),
      { timeout: 30000, interval: 10, what: 'a page' });
    const page = await attach(target);
    await waitFor(() => page.evaluate("document.documentElement.dataset.ready === '1'"), { timeout: 30000, interval: 10 });
    const ms = performance.now() - t0;
    await page.close();
    return ms;
  } finally {
    proc.kill('SIGTERM');
    await new Promise((ok) => proc.once('exit', ok));
  }
}

async function launchFigures() {
  const orvel = [];
  const bare = [];
  for (let i = 0; i < RUNS; i++) {
    const s = await makeSession();
    try {
      orvel.push(await timeToReady(() => s.launch([]).proc, s.debugPort, 'http://orvel.localhost:'));
      // The same server, kept up by a running Orvel, for the bare view.
      const host = s.launch([]);
      const target = await waitFor(async () => (await listTargets(s.debugPort)).find((t) => t.url.startsWith('http://orvel.localhost:')), { timeout: 30000 });
      const url = new URL(target.url).origin + '/';
      const barePort = await freePort();
      bare.push(await timeToReady(() => spawn(join(ROOT, 'build', 'bare_view'), [url], {
        env: { ...s.env, QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${barePort}` }, stdio: 'ignore',
      }), barePort, url));
      host.proc.kill('SIGTERM');
    } finally {
      await s.close();
    }
  }
  return { orvel: median(orvel), bare: median(bare) };
}

async function transportFigures() {
  const o = await startOrvel();
  try {
    const secret = await captureSecret(o.page);
    return await o.page.evaluate(async (secret, MiB) => {
      const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
      const call = (name, body, headers) => fetch('/__invoke/' + name, {
        method: 'POST', body, headers: { 'x-orvel-secret': secret, ...headers },
      });
      // JSON round trip through the bridge, as page code sees it.
      const rt = [];
      for (let i = 0; i < 300; i++) {
        const t = performance.now();
        await window.orvel.docState({ doc: false, dirty: false, title: 'Orvel', name: '' });
        rt.push(performance.now() - t);
      }
      const big = new Uint8Array(100 * MiB);
      for (let i = 0; i < big.length; i += 4096) big[i] = i & 255;
      const up = [], down = [];
      for (let i = 0; i < 3; i++) {
        let t = performance.now();
        // As the bridge sends and reads bytes: Blob bodies.
        const token = await (await call('stage_file', new Blob([big]), { 'content-type': 'application/octet-stream', 'x-filename': 'big.pdf' })).json();
        up.push(performance.now() - t);
        t = performance.now();
        const got = await (await (await call('read_open_file', JSON.stringify({ token }), { 'content-type': 'application/json' })).blob()).arrayBuffer();
        down.push(performance.now() - t);
        if (got.byteLength !== big.length) throw new Error('short read');
      }
      // The same bytes through the bridge's own path.
      let t = performance.now();
      const [file] = await window.orvel.takeOpenFiles([{ token: await (await call('stage_file', new Blob([big]),
        { 'content-type': 'application/octet-stream' })).json(), name: 'big.pdf', dir: '' }]);
      const bridgeDown = performance.now() - t;
      if (file.data.length !== big.length) throw new Error('short read');
      return { rt: median(rt), up: median(up), down: median(down), bridgeDown };
    }, secret, MiB);
  } finally {
    await o.close();
  }
}

const launch = await launchFigures();
const t = await transportFigures();
const rate = (ms) => `${(100 * MiB / 1e6 / (ms / 1000)).toFixed(0)} MB/s`;
console.log(`launch to page ready (median of ${RUNS}): orvel ${fmt(launch.orvel)}, bare view ${fmt(launch.bare)}, ratio ${(launch.orvel / launch.bare).toFixed(2)}`);
console.log(`JSON command round trip (median of 300): ${t.rt.toFixed(3)} ms`);
console.log(`100 MiB page → shell: ${fmt(t.up)} (${rate(t.up)})`);
console.log(`100 MiB shell → page: ${fmt(t.down)} (${rate(t.down)})`);
console.log(`100 MiB staged by the page and read back through the bridge's takeOpenFiles: ${fmt(t.bridgeDown)}`);
