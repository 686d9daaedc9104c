// Serves web/ on loopback and opens it in headless Chromium with a recording
// stand-in for window.orvel, so page tests see exactly what the page asks of
// the shell. Every page test goes through here.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const WEB = resolve(dirname(fileURLToPath(import.meta.url)), '../../../web');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.json': 'application/json', '.wasm': 'application/wasm', '.svg': 'image/svg+xml',
  '.png': 'image/png', '.woff2': 'font/woff2', '.ttf': 'font/ttf', '.bcmap': 'application/octet-stream',
  '.pfb': 'application/octet-stream', '.pdf': 'application/pdf',
};

async function serveFile(res, path) {
  const body = await readFile(path);
  res.writeHead(200, { 'content-type': TYPES[extname(path)] || 'application/octet-stream' });
  res.end(body);
}

// Same lookup rule as the shell: as is, + ".html", + "/index.html", else index.html.
// `extra` maps further URL paths (such as test fixtures made at run time)
// to files outside web/; it may be filled after the server started.
export function startStaticServer(root = WEB, extra = new Map()) {
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://x');
    if (extra.has(url.pathname)) {
      try { return await serveFile(res, extra.get(url.pathname)); } catch { res.writeHead(404); res.end(); return; }
    }
    const rel = normalize(decodeURIComponent(url.pathname)).replace(/^\/+/, '');
    const base = join(root, rel);
    if (!base.startsWith(root)) { res.writeHead(403); res.end(); return; }
    for (const cand of rel ? [base, base + '.html', join(base, 'index.html')] : []) {
      try { if ((await stat(cand)).isFile()) return await serveFile(res, cand); } catch { /* next */ }
    }
    await serveFile(res, join(root, 'index.html'));
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok({
    server, origin: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((done) => server.close(done)),
  })));
}

// Runs inside the page before its scripts. `replies` maps a command to the
// value its promise resolves with; every call is recorded in window.__calls.
function standIn(replies) {
  const calls = [];
  window.__calls = calls;
  const cbs = { menu: [], open: [], tabs: [], sync: [] };
  const answer = (name, args) => {
    calls.push({ name, args });
    const r = replies[name];
    if (r && r.reject) return Promise.reject(r.reject);
    return Promise.resolve(r === undefined ? null : r);
  };
  window.__emit = (kind, value) => cbs[kind].forEach((cb) => cb(value));
  window.orvel = {
    shell: true,
    save: (filename, data, dir) => answer('save_file', { filename, dir, size: data && data.byteLength }),
    pickFiles: (opts) => answer('pick_files', opts || {}).then((v) => v || []),
    setMenu: (model) => answer('menu_set', { model }),
    setMenuState: (st) => answer('menu_state', { items: st }),
    onMenu: (cb) => { cbs.menu.push(cb); },
    checkUpdates: () => {},
    takeOpenFiles: () => answer('take_open_files', {}).then((v) => v || []),
    onOpenFiles: (cb) => { cbs.open.push(cb); },
    docState: (st) => answer('doc_state', st),
    onTabs: (cb) => { cbs.tabs.push(cb); },
    tabNew: (files) => answer('tab_new', { count: (files || []).length }),
    tabSelect: (id) => answer('tab_select', { id }),
    tabClose: (id) => answer('tab_close', { id: id || null }),
    tabMove: (id, to) => answer('tab_move', { id, to }),
    tabList: () => answer('tab_list', {}),
    tabDetach: (id) => answer('tab_detach', { id }),
    tabMoveToNew: (id) => answer('tab_to_window', { id }),
    dragGhost: (on, html, w, h) => answer('drag_ghost', { on: !!on, html, w, h }),
    syncScroll: (m) => answer('sync_scroll', { msg: m }),
    onSync: (cb) => { cbs.sync.push(cb); },
    newWindow: () => answer('new_window', {}),
    info: () => answer('app_info', {}),
    installUpdate: (file) => answer('install_update', { file }),
    reveal: (path) => answer('reveal', { path }),
    winControl: (action) => answer('win_control', { action }),
    mipInfo: () => answer('mip_info', {}),
    mipConfigure: (clientId, tenant) => answer('mip_config', { clientId, tenant: tenant || '' }),
    mipSignOut: () => answer('mip_signout', {}),
    mipOpen: (name) => answer('mip_open', { name }),
    mipSave: (token, filename) => answer('mip_save', { token, filename }),
    mipClose: (token) => answer('mip_close', { token }),
    mipShield: (on) => answer('mip_shield', { on: !!on }),
  };
}

const DEFAULT_REPLIES = {
  app_info: { version: '0.1.0', os: 'linux', arch: 'x86_64', kind: 'portable', store: false, first: true },
  take_open_files: [],
};

export function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
  });
}

// Opens the page. Options: replies (command → value), noShell (no
// window.orvel at all, as in a plain browser), path (default "/"), viewport,
// colorScheme ("light" or "dark": the system preference the page sees),
// storage (local-storage entries present before the page starts),
// noTabs (a shell without tabs: every file opens in this page),
// testHooks (the page exposes window.__orvelTest), files (URL path → file
// on disk, served beside web/; more with h.serve), browser (a browser from
// launchBrowser() to share between pages of one test file; close() then
// leaves it running).
export async function openPage({ replies = {}, noShell = false, noTabs = false, path = '/', viewport, colorScheme,
  storage, testHooks = false, files = {}, browser: shared } = {}) {
  const extra = new Map(Object.entries(files));
  const srv = await startStaticServer(WEB, extra);
  const browser = shared || await launchBrowser();
  const context = await browser.newContext({
    viewport: viewport || { width: 1280, height: 880 },
    ...(colorScheme ? { colorScheme } : {}),
  });
  if (!noShell) await context.addInitScript(standIn, { ...DEFAULT_REPLIES, ...replies });
  if (!noShell && noTabs) {
    await context.addInitScript(() => {
      for (const k of Object.keys(window.orvel)) if (/^tab|^onTabs$|^dragGhost$/.test(k)) delete window.orvel[k];
    });
  }
  // Every page under test runs as a development page (its state record
  // sealed, see web/orvel/doc/state.js).
  await context.addInitScript(() => { window.__orvelDev = true; });
  if (testHooks) await context.addInitScript(() => { window.__orvelWantTest = true; });
  if (storage) {
    await context.addInitScript((entries) => {
      if (sessionStorage.getItem('__seeded')) return;
      sessionStorage.setItem('__seeded', '1');
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    }, storage);
  }
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  await page.goto(srv.origin + path);
  await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
  return {
    page, errors, origin: srv.origin,
    calls: () => page.evaluate(() => window.__calls || []),
    serve: (urlPath, file) => { extra.set(urlPath, file); return srv.origin + urlPath; },
    close: async () => {
      if (shared) await context.close(); else await browser.close();
      await srv.close();
    },
  };
}
