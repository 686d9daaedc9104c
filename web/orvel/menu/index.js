// The menus install themselves: the model built from the table, the
// surfaces that show it (ribbon or classic menus in the page, the shell's
// native menu), the keys, and the settings that shape them.
import { state } from '../doc/state.js';
import { provide, hooks } from '../doc/hooks.js';
import { scheduleSync } from '../report.js';
import { applyFit } from '../stage/zoom.js';
import * as host from '../host.js';
import { uiLang } from '../lang.js';
import { menuModel, nativeModel, menuState, itemOn } from './model.js';
import { cur, setModel } from './current.js';
import { hasCommand, commandOf, defineCommand } from '../app/commands.js';
import { setRailRevealer } from './commands.js';
import { pageFacts } from './facts.js';
import { tabToNewWindow, setSyncScroll, syncOn } from '../tabs/index.js';
import { getPref, setPref } from '../prefs.js';
import { renderRibbon, refreshRibbon as redrawStates, toggleRibbonFold, initRibbon, setAfterFold, closeFloating } from './ribbon.js';
import { wirePanels, closeMenus } from './panel.js';
import { wireKeys, setNativeMenu, onFrameKeyDown } from './keys.js';
import { wireTips } from './tips.js';
import { openShortcuts } from './shortcuts.js';
import { setLanguage, onLanguage } from './lang-link.js';
import { onToolChange } from '../annot/tools.js';

export { toggleRibbonFold, onFrameKeyDown };

const refit = () => { if (state.fit !== 'custom') applyFit(); };

// The hosted HWP editor's menus, read afresh on every build while an HWP
// document is open: a list of {key, label, items}, where an editor item is
// {id, label, editor: true, enabled, checked, checkable, keyText, run}.
// Without a source (or with an empty answer) the page's View menu stands in.
let editorSource = null;
export function setEditorMenus(fn) { editorSource = typeof fn === 'function' ? fn : null; }

function editorMenus() {
  if (!state.hwp || !editorSource) return null;
  try { return editorSource() || null; } catch (e) { console.error('editor menus:', e); return null; }
}

function environment() {
  return {
    lang: uiLang(),
    hwp: !!state.hwp,
    desktop: host.inShell(),
    store: !!window.ORVEL_STORE,
    facts: pageFacts(),
    has: hasCommand,
    editorMenus: editorMenus(),
  };
}

function freshFacts() {
  cur.env.facts = pageFacts();
  cur.env.hwp = !!state.hwp;
}

export function refreshRibbon() {
  freshFacts();
  redrawStates();
}

let lastState = '';

// The native menu's enabled and checked states; the report scheduler runs
// this 120 ms after the last interface update, pointer or key release.
export function syncDesktopMenu() {
  if (!host.hasMenu()) return;
  freshFacts();
  const text = JSON.stringify(menuState(cur.model, cur.env));
  if (text === lastState) return;
  lastState = text;
  host.setMenuState(JSON.parse(text));
}

// Rebuilds the model and every surface; sends the model to the shell.
export function buildMenus() {
  const env = environment();
  setModel(menuModel(env), env);
  document.documentElement.lang = env.lang;
  closeMenus(false);
  renderRibbon();
  if (host.hasMenu()) {
    host.setMenu(nativeModel(cur.model, env.lang));
    lastState = '';
    // The states follow at once; the document report keeps its own pace
    // (a report now, before the tab's files are taken, would say "empty").
    syncDesktopMenu();
  }
}

// Called by the language switch (and anyone else whose change reshapes
// the menus).
export const rebuildMenus = buildMenus;

// Runs an item: unknown ids are ignored (a stale native menu click); an
// item that is not enabled runs only when it is `always` and no HWP
// document is open.
export function runMenu(id) {
  const x = cur.index.get(id);
  if (!x) return;
  freshFacts();
  if (!itemOn(x, cur.env) && !(x.o && x.o.always && !cur.env.hwp)) return;
  const fn = x.editor ? x.run : commandOf(id);
  if (typeof fn !== 'function') return;
  try {
    const r = fn();
    if (r && typeof r.then === 'function') r.then(refreshRibbon, (e) => console.error(id + ' failed:', e));
  } catch (e) {
    console.error(id + ' failed:', e);
  }
  refreshRibbon();
  scheduleSync();
}
cur.run = runMenu;

export function setMenuStyle(style) {
  setPref('menuStyle', style === 'classic' ? 'classic' : 'ribbon');
  closeFloating();
  buildMenus();
  setTimeout(refit, 60);
}

// F4: the rail hides or shows, and stays so.
export function toggleNavPane(show) {
  const rail = document.getElementById('rail');
  if (!rail) return;
  const hide = show === undefined ? !rail.hidden : !show;
  rail.hidden = hide;
  setPref('noRail', hide);
  setTimeout(refit, 50);
  refreshRibbon();
}

function install() {
  defineCommand('navPane', () => toggleNavPane());
  defineCommand('styleRibbon', () => setMenuStyle('ribbon'));
  defineCommand('styleClassic', () => setMenuStyle('classic'));
  defineCommand('langKo', () => setLanguage('ko'));
  defineCommand('langEn', () => setLanguage('en'));
  defineCommand('keys', () => openShortcuts(cur.model));
  if (host.inShell()) {
    defineCommand('newTab', () => host.tabNew([]).catch(() => {}));
    defineCommand('closeTab', () => host.tabCloseId().catch(() => {}));
    defineCommand('tabToWin', () => tabToNewWindow());
    defineCommand('syncScroll', () => setSyncScroll(!syncOn()));
    if (host.hasBridge('newWindow')) defineCommand('newWin', () => host.newWindow().catch(() => {}));
    // Help ▸ Check for updates has no command yet: the page has no update
    // dialog for the shell's checkUpdates to open, so the item stays greyed.
    host.onTabs(() => { refreshRibbon(); scheduleSync(); });
  }
  setRailRevealer(() => toggleNavPane(true));

  // Stored shape first, then the first build.
  const rail = document.getElementById('rail');
  if (rail && getPref('noRail')) rail.hidden = true;
  initRibbon();
  setAfterFold(refit);
  const styleBtn = document.getElementById('bMenuStyle');
  if (styleBtn) styleBtn.addEventListener('click', () => setMenuStyle(getPref('menuStyle') === 'classic' ? 'ribbon' : 'classic'));
  onToolChange(() => refreshRibbon());
  document.addEventListener('fullscreenchange', () => { refreshRibbon(); scheduleSync(); });
  wirePanels();
  wireKeys();
  wireTips();
  provide('refreshRibbon', refreshRibbon);
  provide('syncDesktopMenu', syncDesktopMenu);
  provide('buildMenus', buildMenus);
  provide('closeMenus', () => { closeMenus(false); closeFloating(); });
  provide('frameKeyDown', onFrameKeyDown);
  onLanguage(() => buildMenus());
  if (host.hasMenu()) {
    setNativeMenu(true);
    host.onMenu((id) => runMenu(String(id)));
  }
  buildMenus();
  // The store edition's flag arrives with the shell's info.
  host.info().then((info) => {
    if (info && info.store && !window.ORVEL_STORE) { window.ORVEL_STORE = true; buildMenus(); }
  });
}

install();

if (window.__orvelWantTest) {
  window.__orvelMenu_test = { cur, runMenu, buildMenus, setMenuStyle, toggleNavPane, hooks };
}
