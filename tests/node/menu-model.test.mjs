// The menu model: what each environment's model holds, the JSON the shell
// builds its native menu from, enabled states, accelerator display and
// matching on physical keys, and the ribbon's tabs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { MENUS, ITEMS } from '../../web/orvel/menu/menus.js';
import { menuModel, tidyMenu, nativeModel, menuState, commandsOf, kbdLabel, accelMatches, itemOn, SEP } from '../../web/orvel/menu/model.js';
import { RIB_TABS, pickTab, tabGroups } from '../../web/orvel/menu/ribbon-tabs.js';
import { TOOL_COMMANDS } from '../../web/orvel/annot/records.js';

const NO_DOC = { doc: false, pages: 0, current: 0, sel: 0, region: false, undo: false, tool: 'select', view: 'cont', fit: 'custom', rail: true, tabs: 1, lang: 'en', style: 'ribbon' };
const WITH_DOC = { ...NO_DOC, doc: true, pages: 5, current: 2 };

function env(over = {}) {
  return { lang: 'en', hwp: false, desktop: true, store: false, facts: NO_DOC, has: () => true, editorMenus: null, ...over };
}

const ENVS = [
  ['desktop, English', env()],
  ['plain browser', env({ desktop: false })],
  ['store edition, Korean', env({ store: true, lang: 'ko' })],
  ['HWP document open', env({ hwp: true })],
  ['HWP document open in a browser', env({ hwp: true, desktop: false })],
];

function walkNative(items, visit, path) {
  items.forEach((x, i) => {
    visit(x, i, items, path);
    if (x.items) walkNative(x.items, visit, path + ' ▸ ' + x.label);
  });
}

test('in every environment, tool keys are shown but not registered, other keys are registered', () => {
  for (const [name, e] of ENVS) {
    const json = nativeModel(menuModel(e), e.lang);
    let seen = 0;
    for (const m of json.menus) {
      walkNative(m.items, (x) => {
        if (!x.accel) { assert.equal(x.register, undefined, name + ': ' + x.id); return; }
        seen++;
        assert.equal(x.register, !/^[A-Z]$/.test(x.accel), name + ': ' + x.id + ' ' + x.accel);
      }, m.key);
    }
    assert.ok(seen > 0, name);
  }
  const pdf = nativeModel(menuModel(env()), 'en');
  const pen = pdf.menus.find((m) => m.key === 'Comment').items.find((x) => x.id === 'tPen');
  assert.deepEqual(pen, { id: 'tPen', label: 'Pen', accel: 'P', register: false, check: true });
  const paste = pdf.menus.find((m) => m.key === 'Edit').items.find((x) => x.id === 'paste');
  assert.equal(paste.role, 'paste');
});

test('in every environment, no separator leads, trails or follows another, and no sub-menu is empty', () => {
  for (const [name, e] of ENVS) {
    for (const m of nativeModel(menuModel(e), e.lang).menus) {
      assert.ok(m.items.length, name + ': ' + m.key);
      walkNative(m.items, (x, i, list, path) => {
        if (x.items) assert.ok(x.items.length, name + ': ' + path);
        if (!x.sep) return;
        assert.ok(i > 0 && i < list.length - 1, name + ': separator at the edge of ' + path);
        assert.ok(!list[i + 1].sep, name + ': two separators in ' + path);
      }, m.key);
    }
  }
});

test('tidying: separators at the edges and in runs go, empty sub-menus go', () => {
  const a = { id: 'a' };
  const b = { id: 'b' };
  const rows = [
    [[SEP, a, SEP, SEP, b, SEP], [a, SEP, b]],
    [[SEP, SEP], []],
    [[a, { sub: 'S', items: [SEP] }, SEP, b], [a, SEP, b]],
    [[a, { sub: 'S', items: [SEP, b, SEP] }], [a, { sub: 'S', items: [b] }]],
  ];
  for (const [items, want] of rows) assert.deepEqual(tidyMenu(items), want);
});

test('with no document Save is greyed in the native menu; Undo and Copy stay live for text fields', () => {
  const rows = [
    [NO_DOC, { save: false, saveAs: false, rotate: false, undo: true, copy: true, open: true, tPen: true }],
    [WITH_DOC, { save: true, saveAs: true, rotate: true, undo: true, copy: true, delete: true, up: true, down: true }],
    [{ ...WITH_DOC, pages: 1, current: 0 }, { delete: false, up: false, down: false }],
    [{ ...WITH_DOC, current: 4 }, { up: true, down: false }],
    [{ ...WITH_DOC, sel: 2 }, { up: false, down: false }],
  ];
  for (const [facts, want] of rows) {
    const e = env({ facts });
    const st = menuState(menuModel(e), e);
    for (const [id, on] of Object.entries(want)) assert.equal(st[id].e, on, id + ' with ' + JSON.stringify(facts));
  }
  // Undo itself (outside the native menu) follows the history.
  assert.equal(itemOn(ITEMS.get('undo'), env()), false);
  assert.equal(itemOn(ITEMS.get('undo'), env({ facts: { ...NO_DOC, undo: true } })), true);
});

