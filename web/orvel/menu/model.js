// The menu model built from the table, and what is derived from it: the
// JSON model and state the shell's native menu takes, enabled and checked
// states, accelerator display and matching. No DOM here.
//
// env: {lang: "ko"|"en", hwp, desktop, store, facts, has(id) → the page has
// the command, editorMenus: menus of the hosted HWP editor (or null)}.
import { MENUS, STYLE_AND_LANGUAGE, HWP_FILE, HWP_AI, HWP_HELP, ITEMS } from './menus.js';

export const SEP = '-';

const label = (x, lang) => (lang === 'ko' ? x.ko || x.en : x.en);

// Separators never lead, trail or follow one another; empty sub-menus go.
export function tidyMenu(items) {
  const out = [];
  for (const x of items) {
    if (x === SEP) {
      if (out.length && out[out.length - 1] !== SEP) out.push(SEP);
      continue;
    }
    if (x && x.items && x.sub !== undefined) {
      const inner = tidyMenu(x.items);
      if (inner.length) out.push({ ...x, items: inner });
      continue;
    }
    out.push(x);
  }
  while (out.length && out[out.length - 1] === SEP) out.pop();
  return out;
}

// Whether an item of the table belongs in a model for this environment.
function kept(x, env) {
  const o = x.o;
  if (o.desktop && !env.desktop) return false;
  if (o.web && env.desktop) return false;
  if (o.store && !env.store) return false;
  if (o.hwpOnly && !env.hwp) return false;
  return true;
}

function entry(x, env) {
  if (x === SEP) return SEP;
  if (x.sub) return { sub: label({ en: x.sub[0], ko: x.sub[1] }, env.lang), items: x.items.map((y) => entry(y, env)).filter(Boolean) };
  if (!kept(x, env)) return null;
  return { id: x.id, label: label(x, env.lang), o: x.o };
}

const byIds = (ids, env) => ids.map((id) => (id === SEP ? SEP : entry(ITEMS.get(id), env))).filter(Boolean);

// The model: a list of menus {key, label, items}; an item is a command
// {id, label, o}, a sub-menu {sub: label, items} or SEP.
export function menuModel(env) {
  const menus = [];
  const add = (key, en, ko, items) => {
    const t = tidyMenu(items);
    if (t.length) menus.push({ key, label: env.lang === 'ko' ? ko : en, items: t });
  };
  if (!env.hwp) {
    for (const m of MENUS) {
      const items = m.items.map((x) => entry(x, env)).filter(Boolean);
      if (m.key === 'View') items.push(SEP, ...STYLE_AND_LANGUAGE.map((x) => entry(x, env)));
      add(m.key, m.en, m.ko, items);
    }
    return menus;
  }
  add('File', 'File', '파일', byIds(HWP_FILE, env));
  if (env.editorMenus && env.editorMenus.length) {
    for (const m of env.editorMenus) menus.push({ ...m, items: tidyMenu(m.items) });
  } else {
    // The editor cannot be reached: the page's own view settings stand in.
    add('View', 'View', '보기', [...byIds(['theme'], env), ...STYLE_AND_LANGUAGE.map((x) => entry(x, env))]);
  }
  const ai = MENUS.find((m) => m.key === 'AI');
  const help = MENUS.find((m) => m.key === 'Help');
  add('AI', ai.en, ai.ko, byIds(HWP_AI, env));
  add('Help', help.en, help.ko, byIds(HWP_HELP, env));
  return menus;
}

// Every command of a model, sub-menus included, in menu order.
export function commandsOf(model) {
  const out = [];
  const walk = (items) => {
    for (const x of items) {
      if (x === SEP) continue;
      if (x.items) walk(x.items);
      else out.push(x);
    }
  };
  for (const m of model) walk(m.items);
  return out;
}

// Enabled: an editor item follows the editor; with an HWP document open
// only items flagged hwp or hwpOnly; otherwise hwpOnly items are off and
// the rest follow their condition. A command the page does not have yet is
// never enabled.
export function itemOn(x, env) {
  if (x.editor) return !!x.enabled;
  const o = x.o || {};
  if (env.has && !env.has(x.id)) return false;
  if (env.hwp) return !!(o.hwp || o.hwpOnly);
  if (o.hwpOnly) return false;
  return !o.on || !!o.on(env.facts || {});
}

