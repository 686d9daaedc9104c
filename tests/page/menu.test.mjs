// Menus, ribbon and keys in the page: tool keys and text boxes, zoom and
// rotate keys on physical keys, the narrow window's floating ribbon, the
// classic menus and their keys, the native menu model and its clicks, the
// navigation pane, and hover tips in both languages.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, launchBrowser } from './lib/harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const T = (h, fn, arg) => h.page.evaluate(fn, arg);
const tool = (h) => T(h, () => window.__orvelTest.state.tool);
const ribbonShown = (h) => T(h, () => {
  const r = document.getElementById('ribbon');
  return getComputedStyle(r).display !== 'none' && r.getBoundingClientRect().height > 0;
});

test('a tool key typed in a text box goes into the box; outside it chooses the tool', async (t) => {
  const h = await openPage({ browser, testHooks: true });
  t.after(() => h.close());
  const { page } = h;
  await page.click('#ribTabs [data-tab="Comment"] .rib-tab-name');
  await page.fill('#pageNum', '');
  await page.type('#pageNum', 'up');
  assert.equal(await page.inputValue('#pageNum'), 'up');
  assert.equal(await tool(h), 'select');
  // The quick Undo button leaves the focus in the field and undoes its typing.
  await page.click('#bUndo');
  assert.equal(await T(h, () => document.activeElement.id), 'pageNum');
  assert.notEqual(await page.inputValue('#pageNum'), 'up');
  assert.equal(await T(h, () => window.__orvelTest.state.history.length), 0);
  await page.keyboard.press('Escape');
  assert.notEqual(await T(h, () => document.activeElement.id), 'pageNum', 'Escape leaves the field');
  const rows = [['u', 'underline', 'tUnderline'], ['p', 'pen', 'tPen'], ['s', 'note', 'tNote'], ['v', 'select', 'tSelect']];
  for (const [key, want, id] of rows) {
    await page.keyboard.press(key);
    assert.equal(await tool(h), want, key);
    assert.equal(await page.getAttribute(`#ribbon [data-id="${id}"]`, 'aria-pressed'), 'true', id);
  }
  await page.keyboard.press('Shift+U');
  await page.keyboard.press('Control+U');
  assert.equal(await tool(h), 'select', 'a tool key with Shift or Ctrl is no tool key');
  // A focused ribbon button does not take the keys for itself.
  await page.focus('#ribbon [data-id="tRect"]');
  await page.keyboard.press('l');
  assert.equal(await tool(h), 'line');
  assert.deepEqual(h.errors, []);
});

test('Ctrl+= and Ctrl+keypad plus zoom, Ctrl+Shift+= rotates, Ctrl+- never zooms the web view', async (t) => {
  const h = await openPage({ browser, testHooks: true });
  t.after(() => h.close());
  const { page } = h;
  const look = () => T(h, () => ({ scale: window.__orvelTest.state.scale, steps: window.__orvelTest.state.history.length, vv: window.visualViewport.scale }));
  const start = await look();
  await page.keyboard.press('Control+Equal');
  const zoomed = await look();
  assert.ok(zoomed.scale > start.scale, 'zoomed in');
  assert.equal(zoomed.steps, start.steps, 'no rotation');
  await page.keyboard.press('Control+NumpadAdd');
  const more = await look();
  assert.ok(more.scale > zoomed.scale, 'keypad plus zooms too');
  await page.keyboard.press('Control+Shift+Equal');
  await page.waitForFunction((n) => window.__orvelTest.state.history.length === n + 1, start.steps);
  const turned = await look();
  assert.equal(turned.scale, more.scale, 'rotating does not zoom');
  await page.keyboard.press('Control+Minus');
  await page.keyboard.press('Control+Digit9');
  const after1 = await look();
  assert.ok(after1.scale < turned.scale);
  assert.equal(after1.vv, 1, 'the web view never zooms itself');
  assert.deepEqual(h.errors, []);
});

