// Tabs and windows in the real shell: new tabs from the page, order, closing
// with and without unsaved work, moving a live page to another window, and
// synchronized-scrolling messages.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { setTimeout as sleep } from 'node:timers/promises';
import { startOrvel, tabNames, visibleWindows } from './lib/orvel.mjs';
import { attach, waitFor } from './lib/cdp.mjs';

let o;
before(async () => { o = await startOrvel(); });
after(async () => { if (o) await o.close(); });

const xdo = (...args) => execFileSync('xdotool', args, { env: o.session.env }).toString().trim();
const findWindow = (name) => execFileSync('sh', ['-c', `xdotool search --onlyvisible --name '${name}' || true`],
  { env: o.session.env }).toString().trim().split('\n').filter(Boolean);
const pageTargets = async () => (await o.session.targets()).filter((t) => t.url.startsWith(o.origin));
const tabList = (page) => page.evaluate(`new Promise((ok) => window.orvel.onTabs((l) => ok(l)))`);

// An edit the page counts as unsaved, made through its own bookkeeping.
const makeDirty = (page) => page.evaluate(`import('/orvel/doc/changes.js').then((m) =>
  import('/orvel/doc/state.js').then((s) => { s.state.edits = m.newChangeId(); return true; }))`);

// Answers the unsaved-changes question: Escape is Cancel (the default
// button); Tab moves from Cancel to Close, space presses it.
async function answerDialog(titlePattern, answer) {
  const [win] = await waitFor(() => { const w = findWindow(titlePattern); return w.length ? w : null; },
    { what: `a dialog "${titlePattern}"` });
  xdo('windowactivate', '--sync', win);
  await sleep(200);
  if (answer === 'cancel') xdo('key', 'Escape');
  else xdo('key', 'Tab', 'space');
}

test('tabNew stages every file and opens one tab; tab_move past the end puts a tab last', async () => {
  await o.page.evaluate(`window.orvel.tabNew([
    {name: 'a.pdf', data: new Uint8Array([37, 80, 68, 70]), dir: '/tmp'},
    {name: 'b.pdf', data: new Uint8Array([1])}, {name: 'c.pdf', data: new Uint8Array([2])}])`);
  await waitFor(async () => (await pageTargets()).length === 2, { what: 'the new tab' });
  let list = await waitFor(async () => { const l = await tabList(o.page); return l.length === 2 ? l : null; });
  assert.equal(list[1].name, 'a.pdf');
  assert.equal(list[1].active, true);
  await o.page.evaluate(`window.orvel.tabMove(${JSON.stringify(list[1].id)}, 0)`);
  list = await waitFor(async () => { const l = await tabList(o.page); return l[0].name === 'a.pdf' ? l : null; });
  await o.page.evaluate(`window.orvel.tabMove(${JSON.stringify(list[0].id)}, 99)`);
  await waitFor(async () => (await tabList(o.page))[1].name === 'a.pdf', { what: 'the tab moved last' });
  // Closing the new tab (clean) needs no question.
  await o.page.evaluate(`window.orvel.tabClose(${JSON.stringify(list[0].id)})`);
  await waitFor(async () => (await pageTargets()).length === 1, { what: 'the tab to close' });
});

test('a dirty tab asks before closing; Cancel keeps it, Close discards it', async () => {
  await o.page.evaluate(`window.orvel.tabNew([])`);
  await waitFor(async () => (await pageTargets()).length === 2);
  const list = await waitFor(async () => { const l = await tabList(o.page); return l.length === 2 ? l : null; });
  const second = await attach((await pageTargets()).find((t) => t.id !== o.page.target.id));
  await waitFor(() => second.evaluate("document.documentElement.dataset.ready === '1'"));
  await makeDirty(second);
  // Closed at once, before the page's own report could reach the shell.
  await second.evaluate('window.orvel.tabClose(), true');
  await answerDialog('unsaved changes', 'cancel');
  await sleep(300);
  assert.equal((await pageTargets()).length, 2, 'Cancel keeps the tab');
  await second.evaluate('window.orvel.tabClose(), true');
  await answerDialog('unsaved changes', 'close');
  await waitFor(async () => (await pageTargets()).length === 1, { what: 'the dirty tab to close' });
  await second.close().catch(() => {});
  assert.ok(list.length === 2);
});

test('closing the only tab leaves the window with a new empty tab', async () => {
  const before = await tabList(o.page);
  assert.equal(before.length, 1);
  await o.page.evaluate('window.orvel.tabClose(), true');
  const t = await waitFor(async () => {
    const ts = await pageTargets();
    return ts.length === 1 && ts[0].id !== o.page.target.id ? ts[0] : null;
  }, { what: 'the replacement tab' });
  await o.page.close().catch(() => {});
  o.page = await attach(t);
  await waitFor(() => o.page.evaluate("document.documentElement.dataset.ready === '1'"));
  assert.equal((await visibleWindows(o.session, o.app.proc.pid)).length, 1);
});

