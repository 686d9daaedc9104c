// The frame application at /rhwp/: menus, toolbar, pages, caret and input,
// and the host protocol's handler. The engine is imported from ./engine/
// (the build places it beside the application).

import { openDocument, fontsFor, readerNotes } from './engine/index.js';
import { Session } from './engine/edit/session.js';
import { PX } from './engine/display/build.js';
import { buildMenuBar, buildToolbar, refreshStates } from './menus.js';
import { PageView, loadFaces } from './view.js';
import { makeCommands } from './commands.js';
import { attachInput } from './input.js';
import { serveHost, failHost } from './channel.js';

const $ = (id) => document.getElementById(id);

function pickLang() {
  let lang = null;
  try { lang = new URLSearchParams(location.search).get('lang'); } catch { lang = null; }
  if (lang !== 'ko' && lang !== 'en') {
    try { lang = localStorage.getItem('rhwp-locale'); } catch { lang = null; }
  } else {
    try { localStorage.setItem('rhwp-locale', lang); } catch { /* storage off */ }
  }
  return lang === 'en' ? 'en' : 'ko';
}

export const app = {
  lang: pickLang(),
  editor: null,
  session: null,
  name: '',
  view: null,
  status(text) { $('status').textContent = text || ''; },
};
window.rhwpApp = app; // for tests and the host's diagnostics

/** Repaints after an edit and moves the caret into view. */
app.after = function after(result) {
  if (result) app.view.update(result);
  app.showCaret(true);
  app.refreshToolbar();
};

app.showCaret = function showCaret(scroll) {
  const s = app.session;
  if (!s) return;
  const rect = s.caretRect();
  if (rect) s.hintPage = rect.page;
  app.view.showCaret(rect);
  app.view.showSelection(selectionRects(s));
  if (scroll) app.view.scrollToRect(rect);
  app.placeIme(rect);
};

app.placeIme = function placeIme(rect) {
  const ime = $('ime');
  if (!rect || !app.view.pages[rect.page]) return;
  const r = app.view.pages[rect.page].wrap.getBoundingClientRect();
  ime.style.left = `${r.left + rect.x * app.view.zoom}px`;
  ime.style.top = `${r.top + rect.y * app.view.zoom}px`;
  ime.style.fontSize = `${Math.max(10, rect.h * app.view.zoom * 0.8)}px`;
};

function selectionRects(s) {
  if (!s.hasSelection) return [];
  const [a, b] = s.range();
  const flow = s.flow();
  const ia = flow.indexOf(a.para);
  const ib = flow.indexOf(b.para);
  const out = [];
  const first = s.caretRect();
  const pages = new Set();
  for (const p of [a, b]) {
    const top = s.topOwner(p.para);
    app.editor.pages.forEach((pg, i) => { if (pg.paras.has(top)) pages.add(i); });
  }
  if (first) pages.add(first.page);
  const lo = Math.min(...pages);
  const hi = Math.max(...pages);
  for (let pi = lo; pi <= hi && pi - lo < 200; pi++) {
    for (const hit of app.editor.displayList(pi).hits) {
      const fi = flow.indexOf(hit.para);
      if (fi < ia || fi > ib || fi < 0) continue;
      const ln = hit.lay.lines[hit.li];
      const from = Math.max(ln.start, hit.para === a.para ? a.off : ln.start);
      const to = Math.min(ln.end, hit.para === b.para ? b.off : ln.end);
      if (to < from || (to === from && hit.para === b.para)) continue;
      const x0 = hit.x + ln.x[from - ln.start];
      const x1 = hit.x + ln.x[to - ln.start];
      out.push({ page: pi, x: x0 * PX, y: hit.y * PX, w: Math.max(3, (x1 - x0) * PX), h: ln.vertsize * PX });
    }
  }
  return out;
}

app.refreshToolbar = function refreshToolbar() {
  refreshStates($('icon-toolbar'), app.commands);
  const fs = $('fontSize');
  if (app.session && document.activeElement !== fs) fs.value = String(app.session.caretShape().height / 100);
};

/** Opens document bytes in the frame. */
app.load = async function load(bytes, name) {
  app.status(app.lang === 'ko' ? '여는 중…' : 'Opening…');
  const [editor] = await Promise.all([openDocument(bytes, name), loadFaces()]);
  app.editor = editor;
  app.name = name || '';
  app.session = new Session(editor);
  app.view.setEditor(editor);
  app.view.container.scrollTop = 0;
  app.status('');
  app.showCaret(false);
  app.refreshToolbar();
  return editor;
};