test('at 760 px no ribbon shows until a tab is clicked; outside presses and commands close it', async (t) => {
  const h = await openPage({ browser, testHooks: true, viewport: { width: 760, height: 700 } });
  t.after(() => h.close());
  const { page } = h;
  assert.equal(await ribbonShown(h), false);
  await page.click('#ribTabs [data-tab="View"] .rib-tab-name');
  assert.equal(await ribbonShown(h), true);
  assert.equal(await T(h, () => document.getElementById('ribbon').classList.contains('floating')), true);
  await page.click('#ribTabs [data-tab="View"] .rib-tab-name');
  assert.equal(await ribbonShown(h), false, 'the same tab again closes it');
  await page.click('#ribTabs [data-tab="View"] .rib-tab-name');
  await page.mouse.click(400, 600);
  assert.equal(await ribbonShown(h), false, 'a press outside closes it');
  await page.click('#ribTabs [data-tab="View"] .rib-tab-name');
  await page.click('#ribbon [data-id="vSingle"]');
  assert.equal(await ribbonShown(h), false, 'running a command closes it');
  assert.equal(await T(h, () => window.__orvelTest.state.view), 'single');
  assert.equal(await T(h, () => localStorage.getItem('orvel-ribtab')), 'View');
  await page.setViewportSize({ width: 1100, height: 700 });
  await page.waitForFunction(() => getComputedStyle(document.getElementById('ribbon')).display !== 'none');
  assert.deepEqual(h.errors, []);
});

test('folding: the ribbon hides and stays folded; double-clicking a tab name unfolds it', async (t) => {
  const h = await openPage({ browser, testHooks: true });
  t.after(() => h.close());
  const { page } = h;
  await page.click('#bRibFold');
  assert.equal(await ribbonShown(h), false);
  assert.equal(await T(h, () => localStorage.getItem('orvel-ribfold')), '1');
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
  assert.equal(await ribbonShown(h), false, 'still folded after a restart');
  await page.click('#ribTabs [data-tab="Home"] .rib-tab-name');
  assert.equal(await ribbonShown(h), true, 'a tab shows it floating');
  await page.dblclick('#ribTabs [data-tab="Page"] .rib-tab-name');
  assert.equal(await ribbonShown(h), true);
  assert.equal(await T(h, () => document.getElementById('ribbon').classList.contains('floating')), false);
  assert.equal(await T(h, () => localStorage.getItem('orvel-ribfold')), null);
  assert.ok(await page.$('#ribbon [data-id="crop"]'));
  assert.deepEqual(h.errors, []);
});

test('classic menus: keys move through entries and menus, Escape closes, the style is kept', async (t) => {
  const h = await openPage({ browser, testHooks: true });
  t.after(() => h.close());
  const { page } = h;
  const focused = () => T(h, () => {
    const a = document.activeElement;
    return a && a.classList.contains('menu-item') ? a.querySelector('.mi-label').textContent : a && a.textContent;
  });
  await page.click('#ribTabs [data-tab="View"] .rib-chev');
  await page.click('.menu-panel >> text=Menu style');
  await page.click('.menu-panel >> text=Classic menus');
  assert.equal(await T(h, () => localStorage.getItem('orvel-menustyle')), 'classic');
  assert.equal(await ribbonShown(h), false);
  assert.deepEqual(await page.$$eval('#ribTabs .rib-tab-name', (n) => n.map((e) => e.textContent)),
    ['File', 'Edit', 'View', 'Page', 'Comment', 'Sign', 'AI', 'Help']);
  await page.focus('#ribTabs [data-tab="Edit"] .rib-tab-name');
  await page.keyboard.press('Enter');
  assert.equal(await focused(), 'Select all pages', 'opened from the keyboard: the first enabled entry');
  await page.keyboard.press('ArrowUp');
  assert.equal(await focused(), 'Select page range…', 'wraps');
  await page.keyboard.press('ArrowDown');
  assert.equal(await focused(), 'Select all pages');
  await page.keyboard.press('ArrowRight');
  assert.equal(await focused(), 'Continuous scroll', 'next menu');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowRight');
  assert.equal(await focused(), '한국어', 'into the Language sub-menu');
  await page.keyboard.press('Escape');
  assert.equal(await focused(), 'Language (언어)', 'back to its entry');
  await page.keyboard.press('Escape');
  assert.equal(await page.$$eval('.menu-panel', (n) => n.length), 0);
  assert.equal(await focused(), 'View', 'focus back on the menu title');
  // A greyed command does nothing; a live one runs and closes the menu.
  await page.click('#ribTabs [data-tab="Edit"] .rib-tab-name');
  assert.equal(await page.isDisabled('.menu-panel [data-id="find"]'), true);
  await page.hover('#ribTabs [data-tab="Page"] .rib-tab-name');
  await page.click('.menu-panel [data-id="rotate"]');
  await page.waitForFunction(() => window.__orvelTest.state.history.length === 1);
  assert.equal(await page.$$eval('.menu-panel', (n) => n.length), 0);
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
  assert.equal(await T(h, () => document.body.classList.contains('menu-classic')), true);
  assert.deepEqual(h.errors, []);
});

