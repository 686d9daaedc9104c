// The menu row (tab names, style and fold toggles), the ribbon under it,
// and the quick buttons of the title bar. In classic style the tab names
// are the menu titles and open their menus as drop-downs.
import { $, el } from '../ui/dom.js';
import { dialogOpen } from '../ui/dialog.js';
import { RIB_TABS, pickTab, tabGroups } from './ribbon-tabs.js';
import { cur, inModel, live, checked, keyText, panelView } from './current.js';
import { openMenu, closeMenus, menusOpen, menuAnchor } from './panel.js';
import { getPref, setPref } from '../prefs.js';
import { icon } from './icons.js';

const NARROW = '(max-width: 760px)';

const ui = {
  folded: false,
  floating: false,  // the ribbon shows over the page (folded or narrow)
  tab: null,        // the selected ribbon tab's key
  menuTab: null,    // the tab or menu whose drop-down is open
  afterFold: () => {},
};

const ko = () => cur.env.lang === 'ko';
const tr = (en, kr) => (ko() ? kr : en);
export const narrow = () => window.matchMedia(NARROW).matches;
const classic = () => cur.env.facts.style === 'classic';
const docked = () => !classic() && !ui.folded && !narrow();

export function setAfterFold(fn) { ui.afterFold = fn; }

const WIDGETS = { '@colours': 'annotStyle', '@zoom': 'zoomBox' };

// Widgets go back to their hidden holder before the ribbon is redrawn.
function parkWidgets() {
  const holder = $('ribHolder');
  if (!holder) return;
  for (const id of Object.values(WIDGETS)) {
    const w = $(id);
    if (w && w.parentElement !== holder) holder.appendChild(w);
  }
}

function ribbonTabs() {
  return RIB_TABS.filter((t) => tabGroups(t, inModel).some((g) => g.some((id) => !id.startsWith('@'))));
}

function menuOf(key) {
  return cur.model.find((m) => m.key === key) || null;
}

function buttonTitle(x) {
  const k = keyText(x);
  return k ? x.label + ' (' + k + ')' : x.label;
}

// A press on a ribbon or quick button leaves the focus where it was, so
// Undo and Copy still reach the text field being edited.
function keepFocus(b) {
  b.addEventListener('mousedown', (e) => e.preventDefault());
}

function ribButton(id) {
  const x = cur.index.get(id);
  const b = el('button', 'rib-btn');
  b.type = 'button';
  b.dataset.id = id;
  if (x.o.tool) b.dataset.tool = x.o.tool;
  if (x.o.danger) b.classList.add('danger');
  const short = x.o.rib ? (ko() ? x.o.rib[1] : x.o.rib[0]) : x.label;
  b.title = buttonTitle(x);
  b.append(icon(id), el('span', 'rib-label', short));
  keepFocus(b);
  b.addEventListener('click', () => {
    if (ui.floating) closeFloating();
    cur.run(id);
  });
  return b;
}

function drawRibbon() {
  const ribbon = $('ribbon');
  if (!ribbon) return;
  parkWidgets();
  ribbon.textContent = '';
  const tab = RIB_TABS.find((t) => t.key === ui.tab);
  if (!tab || classic()) return;
  ribbon.classList.toggle('ai', !!tab.ai);
  tabGroups(tab, inModel).forEach((g, i) => {
    if (i) ribbon.appendChild(el('div', 'rib-rule'));
    const group = el('div', 'rib-group');
    for (const id of g) {
      if (id.startsWith('@')) {
        const w = $(WIDGETS[id]);
        if (w) group.appendChild(w);
      } else {
        group.appendChild(ribButton(id));
      }
    }
    if (group.childElementCount) ribbon.appendChild(group);
  });
  refreshRibbon();
}

function showFloating(show) {
  const ribbon = $('ribbon');
  ui.floating = show;
  if (!ribbon) return;
  ribbon.classList.toggle('floating', show);
  if (show) {
    const row = $('menuRow');
    ribbon.style.top = (row ? Math.round(row.getBoundingClientRect().bottom) : 0) + 'px';
  } else {
    ribbon.style.top = '';
  }
  markTabs();
}