test('a tab moved to a new window keeps its live page; sync messages reach the other window', async () => {
  await o.page.evaluate('window.orvel.tabNew([])');
  await waitFor(async () => (await pageTargets()).length === 2);
  const second = await attach((await pageTargets()).find((t) => t.id !== o.page.target.id));
  await waitFor(() => second.evaluate("document.documentElement.dataset.ready === '1'"));
  await second.evaluate('window.__mark = 42; true');
  const [id] = (await tabList(second)).filter((t) => t.active).map((t) => t.id);
  await second.evaluate(`window.orvel.tabMoveToNew(${JSON.stringify(id)})`);
  await waitFor(async () => (await visibleWindows(o.session, o.app.proc.pid)).length === 2, { what: 'a second window' });
  assert.equal(await second.evaluate('window.__mark'), 42, 'same page, not reloaded');
  assert.deepEqual((await tabList(second)).map((t) => t.id), [id]);

  await second.evaluate(`window.__got = []; window.orvel.onSync((m) => window.__got.push(m.dy)); true`);
  await o.page.evaluate(`window.orvel.syncScroll({dy: 0.5})`);
  await waitFor(() => second.evaluate('window.__got.length === 1'), { what: 'the sync message' });
  assert.deepEqual(await second.evaluate('window.__got'), [0.5]);

  // Closing the second window with unsaved work asks, naming the count.
  await makeDirty(second);
  await second.evaluate(`window.orvel.winControl('close'), true`);
  await answerDialog('This document has unsaved changes.', 'close');
  await waitFor(async () => (await visibleWindows(o.session, o.app.proc.pid)).length === 1, { what: 'the window to close' });
  await second.close().catch(() => {});
});

test('a window opened with new_window cascades 28 px from the focused one', async () => {
  const [first] = await visibleWindows(o.session, o.app.proc.pid);
  xdo('windowactivate', '--sync', first);
  await sleep(300);
  const pos = (w) => xdo('getwindowgeometry', w).match(/Position: (\d+),(\d+)/).slice(1).map(Number);
  const known = new Set((await pageTargets()).map((t) => t.id));
  await o.page.evaluate('window.orvel.newWindow()');
  const wins = await waitFor(async () => { const w = await visibleWindows(o.session, o.app.proc.pid); return w.length === 2 ? w : null; });
  const other = wins.find((w) => w !== first);
  const [a, b] = [pos(first), pos(other)];
  assert.deepEqual([b[0] - a[0], b[1] - a[1]], [28, 28]);
  // Closed the way its own title bar button would.
  const fresh = await attach(await waitFor(async () => (await pageTargets()).find((t) => !known.has(t.id))));
  await fresh.evaluate(`window.orvel.winControl('close'), true`);
  await waitFor(async () => (await visibleWindows(o.session, o.app.proc.pid)).length === 1, { what: 'the new window to close' });
  await fresh.close().catch(() => {});
});

test('dropping a tab: the only tab stays; over empty desktop a new window; over another window it moves there', async () => {
  const [first] = await visibleWindows(o.session, o.app.proc.pid);
  xdo('windowmove', first, '0', '0');
  xdo('mousemove', '1550', '950');  // empty desktop, right of and below the window
  const [only] = (await tabList(o.page)).map((t) => t.id);
  assert.equal(await o.page.evaluate(`window.orvel.tabDetach(${JSON.stringify(only)})`), 'only');

  await o.page.evaluate('window.orvel.tabNew([])');
  await waitFor(async () => (await pageTargets()).length === 2);
  const second = await attach((await pageTargets()).find((t) => t.id !== o.page.target.id));
  await waitFor(() => second.evaluate("document.documentElement.dataset.ready === '1'"));
  const id = (await tabList(second)).find((t) => t.active).id;
  assert.equal(await second.evaluate(`window.orvel.tabDetach(${JSON.stringify(id)})`), 'new');
  const wins = await waitFor(async () => { const w = await visibleWindows(o.session, o.app.proc.pid); return w.length === 2 ? w : null; });
  // Kept inside the screen, frame and all, although the drop was near its
  // corner (the page knows its window's outer rectangle; xdotool's positions
  // are off under a reparenting window manager).
  assert.equal(wins.length, 2);
  const [x, y, w, h] = await second.evaluate('[screenX, screenY, outerWidth, outerHeight]');
  assert.ok(x >= 0 && y >= 0 && x + w <= 1600 && y + h <= 1000, `${x},${y} ${w}x${h}`);

  // Dropped back over the first window: moved there, and the emptied window closes.
  xdo('mousemove', '300', '300');
  assert.equal(await second.evaluate(`window.orvel.tabDetach(${JSON.stringify(id)})`), 'moved');
  await waitFor(async () => (await visibleWindows(o.session, o.app.proc.pid)).length === 1, { what: 'the emptied window to close' });
  assert.equal((await tabList(o.page)).length, 2);
  await second.close().catch(() => {});
});

test('the drag preview shows without taking the focus, follows the pointer and hides', async () => {
  const [main] = await visibleWindows(o.session, o.app.proc.pid);
  xdo('windowactivate', '--sync', main);
  await o.page.evaluate(`window.orvel.dragGhost(true, '<div style="width:120px;height:90px;background:#4f6bd8">a.pdf</div>', 134, 99)`);
  const ghost = await waitFor(() => {
    const all = execFileSync('sh', ['-c', `xdotool search --onlyvisible --pid ${o.app.proc.pid} --class '^orvel$' || true`],
      { env: o.session.env }).toString().trim().split('\n').filter(Boolean);
    return all.find((w) => w !== main);
  }, { what: 'the preview window' });
  assert.equal(xdo('getactivewindow'), main, 'the dragging window keeps the focus');
  xdo('mousemove', '500', '400');
  await waitFor(() => xdo('getwindowgeometry', ghost).includes('Position: 514,418'), { what: 'the preview to follow' });
  await o.page.evaluate('window.orvel.dragGhost(false)');
  await waitFor(() => !execFileSync('sh', ['-c', `xdotool search --onlyvisible --pid ${o.app.proc.pid} --class '^orvel$' || true`],
    { env: o.session.env }).toString().includes(ghost), { what: 'the preview to hide' });
});