// Enabled as the native menu and the ribbon show it: `always` items stay
// live outside HWP mode because they serve text fields too.
export function itemLive(x, env) {
  const o = x.o || {};
  if (o.always && !env.hwp && !x.editor) return true;
  return itemOn(x, env);
}

export function itemChecked(x, env) {
  if (x.editor) return !!x.checked;
  const o = x.o || {};
  if (!o.check) return false;
  if (env.hwp && !o.hwp) return false;
  return !!o.check(env.facts || {});
}

// A single capital letter is a tool key: shown in menus, never bound by
// the native menu (it would swallow typing).
export const isToolKey = (accel) => /^[A-Z]$/.test(accel || '');

// The JSON model the shell builds its native menu from.
export function nativeModel(model, lang) {
  const conv = (x) => {
    if (x === SEP) return { sep: true };
    if (x.items) return { label: x.sub, items: x.items.map(conv) };
    const e = { id: x.id, label: x.label };
    const o = x.o || {};
    if (o.accel) { e.accel = o.accel; e.register = !isToolKey(o.accel); }
    if (o.check || x.checkable) e.check = true;
    if (o.role) e.role = o.role;
    return e;
  };
  return { lang: lang === 'ko' ? 'ko' : 'en', menus: model.map((m) => ({ key: m.key, label: m.label, items: m.items.map(conv) })) };
}

// The state the shell applies to its native items: {id: {e, c}}.
export function menuState(model, env) {
  const out = {};
  for (const x of commandsOf(model)) out[x.id] = { e: itemLive(x, env), c: itemChecked(x, env) };
  return out;
}

// Display text of an accelerator: "Shift+CmdOrCtrl+=" → "⇧Ctrl++" (⇧⌘+ on
// macOS).
export function kbdLabel(accel, mac = false) {
  if (!accel) return '';
  let s = String(accel).replace(/Shift\+/g, '⇧').replace(/CmdOrCtrl\+/g, mac ? '⌘' : 'Ctrl+');
  if (s.endsWith('=')) s = s.slice(0, -1) + '+';
  else if (s.endsWith('-')) s = s.slice(0, -1) + '−';
  return s;
}

function parseAccel(accel) {
  const parts = String(accel).split('+');
  // "Ctrl++": the key itself is "+".
  let key = parts.pop();
  if (key === '' && parts.length && parts[parts.length - 1] === '') { parts.pop(); key = '+'; }
  const mods = new Set(parts.map((p) => p.toLowerCase()));
  return {
    key,
    cmd: mods.has('cmdorctrl') || mods.has('ctrl') || mods.has('cmd'),
    shift: mods.has('shift'),
    alt: mods.has('alt'),
  };
}

// Keys are compared by physical key, so a layout or Shift that changes the
// typed character (Shift+= types "+") still matches.
function keyMatches(key, e) {
  const code = e.code || '';
  if (key === '=' || key === '+') return code === 'Equal' || code === 'NumpadAdd';
  if (key === '-') return code === 'Minus' || code === 'NumpadSubtract';
  if (/^[0-9]$/.test(key)) return code === 'Digit' + key || code === 'Numpad' + key;
  if (/^[A-Za-z]$/.test(key)) return code === 'Key' + key.toUpperCase();
  return code === key || (!code && e.key === key);
}

// The key event has exactly the accelerator's modifiers (CmdOrCtrl is Ctrl,
// or Cmd on macOS) and its key.
export function accelMatches(accel, e, mac = false) {
  if (!accel || !e) return false;
  const a = parseAccel(accel);
  const primary = mac ? !!e.metaKey : !!e.ctrlKey;
  if (a.cmd) {
    if (!primary) return false;
    if (mac ? e.ctrlKey : e.metaKey) return false;
  } else if (e.ctrlKey || e.metaKey) {
    return false;
  }
  if (!!e.shiftKey !== a.shift || !!e.altKey !== a.alt) return false;
  return keyMatches(a.key, e);
}

// The model's shortcuts as [label, key text] rows, for the shortcuts list.
export function shortcutRows(model, mac = false) {
  return commandsOf(model).filter((x) => x.o && x.o.accel).map((x) => [x.label, kbdLabel(x.o.accel, mac)]);
}
