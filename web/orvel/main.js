// Entry of the workspace page: wire the interface, start pdf.js, take the
// files the shell was asked to open, or show the example document.
import { state } from './doc/state.js';
import { startWorker } from './doc/pdfjs.js';
import { applyStoredTheme } from './ui/theme.js';
import * as host from './host.js';
import { scheduleSync } from './report.js';
import { wirePage } from './app/wire.js';
import { openFiles, showSample } from './app/open.js';
import { exposeTestHooks } from './app/testing.js';

async function start() {
  applyStoredTheme();
  if (host.inShell()) document.body.classList.add('in-shell');
  if (window.matchMedia('(max-width: 720px)').matches) state.fit = 'width';
  wirePage();
  // The worker spins up while the shell hands over the files.
  startWorker().catch(() => {});
  if (window.__orvelWantTest) exposeTestHooks();
  const files = await host.takeOpenFiles();
  let shown = false;
  if (files.length) shown = await openFiles(files);
  if (!shown) {
    try { await showSample(); } catch (e) { console.error('sample failed:', e); }
  }
  host.onOpenFiles((list) => { if (list.length) openFiles(list); });
  scheduleSync();
}

start().finally(() => { document.documentElement.dataset.ready = '1'; });
