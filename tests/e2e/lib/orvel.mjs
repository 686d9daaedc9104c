// Starts the real build/orvel for a test: its own X display, home, runtime
// folder and DevTools port, so test files can run side by side.
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync, chmodSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import { startXvfb } from './xvfb.mjs';
import { attach, listTargets, waitFor } from './cdp.mjs';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const ORVEL = process.env.ORVEL_BIN || join(ROOT, 'build', 'orvel');

export function freePort() {
  return new Promise((ok, fail) => {
    const s = createServer();
    s.once('error', fail);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => ok(port)); });
  });
}

// A folder with a stand-in xdg-open that records every call, one line each.
function stubOpener(dir) {
  const bin = join(dir, 'bin');
  mkdirSync(bin, { recursive: true });
  const log = join(dir, 'xdg-open.log');
  writeFileSync(join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$*" >> '${log}'\n`);
  chmodSync(join(bin, 'xdg-open'), 0o755);
  return { bin, log };
}

// The environment of one test session (shared by every launch in it, so a
// second launch meets the first).
export async function makeSession() {
  const dir = mkdtempSync(join(tmpdir(), 'orvel-e2e-'));
  const home = join(dir, 'home');
  const runtime = join(dir, 'run');
  mkdirSync(home, { recursive: true });
  mkdirSync(runtime, { recursive: true, mode: 0o700 });
  const x = await startXvfb();
  const opener = stubOpener(dir);
  const debugPort = await freePort();
  const env = {
    ...process.env,
    HOME: home,
    XDG_RUNTIME_DIR: runtime,
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_DATA_HOME: join(home, '.local/share'),
    XDG_CACHE_HOME: join(home, '.cache'),
    DISPLAY: x.display,
    PATH: `${opener.bin}:${process.env.PATH}`,
    QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${debugPort}`,
    QT_QPA_PLATFORM: 'xcb',
    LIBGL_ALWAYS_SOFTWARE: '1',
  };
  if (process.getuid && process.getuid() === 0) env.QTWEBENGINE_DISABLE_SANDBOX = '1';
  delete env.WAYLAND_DISPLAY;
  const procs = [];
  return {
    dir, env, debugPort, display: x.display, openerLog: opener.log,
    // Starts build/orvel; answers {proc, exited (promise of the exit code), output()}.
    launch(args = [], { cwd = dir } = {}) {
      const proc = spawn(ORVEL, args, { env, cwd, stdio: ['ignore', 'pipe', 'pipe'] });
      let out = '';
      proc.stdout.on('data', (d) => { out += d; });
      proc.stderr.on('data', (d) => { out += d; });
      const exited = new Promise((ok) => proc.once('exit', (code) => ok(code)));
      procs.push(proc);
      return { proc, exited, output: () => out };
    },
    targets: () => listTargets(debugPort),
    async close() {
      for (const p of procs) if (p.exitCode === null) p.kill('SIGTERM');
      await Promise.race([Promise.all(procs.map((p) => p.exitCode === null
        ? new Promise((ok) => p.once('exit', ok)) : null)), sleep(5000)]);
      for (const p of procs) if (p.exitCode === null) p.kill('SIGKILL');
      await x.stop();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// Starts Orvel in a fresh session and waits for its first page to be ready.
// `prepare(dir)` may create files in the session folder (the launch's
// working folder) first.
export async function startOrvel(args = [], { prepare, ...opts } = {}) {
  const session = await makeSession();
  if (prepare) await prepare(session.dir);
  const app = session.launch(args, opts);
  try {
    // The shown tab: a tab behind it gets no animation frames, so its page
    // may finish starting only once it is shown.
    const attached = new Map();
    const page = await waitFor(async () => {
      for (const t of await session.targets()) {
        if (!t.url.startsWith('http://orvel.localhost:')) continue;
        if (!attached.has(t.id)) attached.set(t.id, await attach(t));
        const p = attached.get(t.id);
        if (await p.evaluate("document.visibilityState === 'visible' && document.documentElement.dataset.ready === '1'")) return p;
      }
      return null;
    }, { timeout: 60000, what: 'the shown tab to start' });
    for (const p of attached.values()) if (p !== page) await p.close().catch(() => {});
    const target = page.target;
    const origin = new URL(target.url).origin;
    return { session, app, page, origin, port: Number(new URL(target.url).port),
      close: async () => { await page.close().catch(() => {}); await session.close(); } };
  } catch (e) {
    const out = app.output();
    await session.close();
    throw new Error(`${e.message}\n--- orvel output ---\n${out}`);
  }
}

// Top-level X windows of a process that are mapped on screen.
export async function visibleWindows(session, pid) {
  const { execFile } = await import('node:child_process');
  return new Promise((ok) => execFile('xdotool', ['search', '--all', '--onlyvisible', '--pid', String(pid), '--class', '^orvel$'],
    { env: session.env }, (err, stdout) => ok(err ? [] : stdout.trim().split('\n').filter(Boolean))));
}

// The tab's secret as its bridge sends it, read off the wire, so a test can
// call commands directly.
export async function captureSecret(page) {
  const { Network } = page.client;
  await Network.enable();
  const seen = new Promise((ok) => Network.requestWillBeSent((e) => {
    if (e.request.url.includes('/__invoke/')) ok(e.request.headers['x-orvel-secret']);
  }));
  await page.evaluate('window.orvel.info(), window.orvel.docState({}), true');
  const secret = await seen;
  await Network.disable();
  return secret;
}

// The window's tab list as the page last received it.
export function tabNames(page) {
  return page.evaluate(`new Promise((ok) => window.orvel.onTabs((l) => ok(l.map((t) => t.name))))`);
}
