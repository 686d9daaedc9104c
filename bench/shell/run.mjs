// Shell benchmark: launch to page ready (against a bare web view loading the
// same page from the same server), the JSON command round trip, and 100 MiB
// byte bodies page → shell and shell → page.
// Run on demand: node bench/shell/run.mjs
import { spawn } from 'node:child_process';
import { request, Agent } from 'node:http';
import { join } from 'node:path';
import { captureSecret, freePort, makeSession, ROOT, startOrvel } from '../../tests/e2e/lib/orvel.mjs';
import { attach, listTargets, waitFor } from '../../tests/e2e/lib/cdp.mjs';

const RUNS = Number(process.env.BENCH_RUNS || 5);
const MiB = 1024 * 1024;

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const fmt = (ms) => `${ms.toFixed(1)} ms`;
// Spread of a list of times in ms: minimum, 10th percentile, median, 90th.
const spread = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return `min ${s[0].toFixed(3)}, p10 ${at(0.1).toFixed(3)}, median ${at(0.5).toFixed(3)}, p90 ${at(0.9).toFixed(3)} ms`;
};

// The same JSON command sent from Node straight to the shell's server on
// one kept-alive connection: the shell's own share of a round trip, without
// the web engine's network service.
async function nodeRoundTrips(origin, secret, n) {
  const agent = new Agent({ keepAlive: true, maxSockets: 1 });
  const u = new URL(origin);
  const body = JSON.stringify({ doc: false, dirty: false, title: 'Orvel', name: '' });
  const one = () => new Promise((ok, fail) => {
    const req = request({
      host: '127.0.0.1', port: u.port, path: '/__invoke/doc_state', method: 'POST', agent,
      headers: { host: u.host, origin, 'x-orvel-secret': secret, 'content-type': 'application/json', 'content-length': Buffer.byteLength(body) },
    }, (res) => { res.resume(); res.on('end', () => (res.statusCode === 200 ? ok() : fail(new Error('status ' + res.statusCode)))); });
    req.on('error', fail);
    req.end(body);
  });
  const out = [];
  for (let i = 0; i < n; i++) {
    const t = process.hrtime.bigint();
    await one();
    out.push(Number(process.hrtime.bigint() - t) / 1e6);
  }
  agent.destroy();
  return out;
}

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
    const node = await nodeRoundTrips(o.origin, secret, 300);
    const inPage = await o.page.evaluate(async (secret, MiB) => {
      const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
      const call = (name, body, headers) => fetch('/__invoke/' + name, {
        method: 'POST', body, headers: { 'x-orvel-secret': secret, ...headers },
      });
      // The clock's step: the smallest non-zero difference between two
      // readings of performance.now() (coarsened in this engine).
      let tick = Infinity;
      for (let i = 0; i < 2000; i++) {
        const a = performance.now();
        let b = performance.now();
        while (b === a) b = performance.now();
        tick = Math.min(tick, b - a);
      }
      // JSON round trip through the bridge, as page code sees it; each
      // call also timed by Date.now() over a batch, so a coarse clock
      // cannot hide in the median.
      const rt = [];
      const d0 = Date.now();
      for (let i = 0; i < 300; i++) {
        const t = performance.now();
        await window.orvel.docState({ doc: false, dirty: false, title: 'Orvel', name: '' });
        rt.push(performance.now() - t);
      }
      const batch = (Date.now() - d0) / 300;
      // A GET of a small page asset on the same server: the network
      // service and the server without the hop to the shell's main thread.
      const get = [];
      for (let i = 0; i < 300; i++) {
        const t = performance.now();
        await (await fetch('/orvel/lang.js', { cache: 'no-store' })).text();
        get.push(performance.now() - t);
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
      return { tick, rt, batch, get, up: median(up), down: median(down), bridgeDown };
    }, secret, MiB);
    return { ...inPage, node };
  } finally {
    await o.close();
  }
}

const launch = await launchFigures();
const t = await transportFigures();
const rate = (ms) => `${(100 * MiB / 1e6 / (ms / 1000)).toFixed(0)} MB/s`;
console.log(`launch to page ready (median of ${RUNS}): orvel ${fmt(launch.orvel)}, bare view ${fmt(launch.bare)}, ratio ${(launch.orvel / launch.bare).toFixed(2)}`);
console.log(`page clock step (performance.now): ${t.tick.toFixed(3)} ms`);
console.log(`JSON command round trip through the bridge (300): ${spread(t.rt)}; mean by Date.now over the batch ${t.batch.toFixed(3)} ms`);
console.log(`GET of a small page asset from the page (300): ${spread(t.get)}`);
console.log(`the same JSON command from Node on one kept-alive connection (300): ${spread(t.node)}`);
console.log(`100 MiB page → shell: ${fmt(t.up)} (${rate(t.up)})`);
console.log(`100 MiB shell → page: ${fmt(t.down)} (${rate(t.down)})`);
console.log(`100 MiB staged by the page and read back through the bridge's takeOpenFiles: ${fmt(t.bridgeDown)}`);