export function closeFloating() {
  if (ui.floating) showFloating(false);
}

function markTabs() {
  for (const t of document.querySelectorAll('#ribTabs .rib-tab')) {
    const sel = !classic() && t.dataset.tab === ui.tab && (docked() || ui.floating);
    t.classList.toggle('on', sel);
    t.classList.toggle('menu-open', t.dataset.tab === ui.menuTab && menusOpen());
    const name = t.querySelector('.rib-tab-name');
    if (name) name.setAttribute('aria-selected', String(!classic() && t.dataset.tab === ui.tab));
  }
}

function selectTab(key) {
  ui.tab = key;
  setPref('ribbonTab', key);
  drawRibbon();
  markTabs();
}

function clickTab(key) {
  closeMenus(false);
  if (docked()) { if (ui.tab !== key) selectTab(key); return; }
  if (ui.floating && ui.tab === key) { closeFloating(); return; }
  if (ui.tab !== key) selectTab(key);
  showFloating(true);
}

function openTabMenu(key, menuKey, anchor, fromKeyboard, bar) {
  const m = menuOf(menuKey);
  if (!m) return;
  ui.menuTab = key;
  openMenu(m.items, anchor, {
    view: panelView, gap: 2, fromKeyboard, bar,
    onClose: () => { ui.menuTab = null; markTabs(); },
  });
  markTabs();
}

function toggleTabMenu(key, menuKey, anchor, fromKeyboard, bar) {
  if (menusOpen() && ui.menuTab === key) { closeMenus(false); return; }
  openTabMenu(key, menuKey, anchor, fromKeyboard, bar);
}

// Tab names: ribbon tabs with their chevrons, or (classic) the menu titles.
function drawTabs() {
  const row = $('ribTabs');
  if (!row) return;
  row.textContent = '';
  if (classic()) {
    row.setAttribute('role', 'menubar');
    const menus = cur.model;
    menus.forEach((m, i) => {
      const wrap = el('div', 'rib-tab');
      wrap.dataset.tab = m.key;
      wrap.dataset.menuOwner = '';
      const b = el('button', 'rib-tab-name', m.label);
      b.type = 'button';
      b.setAttribute('aria-haspopup', 'menu');
      const bar = { index: i, count: menus.length, open: (j, kb) => openBar(j, kb) };
      b.addEventListener('click', (e) => toggleTabMenu(m.key, m.key, b, e.detail === 0, bar));
      b.addEventListener('pointerenter', () => {
        if (menusOpen() && ui.menuTab && ui.menuTab !== m.key && menuAnchor() && row.contains(menuAnchor())) openTabMenu(m.key, m.key, b, false, bar);
      });
      wrap.appendChild(b);
      row.appendChild(wrap);
    });
    markTabs();
    return;
  }
  row.setAttribute('role', 'tablist');
  for (const t of ribbonTabs()) {
    const wrap = el('div', 'rib-tab' + (t.ai ? ' ai' : ''));
    wrap.dataset.tab = t.key;
    wrap.dataset.menuOwner = '';
    const b = el('button', 'rib-tab-name', ko() ? t.ko : t.en);
    b.type = 'button';
    b.setAttribute('role', 'tab');
    b.addEventListener('click', () => clickTab(t.key));
    b.addEventListener('dblclick', () => toggleRibbonFold());
    wrap.appendChild(b);
    if (menuOf(t.menu)) {
      const chev = el('button', 'rib-chev', '▾');
      chev.type = 'button';
      chev.title = tr('Open the menu', '메뉴 펼치기');
      chev.setAttribute('aria-haspopup', 'menu');
      chev.addEventListener('click', (e) => toggleTabMenu(t.key, t.menu, wrap, e.detail === 0, null));
      wrap.addEventListener('pointerenter', () => {
        if (menusOpen() && ui.menuTab && ui.menuTab !== t.key && menuAnchor() && row.contains(menuAnchor())) openTabMenu(t.key, t.menu, wrap, false, null);
      });
      wrap.appendChild(chev);
    }
    row.appendChild(wrap);
  }
  markTabs();
}