const handler = {
  async loadFile(bytes, name) {
    const data = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
    const ed = await app.load(data, name);
    // What the reader worked round, as note keys the host words.
    return { pageCount: ed.pageCount, notes: readerNotes(ed.warnings) };
  },
  async pageCount() { return app.editor ? app.editor.pageCount : 0; },
  async getPageSvg(i) {
    if (!app.editor) throw new Error('No document is open.');
    const n = Number(i);
    if (!Number.isInteger(n) || n < 0 || n >= app.editor.pageCount) throw new Error(`There is no page ${i}.`);
    return app.editor.pageSvg(n);
  },
  async exportHwpx() {
    if (!app.editor) throw new Error('No document is open.');
    return app.editor.exportHwpx();
  },
  async exportHwp() {
    if (!app.editor) throw new Error('No document is open.');
    return app.editor.exportHwp();
  },
  async getDocumentState() {
    const ed = app.editor;
    if (!ed) return { dirty: false, pageCount: 0, name: app.name, format: null, formats: [], losses: {} };
    const losses = {};
    for (const f of ed.formats) if (f !== ed.doc.format) losses[f] = ed.losses(f);
    return { dirty: !!ed.dirty, pageCount: ed.pageCount, name: app.name, format: ed.doc.format, formats: ed.formats, losses };
  },
  async notifySaved(name) {
    if (app.editor) app.editor.markSaved();
    if (typeof name === 'string' && name) app.name = name;
  },
};
app.handler = handler;

function closeMenus(except) {
  for (const m of document.querySelectorAll('#menu-bar .menu-item.open')) if (m !== except) m.classList.remove('open');
}

function wireMenus() {
  const bar = $('menu-bar');
  // A mouse-down on a title opens or closes its menu and brings its items'
  // states up to date at once (the host reads them right after).
  bar.addEventListener('mousedown', (e) => {
    const title = e.target.closest('.menu-title');
    if (!title || !bar.contains(title)) return;
    e.preventDefault();
    const menu = title.parentElement;
    const open = !menu.classList.contains('open');
    closeMenus(menu);
    refreshStates(menu, app.commands);
    menu.classList.toggle('open', open);
  });
  bar.addEventListener('mouseover', (e) => {
    const title = e.target.closest('.menu-title');
    if (!title || !bar.querySelector('.menu-item.open')) return;
    const menu = title.parentElement;
    if (menu.classList.contains('open')) return;
    closeMenus(menu);
    refreshStates(menu, app.commands);
    menu.classList.add('open');
  });
  // Menus and toolbar never take the focus from the document.
  for (const el of [bar, $('icon-toolbar')]) el.addEventListener('mousedown', (e) => { if (e.target.closest('[data-cmd], .md-sub, .menu-dropdown')) e.preventDefault(); });
  // One listener runs every command, also items the host adds later.
  document.addEventListener('click', (e) => {
    const it = e.target.closest('[data-cmd]');
    if (!it) { if (!e.target.closest('#menu-bar')) closeMenus(null); return; }
    const cmd = app.commands.get(it.dataset.cmd);
    closeMenus(null);
    if (!cmd || it.classList.contains('disabled') || it.disabled || !cmd.enabled()) {
      it.classList.add('disabled');
      return;
    }
    app.run(it.dataset.cmd);
  });
}

app.run = function run(id) {
  const cmd = app.commands.get(id);
  if (!cmd || !cmd.enabled()) return false;
  try {
    const r = cmd.run();
    if (r && typeof r.then === 'function') r.then((v) => app.after(v)).catch((err) => app.status(String(err.message || err)));
    else app.after(r);
  } catch (err) {
    app.status(String((err && err.message) || err));
  }
  if (id !== 'edit:paste') $('ime').focus({ preventScroll: true });
  return true;
};

function boot() {
  document.documentElement.lang = app.lang;
  buildMenuBar($('menu-bar'), app.lang);
  buildToolbar($('icon-toolbar'), app.lang);
  $('fontSizeLabel').textContent = app.lang === 'ko' ? '크기' : 'Size';
  app.view = new PageView($('scroll-container'), $('pages'));
  app.commands = makeCommands(app);
  wireMenus();
  attachInput(app, $('ime'));
  $('fontSize').addEventListener('change', (e) => {
    const v = parseFloat(e.target.value);
    if (app.session && v > 0) app.after(app.session.setFontSize(v));
    $('ime').focus({ preventScroll: true });
  });
  app.refreshToolbar();
  loadFaces().then(() => { if (app.editor) app.view.update({ changed: app.editor.pages.map((_, i) => i) }); });
  // The faces most documents use are read while the host is still getting
  // the file, one after another so the frame stays responsive.
  app.fontsReady = fontsFor(['sans']).then(() => fontsFor(['serif'])).catch(() => null);
  if (!serveHost(handler)) app.status(app.lang === 'ko' ? '문서 없음' : 'No document');
}

try {
  boot();
} catch (e) {
  failHost((e && e.message) || String(e));
  throw e;
}
