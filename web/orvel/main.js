// Entry of the workspace page: wire the interface, start pdf.js, take the
// files the shell was asked to open, or show the example document.
import { state } from './doc/state.js';
import { startWorker } from './doc/pdfjs.js';
import { applyStoredTheme } from './ui/theme.js';
import * as host from './host.js';
import { scheduleSync } from './report.js';
import { wirePage } from './app/wire.js';
import { openTabFiles, desktopFiles, hasDocument, showSample, watchTabMessages } from './app/open.js';
import { loadSavePrefs } from './app/save.js';
import { exposeTestHooks } from './app/testing.js';
import { trStart } from './i18n/index.js';

async function start() {
  // Interface text in the interface language from the first paint on.
  trStart();
  applyStoredTheme();
  if (host.inShell()) document.body.classList.add('in-shell');
  if (window.matchMedia('(max-width: 720px)').matches) state.fit = 'width';
  wirePage();
  // A message left by a tab that failed to open its files is read 600 ms
  // after this page starts, not after its own files or the example loaded.
  watchTabMessages();
  // The worker spins up while the shell hands over the files.
  startWorker().catch(() => {});
  if (window.__orvelWantTest) exposeTestHooks();
  loadSavePrefs();
  // The files this tab was opened for; a shell that cannot hand them over
  // counts as none.
  const files = desktopFiles(await host.takeOpenFiles());
  let shown = false;
  if (files.length) {
    await openTabFiles(files);
    shown = hasDocument();
    if (shown) state.tool = 'select';
  }
  if (!shown && !state.bytes) {
    try { await showSample(); } catch (e) { console.error('sample failed:', e); }
  }
  host.onOpenFiles((list) => { if (list.length) openTabFiles(desktopFiles(list)); });
  scheduleSync();
}

start().finally(() => { document.documentElement.dataset.ready = '1'; });