function openBar(i, fromKeyboard) {
  const row = $('ribTabs');
  const tabs = row ? row.querySelectorAll('.rib-tab') : [];
  const wrap = tabs[i];
  const m = cur.model[i];
  if (!wrap || !m) return;
  const b = wrap.querySelector('.rib-tab-name');
  openTabMenu(m.key, m.key, b, fromKeyboard, { index: i, count: cur.model.length, open: openBar });
  if (fromKeyboard) b.setAttribute('aria-expanded', 'true');
}

function drawToggles() {
  const style = $('bMenuStyle');
  if (style) {
    style.title = tr('Menu style: ribbon or classic menus', '메뉴 모양: 리본 또는 클래식 메뉴');
    style.setAttribute('aria-label', style.title);
    style.classList.toggle('on', classic());
  }
  const fold = $('bRibFold');
  if (fold) {
    fold.title = tr('Show or hide the ribbon', '리본 보이기/숨기기');
    fold.setAttribute('aria-label', fold.title);
    fold.hidden = classic();
    fold.classList.toggle('folded', ui.folded);
  }
}

function drawQuick() {
  for (const b of document.querySelectorAll('#quickBar [data-quick]')) {
    const id = cur.env.hwp && b.dataset.quick === 'print' ? 'hwpPrint' : b.dataset.quick;
    b.dataset.id = id;
    const x = cur.index.get(id);
    b.hidden = !x;
    if (!x) continue;
    b.title = buttonTitle(x);
    b.setAttribute('aria-label', x.label);
    b.replaceChildren(icon(id));
  }
}

// Every ribbon and quick button takes its item's enabled and checked state
// (Undo and Copy stay live outside HWP mode: they serve text fields too).
export function refreshRibbon() {
  for (const b of document.querySelectorAll('#ribbon [data-id], #quickBar [data-id]')) {
    const x = cur.index.get(b.dataset.id);
    if (!x) continue;
    b.disabled = !live(x);
    const c = !!(x.o && x.o.check) && checked(x);
    b.classList.toggle('on', c);
    if (x.o && x.o.check) b.setAttribute('aria-pressed', String(c));
  }
}

export function renderRibbon() {
  document.body.classList.toggle('menu-classic', classic());
  document.body.classList.toggle('rib-folded', ui.folded);
  const keys = ribbonTabs().map((t) => t.key);
  ui.tab = pickTab(ui.tab || getPref('ribbonTab'), keys);
  if (classic()) showFloating(false);
  drawTabs();
  drawToggles();
  drawQuick();
  drawRibbon();
}

export function toggleRibbonFold() {
  ui.folded = !ui.folded;
  setPref('ribbonFolded', ui.folded);
  closeFloating();
  document.body.classList.toggle('rib-folded', ui.folded);
  drawToggles();
  markTabs();
  setTimeout(ui.afterFold, 60);
}

export function initRibbon() {
  ui.folded = getPref('ribbonFolded');
  ui.tab = getPref('ribbonTab');
  const quick = $('quickBar');
  if (quick) {
    for (const b of quick.querySelectorAll('[data-quick]')) {
      keepFocus(b);
      b.addEventListener('click', () => cur.run(b.dataset.id));
    }
  }
  const fold = $('bRibFold');
  if (fold) fold.addEventListener('click', () => toggleRibbonFold());
  // A press anywhere outside the tabs, the ribbon, the menus and dialogs
  // closes a floating ribbon.
  document.addEventListener('pointerdown', (e) => {
    if (!ui.floating) return;
    const t = e.target;
    if (t && t.closest && t.closest('#menuRow, #ribbon, .menu-panel, dialog')) return;
    closeFloating();
  }, true);
  const q = window.matchMedia(NARROW);
  const onChange = () => { closeFloating(); markTabs(); setTimeout(ui.afterFold, 60); };
  if (q.addEventListener) q.addEventListener('change', onChange);
  window.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && ui.floating && !dialogOpen() && !menusOpen()) closeFloating();
  });
}

export const ribbonFloating = () => ui.floating;
