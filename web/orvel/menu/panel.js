// Drop-down menu panels: the in-page menu bar's menus and every menu
// opened from a ribbon tab. A panel lists separators, commands (check
// column, label, key text) and sub-menus; keys move through it while it is
// open.
//
// view: {on(item) → enabled, checked(item), key(item) → key text,
// run(id)}. bar (optional): {index, count, open(i, fromKeyboard)} for Left
// and Right at the top level.
import { el } from '../ui/dom.js';
import { SEP } from './model.js';

const MARGIN = 4;
const MIN_SCROLL_ROOM = 240;

let levels = []; // [{panel, entry (the parent's sub entry), anchor}]
let ctx = null;  // {view, bar, anchor, onClose}

export const menusOpen = () => levels.length > 0;
export const menuAnchor = () => (ctx ? ctx.anchor : null);

function anyOn(items, view) {
  return items.some((x) => x !== SEP && (x.items ? anyOn(x.items, view) : view.on(x)));
}

function entries(panel) {
  return [...panel.querySelectorAll(':scope > .menu-item')].filter((b) => !b.disabled);
}

function focusEntry(panel, which) {
  const list = entries(panel);
  if (!list.length) { panel.focus(); return; }
  const now = list.indexOf(document.activeElement);
  let i;
  if (which === 'first') i = 0;
  else if (which === 'last') i = list.length - 1;
  else if (now < 0) i = which > 0 ? 0 : list.length - 1;
  else i = (now + which + list.length) % list.length;
  list[i].focus();
}

function closeFrom(depth) {
  while (levels.length > depth) levels.pop().panel.remove();
}

export function closeMenus(focusBack = false) {
  if (!levels.length) return;
  const c = ctx;
  closeFrom(0);
  ctx = null;
  if (focusBack && c && c.anchor && c.anchor.focus) c.anchor.focus();
  if (c && c.onClose) c.onClose();
}

function place(panel, x, y, subOf) {
  const vw = window.innerWidth;
  const vh = window.innerHeight;
  panel.style.left = '0px';
  panel.style.top = '0px';
  panel.style.maxHeight = '';
  const w = panel.offsetWidth;
  let h = panel.offsetHeight;
  let left = x;
  let top = y;
  if (subOf) {
    // A sub-menu that would leave the window on the right opens to the left.
    if (left + w > vw - MARGIN) left = subOf.left - w + 3;
  }
  left = Math.max(MARGIN, Math.min(left, vw - w - MARGIN));
  const below = vh - top - MARGIN;
  if (!subOf && h > below && below >= MIN_SCROLL_ROOM) {
    panel.style.maxHeight = below + 'px';
  } else {
    if (h > vh - 2 * MARGIN) { h = vh - 2 * MARGIN; panel.style.maxHeight = h + 'px'; }
    top = Math.max(MARGIN, Math.min(top, vh - h - MARGIN));
  }
  panel.style.left = Math.round(left) + 'px';
  panel.style.top = Math.round(top) + 'px';
}

function openSub(depth, entry, x) {
  closeFrom(depth + 1);
  const panel = buildPanel(x.items, depth + 1);
  document.body.appendChild(panel);
  const r = entry.getBoundingClientRect();
  place(panel, r.right - 3, r.top - 5, r);
  entry.setAttribute('aria-expanded', 'true');
  levels.push({ panel, entry });
  return panel;
}