test('a command the page does not have yet is present but greyed', () => {
  const e = env({ facts: WITH_DOC, has: (id) => id !== 'find' });
  const model = menuModel(e);
  assert.ok(commandsOf(model).some((x) => x.id === 'find'));
  assert.equal(menuState(model, e).find.e, false);
  assert.equal(menuState(model, e).save.e, true);
});

test('checks follow the facts; in HWP mode only items flagged for it are checked', () => {
  const facts = { ...WITH_DOC, tool: 'pen', view: 'single', fit: 'width', lang: 'ko' };
  const st = menuState(menuModel(env({ facts })), env({ facts }));
  const checkedIds = Object.keys(st).filter((id) => st[id].c).sort();
  assert.deepEqual(checkedIds, ['fitWidth', 'langKo', 'navPane', 'styleRibbon', 'tPen', 'vSingle']);
  const h = env({ hwp: true, facts });
  const hs = menuState(menuModel(h), h);
  assert.deepEqual(Object.keys(hs).filter((id) => hs[id].c).sort(), ['langKo', 'styleRibbon']);
});

test('what each environment leaves out', () => {
  const ids = (e) => new Set(commandsOf(menuModel(e)).map((x) => x.id));
  const desk = ids(env());
  const web = ids(env({ desktop: false }));
  const store = ids(env({ store: true }));
  const hwp = ids(env({ hwp: true }));
  assert.ok(desk.has('newTab') && !web.has('newTab'), 'desktop only');
  assert.ok(web.has('fullscreen') && !desk.has('fullscreen'), 'web only');
  assert.ok(store.has('locks') && !desk.has('locks'), 'store only');
  assert.ok(!desk.has('hwpPdf') && hwp.has('hwpPdf') && hwp.has('hwpPrint'), 'HWP only');
  assert.ok(!hwp.has('rotate') && !hwp.has('print') && hwp.has('save'), 'HWP mode has the page\'s own File items');
  assert.deepEqual(menuModel(env({ hwp: true })).map((m) => m.key), ['File', 'View', 'AI', 'Help']);
  assert.deepEqual(menuModel(env()).map((m) => m.key), ['File', 'Edit', 'View', 'Page', 'Comment', 'Sign', 'AI', 'Help']);
});

test('labels in the current language, the View menu ending with Menu style and Language', () => {
  const ko = menuModel(env({ lang: 'ko' }));
  assert.deepEqual(ko.map((m) => m.label), ['파일', '편집', '보기', '쪽', '주석', '서명', 'AI 도우미', '도움말']);
  const view = ko.find((m) => m.key === 'View').items;
  assert.deepEqual(view.slice(-2).map((x) => x.sub), ['메뉴 모양', '언어 (Language)']);
  assert.deepEqual(view[view.length - 1].items.map((x) => x.label), ['한국어', 'English']);
  assert.equal(nativeModel(ko, 'ko').lang, 'ko');
  assert.equal(commandsOf(ko).find((x) => x.id === 'save').label, '저장');
});

test('the table: unique ids, both languages everywhere, ribbon buttons name real items', () => {
  const seen = new Set();
  for (const m of MENUS) {
    for (const x of m.items) {
      if (x === SEP) continue;
      assert.ok(!seen.has(x.id), x.id);
      seen.add(x.id);
      assert.ok(x.en && x.ko, x.id);
      if (x.o.rib) assert.ok(x.o.rib[0] && x.o.rib[1], x.id);
    }
  }
  for (const t of RIB_TABS) {
    assert.ok(t.en && t.ko && MENUS.some((m) => m.key === t.menu), t.key);
    for (const g of t.groups) for (const id of g) assert.ok(id.startsWith('@') || ITEMS.has(id), t.key + ': ' + id);
  }
});

test('every item choosing a tool the annotation layer draws has its command, under the item\'s id', () => {
  // The annotation layer defines these commands (annot/index.js); redaction
  // draws nothing yet, so its item stays greyed.
  const chosen = [...ITEMS.values()].filter((x) => x.o.tool && x.o.tool !== 'redact').map((x) => [x.id, x.o.tool]);
  assert.deepEqual(Object.entries(TOOL_COMMANDS).sort(), chosen.sort());
});

test('accelerator display', () => {
  const rows = [
    ['Shift+CmdOrCtrl+=', false, '⇧Ctrl++'],
    ['Shift+CmdOrCtrl+=', true, '⇧⌘+'],
    ['CmdOrCtrl+-', false, 'Ctrl+−'],
    ['Shift+CmdOrCtrl+-', false, '⇧Ctrl+−'],
    ['CmdOrCtrl+S', true, '⌘S'],
    ['F4', false, 'F4'],
    ['V', false, 'V'],
    [undefined, false, ''],
  ];
  for (const [accel, mac, want] of rows) assert.equal(kbdLabel(accel, mac), want, accel);
});