test('the native menu model and its clicks; stale ids are ignored; F4 hides the rail and keeps it hidden', async (t) => {
  const h = await openPage({ browser, testHooks: true });
  t.after(() => h.close());
  const { page } = h;
  const calls = await h.calls();
  const set = calls.filter((c) => c.name === 'menu_set');
  assert.equal(set.length, 1);
  const model = set[0].args.model;
  assert.equal(model.lang, 'en');
  const file = model.menus.find((m) => m.key === 'File');
  assert.deepEqual(file.items.find((x) => x.id === 'save'), { id: 'save', label: 'Save', accel: 'CmdOrCtrl+S', register: true });
  assert.ok(!file.items.some((x) => x.id === 'fullscreen' || x.id === 'hwpPdf'));
  const help = model.menus.find((m) => m.key === 'Help');
  assert.deepEqual(help.items.find((x) => x.id === 'update'), { id: 'update', label: 'Check for updates…' });
  const scale = await T(h, () => window.__orvelTest.state.scale);
  await T(h, () => { window.__emit('menu', 'no-such-item'); window.__emit('menu', 'zIn'); });
  assert.ok(await T(h, () => window.__orvelTest.state.scale) > scale);
  await page.waitForFunction(() => window.__calls.filter((c) => c.name === 'menu_state').length >= 1);
  const states = (await h.calls()).filter((c) => c.name === 'menu_state');
  const last = states[states.length - 1].args.items;
  assert.deepEqual(last.fitPage, { e: true, c: false });
  assert.deepEqual(last.find, { e: false, c: false });
  assert.equal(last.undo.e, true, 'Undo stays live in the native menu');
  // The page has no update check of its own yet: the item stays greyed
  // everywhere rather than doing nothing when chosen.
  assert.deepEqual(last.update, { e: false, c: false });
  await page.click('#ribTabs [data-tab="Help"] .rib-tab-name');
  assert.equal(await page.isDisabled('#ribbon [data-id="update"]'), true);

  await page.keyboard.press('F4');
  assert.equal(await T(h, () => document.getElementById('rail').hidden), true);
  assert.equal(await T(h, () => localStorage.getItem('orvel-norail')), '1');
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
  assert.equal(await T(h, () => document.getElementById('rail').hidden), true);
  await page.click('#ribTabs [data-tab="View"] .rib-tab-name');
  await page.click('#ribbon [data-id="bookmarks"]');
  assert.equal(await T(h, () => document.getElementById('rail').hidden), false, 'the Bookmarks panel shows the rail');
  assert.equal(await page.getAttribute('#ribbon [data-id="navPane"]', 'aria-pressed'), 'true');
  assert.deepEqual(h.errors, []);
});

test('hover tips show in the interface language and hide on a press', async (t) => {
  for (const [lang, want, tab] of [['en', 'Fit width', 'Home'], ['ko', '너비 맞춤', '홈']]) {
    const h = await openPage({ browser, testHooks: true, storage: { 'orvel-lang': lang } });
    try {
      const { page } = h;
      assert.equal(await page.textContent('#ribTabs [data-tab="Home"] .rib-tab-name'), tab);
      assert.equal(await page.getAttribute('#bFitWidth', 'title'), null, 'the tip replaces the title');
      await page.hover('#bFitWidth');
      await page.waitForSelector('.hover-tip:not([hidden])');
      assert.equal(await page.textContent('.hover-tip'), want);
      const box = await page.locator('.hover-tip').boundingBox();
      const btn = await page.locator('#bFitWidth').boundingBox();
      assert.ok(box.y >= btn.y + btn.height || box.y + box.height <= btn.y, 'beside the element, not over it');
      assert.ok(box.x >= 8 && box.x + box.width <= 1280 - 8);
      await page.mouse.down();
      assert.equal(await page.isHidden('.hover-tip'), true);
      await page.mouse.up();
      assert.deepEqual(h.errors, []);
    } finally { await h.close(); }
  }
});