function buildPanel(items, depth) {
  const { view } = ctx;
  const panel = el('div', 'menu-panel notr');
  panel.setAttribute('role', 'menu');
  panel.tabIndex = -1;
  for (const x of items) {
    if (x === SEP) {
      const s = el('div', 'menu-sep');
      s.setAttribute('role', 'separator');
      panel.appendChild(s);
      continue;
    }
    const b = el('button', 'menu-item');
    b.type = 'button';
    b.tabIndex = -1;
    if (x.items) {
      b.classList.add('mi-sub');
      b.setAttribute('aria-haspopup', 'menu');
      b.setAttribute('role', 'menuitem');
      b.append(el('span', 'mi-check'), el('span', 'mi-label', x.sub), el('span', 'mi-key', '▸'));
      b.disabled = !anyOn(x.items, view);
      const open = () => { if (!b.disabled) openSub(depth, b, x); };
      b.addEventListener('click', open);
      b.addEventListener('pointerenter', open);
    } else {
      const checkable = !!((x.o && x.o.check) || x.checkable);
      const checked = checkable && view.checked(x);
      b.setAttribute('role', checkable ? 'menuitemcheckbox' : 'menuitem');
      if (checkable) b.setAttribute('aria-checked', String(checked));
      b.dataset.id = x.id;
      if (x.o && x.o.danger) b.classList.add('danger');
      b.append(el('span', 'mi-check', checked ? '✓' : ''), el('span', 'mi-label', x.label), el('span', 'mi-key', view.key(x)));
      b.disabled = !view.on(x);
      b.addEventListener('pointerenter', () => closeFrom(depth + 1));
      b.addEventListener('click', () => {
        const run = ctx && ctx.view.run;
        closeMenus(false);
        if (run) run(x.id);
      });
    }
    panel.appendChild(b);
  }
  return panel;
}

// Opens a top-level panel under anchor, gap px below it.
export function openMenu(items, anchor, opts = {}) {
  closeMenus(false);
  ctx = { view: opts.view, bar: opts.bar || null, anchor, onClose: opts.onClose || null };
  const panel = buildPanel(items, 0);
  document.body.appendChild(panel);
  const r = anchor.getBoundingClientRect();
  place(panel, r.left, r.bottom + (opts.gap == null ? 4 : opts.gap), null);
  levels.push({ panel, entry: null });
  if (opts.fromKeyboard) focusEntry(panel, 'first');
  return panel;
}

function currentDepth() {
  for (let d = levels.length - 1; d >= 0; d--) if (levels[d].panel.contains(document.activeElement)) return d;
  return levels.length - 1;
}

function onKey(e) {
  if (!levels.length) return;
  const d = currentDepth();
  const level = levels[d];
  const focused = level.panel.contains(document.activeElement) ? document.activeElement : null;
  let handled = true;
  switch (e.key) {
    case 'Escape':
      if (levels.length > 1) {
        const top = levels[levels.length - 1];
        closeFrom(levels.length - 1);
        if (top.entry) { top.entry.setAttribute('aria-expanded', 'false'); top.entry.focus(); }
      } else {
        closeMenus(true);
      }
      break;
    case 'ArrowDown': focusEntry(level.panel, 1); break;
    case 'ArrowUp': focusEntry(level.panel, -1); break;
    case 'Home': focusEntry(level.panel, 'first'); break;
    case 'End': focusEntry(level.panel, 'last'); break;
    case 'ArrowRight':
      if (focused && focused.classList.contains('mi-sub') && !focused.disabled) {
        focused.click();
        if (levels.length > d + 1) focusEntry(levels[d + 1].panel, 'first');
      } else if (ctx.bar) {
        ctx.bar.open((ctx.bar.index + 1) % ctx.bar.count, true);
      }
      break;
    case 'ArrowLeft':
      if (d > 0) {
        closeFrom(d);
        level.entry.setAttribute('aria-expanded', 'false');
        level.entry.focus();
      } else if (ctx.bar) {
        ctx.bar.open((ctx.bar.index - 1 + ctx.bar.count) % ctx.bar.count, true);
      }
      break;
    case 'Tab': closeMenus(false); handled = false; break;
    default: handled = false;
  }
  if (handled) { e.preventDefault(); e.stopPropagation(); }
}

// Presses outside every panel and menu owner (buttons, tabs, the open
// ribbon: marked data-menu-owner) close the menus, and so does a resize.
export function wirePanels() {
  document.addEventListener('keydown', onKey, true);
  document.addEventListener('pointerdown', (e) => {
    if (!levels.length) return;
    const t = e.target;
    if (t && t.closest && (t.closest('.menu-panel') || t.closest('[data-menu-owner]'))) return;
    closeMenus(false);
  }, true);
  window.addEventListener('resize', () => closeMenus(false));
}