test('accelerators match physical keys with exactly their modifiers', () => {
  const k = (code, mods = {}) => ({ code, key: '', ctrlKey: false, shiftKey: false, altKey: false, metaKey: false, ...mods });
  const ctrl = { ctrlKey: true };
  const rows = [
    ['CmdOrCtrl+=', k('Equal', ctrl), false, true],
    ['CmdOrCtrl+=', k('NumpadAdd', ctrl), false, true],
    ['CmdOrCtrl+=', k('Equal', { ctrlKey: true, shiftKey: true }), false, false],
    ['Shift+CmdOrCtrl+=', k('Equal', { ctrlKey: true, shiftKey: true }), false, true],
    ['Shift+CmdOrCtrl+=', k('Equal', ctrl), false, false],
    ['CmdOrCtrl+-', k('NumpadSubtract', ctrl), false, true],
    ['CmdOrCtrl+1', k('Numpad1', ctrl), false, true],
    ['CmdOrCtrl+1', k('Digit1', { ctrlKey: true, altKey: true }), false, false],
    ['CmdOrCtrl+S', k('KeyS', { metaKey: true }), true, true],
    ['CmdOrCtrl+S', k('KeyS', ctrl), true, false],
    ['CmdOrCtrl+S', k('KeyS', { ctrlKey: true, metaKey: true }), false, false],
    // A Korean layout types "ㅕ" on the U key: the key still counts.
    ['U', { ...k('KeyU'), key: 'ㅕ' }, false, true],
    ['U', k('KeyU', { shiftKey: true }), false, false],
    ['U', k('KeyU', ctrl), false, false],
    ['U', k('KeyU', { metaKey: true }), false, false],
    ['F4', k('F4'), false, true],
    ['F4', k('F4', ctrl), false, false],
  ];
  for (const [accel, e, mac, want] of rows) assert.equal(accelMatches(accel, e, mac), want, accel + ' ' + JSON.stringify(e));
});

test('every key event matches at most one item of a model', () => {
  const model = menuModel(env({ desktop: false }));
  const accels = commandsOf(model).filter((x) => x.o.accel);
  const codes = ['Equal', 'Minus', 'NumpadAdd', 'KeyS', 'KeyN', 'KeyT', 'KeyP', 'KeyD', 'KeyI', 'KeyE', 'Digit0', 'Digit1', 'Digit2', 'F4', 'KeyL', 'KeyV'];
  for (const code of codes) {
    for (const ctrlKey of [false, true]) {
      for (const shiftKey of [false, true]) {
        const e = { code, key: '', ctrlKey, shiftKey, altKey: false, metaKey: false };
        const hits = accels.filter((x) => accelMatches(x.o.accel, e, false)).map((x) => x.id);
        assert.ok(hits.length <= 1, JSON.stringify(e) + ' → ' + hits);
      }
    }
  }
});

test('ribbon tabs: the stored tab when available, else Home, else the first; filtered buttons and empty groups go', () => {
  assert.equal(pickTab('View', ['File', 'Home', 'View']), 'View');
  assert.equal(pickTab('rh-edit', ['File', 'Home']), 'Home');
  assert.equal(pickTab(null, ['File', 'AI']), 'File');
  assert.equal(pickTab('x', []), null);
  const help = RIB_TABS.find((t) => t.key === 'Help');
  const inWeb = new Set(commandsOf(menuModel(env({ desktop: false }))).map((x) => x.id));
  assert.deepEqual(tabGroups(help, (id) => inWeb.has(id)), [['guide', 'keys'], ['about'], ['home']]);
  const inDesk = new Set(commandsOf(menuModel(env())).map((x) => x.id));
  assert.deepEqual(tabGroups(help, (id) => inDesk.has(id)), [['guide', 'keys'], ['update', 'about']]);
});

test('in HWP mode the editor\'s menus stand between File and AI, their items following the editor', () => {
  const editorMenus = [{ key: 'rh-edit', label: 'Edit', items: [SEP,
    { id: 'rx:edit:undo', label: 'Undo', editor: true, enabled: false, keyText: 'Ctrl+Z' }, SEP, SEP,
    { id: 'rx:edit:bold', label: 'Bold', editor: true, enabled: true, checked: true, checkable: true }, SEP] }];
  const e = env({ hwp: true, editorMenus });
  const model = menuModel(e);
  assert.deepEqual(model.map((m) => m.key), ['File', 'rh-edit', 'AI', 'Help']);
  const json = nativeModel(model, 'en').menus[1];
  assert.deepEqual(json.items, [{ id: 'rx:edit:undo', label: 'Undo' }, { sep: true }, { id: 'rx:edit:bold', label: 'Bold', check: true }]);
  const st = menuState(model, e);
  assert.deepEqual([st['rx:edit:undo'], st['rx:edit:bold'], st.save.e], [{ e: false, c: false }, { e: true, c: true }, true]);
});
