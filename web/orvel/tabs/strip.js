// The document tabs in the title bar, drawn from the shell's tab list for
// this window (every page of the window draws the same strip). Names are
// the documents' own: shown as text and never translated.
import { el } from '../ui/dom.js';
import { uiLang } from '../lang.js';
import { onLangChange } from '../i18n/lang.js';
import * as host from '../host.js';
import { startTabDrag, dragJustEnded } from './drag.js';

let tabs = [];
let strip = null;

export const tabList = () => tabs;

export const tabTexts = (lang = uiLang()) => (lang === 'ko'
  ? { newTab: '새 탭', close: '탭 닫기', unsaved: ' — 저장하지 않음' }
  : { newTab: 'New tab', close: 'Close tab', unsaved: ' — unsaved' });

function tabElement(t, texts) {
  const tab = el('div', 'dtab' + (t.active ? ' on' : '') + (t.dirty ? ' dirty' : ''));
  tab.setAttribute('role', 'tab');
  tab.setAttribute('aria-selected', t.active ? 'true' : 'false');
  tab.dataset.id = t.id;
  const name = t.name || texts.newTab;
  tab.title = name + (t.dirty ? texts.unsaved : '');
  tab.append(el('span', 'dtab-name', name));
  const x = el('span', 'dtab-x', '×');
  x.title = texts.close;
  x.setAttribute('role', 'button');
  tab.append(x);
  tab.addEventListener('mousedown', (e) => { if (e.button === 1) e.preventDefault(); });
  tab.addEventListener('auxclick', (e) => {
    if (e.button === 1) { e.preventDefault(); host.tabCloseId(t.id).catch(() => {}); }
  });
  tab.addEventListener('click', (e) => {
    if (dragJustEnded()) return;
    if (e.target === x) host.tabCloseId(t.id).catch(() => {});
    else if (!t.active) host.tabSelect(t.id).catch(() => {});
  });
  tab.addEventListener('pointerdown', (e) => {
    if (e.button === 0 && e.target !== x) startTabDrag(e, tab, t, tabs);
  });
  return tab;
}

export function renderDocTabs(list) {
  tabs = Array.isArray(list) ? list.filter((t) => t && typeof t.id === 'string') : [];
  if (!strip) return;
  const texts = tabTexts();
  const items = tabs.map((t) => tabElement(t, texts));
  const plus = el('button', 'dtab-new', '+');
  plus.type = 'button';
  plus.title = texts.newTab + ' (Ctrl+T)';
  plus.setAttribute('aria-label', texts.newTab);
  plus.addEventListener('click', () => host.tabNew([]).catch(() => {}));
  strip.replaceChildren(...items, plus);
  const on = items.find((n) => n.classList.contains('on'));
  if (on && on.scrollIntoView) on.scrollIntoView({ block: 'nearest', inline: 'nearest' });
}

// The neighbour of the active tab, wrapping around; null with fewer than two.
export function neighbourTab(list, step) {
  if (list.length < 2) return null;
  const i = Math.max(0, list.findIndex((t) => t.active));
  return list[(i + step + list.length) % list.length];
}

// Ctrl+Tab / Ctrl+Shift+Tab and Ctrl+PageDown / Ctrl+PageUp, caught before
// the page's other keys (a text field's Tab handling included).
function wireTabKeys() {
  window.addEventListener('keydown', (e) => {
    if (!e.ctrlKey || e.altKey || e.metaKey || tabs.length < 2) return;
    let step = 0;
    if (e.key === 'Tab') step = e.shiftKey ? -1 : 1;
    else if (e.key === 'PageDown' && !e.shiftKey) step = 1;
    else if (e.key === 'PageUp' && !e.shiftKey) step = -1;
    if (!step) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    const t = neighbourTab(tabs, step);
    if (t) host.tabSelect(t.id).catch(() => {});
  }, true);
}

// Shows the strip when the shell has tabs; false otherwise.
export function wireTabStrip(container) {
  strip = container;
  if (!host.onTabs(renderDocTabs)) return false;
  strip.hidden = false;
  document.body.classList.add('has-tabs');
  onLangChange(() => { if (strip.childElementCount) renderDocTabs(tabs); });
  wireTabKeys();
  return true;
}

// Menu command: the active tab into a new window of its own.
export function tabToNewWindow() {
  if (tabs.length < 2) return;
  const t = tabs.find((x) => x.active);
  if (t) host.tabMoveToNew(t.id).catch(() => {});
}
