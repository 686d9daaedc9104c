// Documents in several windows of the real shell: a detached tab keeps its
// document and undo steps, closing a window with unsaved tabs asks once for
// all of them, synchronized scrolling moves the other window by its own
// pages without bouncing back, and a tab dropped where two windows overlap
// goes to the one on top.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync } from 'node:fs';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { setTimeout as sleep } from 'node:timers/promises';
import { startOrvel, visibleWindows, ROOT } from './lib/orvel.mjs';
import { attach, waitFor } from './lib/cdp.mjs';

const THREE = join(ROOT, '../shared/corpus/pdf/pdfjs__doc_1_3_pages.pdf');

let o;
const pages = new Map();   // tab name → attached page
before(async () => {
  o = await startOrvel(['a.pdf', 'b.pdf', 'c.pdf'], {
    prepare: (dir) => { for (const n of ['a', 'b', 'c']) copyFileSync(THREE, join(dir, n + '.pdf')); },
  });
});
after(async () => { for (const p of pages.values()) await p.close().catch(() => {}); if (o) await o.close(); });

const xdo = (...args) => execFileSync('xdotool', args, { env: o.session.env }).toString().trim();
const windows = () => visibleWindows(o.session, o.app.proc.pid);
const tabList = (page) => page.evaluate(`new Promise((ok) => window.orvel.onTabs((l) => ok(l)))`);
const stateOf = (page, expr) => page.evaluate(`import('/orvel/doc/state.js').then(({ state }) => ${expr})`);

// An undoable change, as the page's own operations record one.
const edit = (page) => page.evaluate(`Promise.all([import('/orvel/app/history.js'), import('/orvel/doc/changes.js'),
  import('/orvel/doc/state.js')]).then(([h, c, s]) => { h.pushHistory('test'); s.state.edits = c.newChangeId(); return s.state.history.length; })`);

async function pageNamed(name) {
  return waitFor(async () => {
    for (const t of await o.session.targets()) {
      if (!t.url.startsWith(o.origin) || [...pages.values()].some((p) => p.target.id === t.id)) continue;
      const p = await attach(t);
      const n = await p.evaluate(`import('/orvel/doc/state.js').then(({ state }) => state.name)`).catch(() => '');
      if (n === name) { pages.set(name, p); return p; }
      await p.close();
    }
    return null;
  }, { timeout: 30000, what: `the tab of ${name}` });
}

// Shows every tab once (a hidden page finishes starting when shown).
async function showAll() {
  const list = await tabList(o.page);
  for (const t of [...list.slice(1), list[0]]) {
    await o.page.evaluate(`window.orvel.tabSelect(${JSON.stringify(t.id)})`);
    await sleep(400);
  }
  for (const n of ['a.pdf', 'b.pdf', 'c.pdf']) if (!pages.has(n)) await pageNamed(n);
}

async function answerDialog(title, key) {
  const [win] = await waitFor(() => {
    const w = execFileSync('sh', ['-c', `xdotool search --onlyvisible --name '${title}' || true`], { env: o.session.env })
      .toString().trim().split('\n').filter(Boolean);
    return w.length ? w : null;
  }, { what: `a dialog "${title}"` });
  xdo('windowactivate', '--sync', win);
  await sleep(200);
  xdo('key', ...key);
}

test('a detached tab keeps its document and undo steps; a window with two unsaved tabs asks once', async () => {
  await showAll();
  const [a, b, c] = ['a.pdf', 'b.pdf', 'c.pdf'].map((n) => pages.get(n));
  assert.equal(await edit(c), 1);
  await c.evaluate('window.__mark = 7; true');
  const [w1] = await windows();
  xdo('windowmove', w1, '0', '0');
  xdo('mousemove', '1550', '950');
  const cid = (await tabList(c)).find((t) => t.name === 'c.pdf').id;
  assert.equal(await c.evaluate(`window.orvel.tabDetach(${JSON.stringify(cid)})`), 'new');
  await waitFor(async () => (await windows()).length === 2, { what: 'the new window' });
  assert.deepEqual([await c.evaluate('window.__mark'), await stateOf(c, 'state.name'), await stateOf(c, 'state.history.length')],
    [7, 'c.pdf', 1], 'the same live page, document and undo history');
  assert.deepEqual((await tabList(a)).map((t) => t.name), ['a.pdf', 'b.pdf']);

  await edit(a);
  await edit(b);
  await a.evaluate(`window.orvel.winControl('close'), true`);
  await answerDialog('2 documents have unsaved changes.', ['Escape']);
  await sleep(500);
  assert.equal((await windows()).length, 2, 'Escape keeps the window');
  assert.equal((await tabList(a)).length, 2);
});

test('synchronized scrolling moves the other window by one of its pages and does not bounce back', async () => {
  const a = pages.get('a.pdf');
  const c = pages.get('c.pdf');
  await a.evaluate(`import('/orvel/tabs/sync.js').then((m) => m.setSyncScroll(true))`);
  const stage = (p) => p.evaluate(`(() => { const s = document.getElementById('stage');
    return { top: s.scrollTop, range: s.scrollHeight - s.clientHeight }; })()`);
  const unit = (p) => p.evaluate(`import('/orvel/tabs/sync.js').then((m) => m.syncUnit(document.getElementById('stage')))`);
  await waitFor(async () => (await stage(a)).range > 0 && (await stage(c)).range > 0, { what: 'scrollable stages' });
  await sleep(1200);  // both pages hooked their scrollers
  const [ua, uc] = [await unit(a), await unit(c)];
  const c0 = (await stage(c)).top;
  await a.evaluate(`document.getElementById('stage').scrollTop += ${ua}; true`);
  await waitFor(async () => Math.abs((await stage(c)).top - c0 - uc) <= 1, { what: `window B to move by ${uc} px` });
  const aTop = (await stage(a)).top;
  await sleep(700);
  assert.equal((await stage(a)).top, aTop, 'window A stays where it was scrolled');
  await a.evaluate(`import('/orvel/tabs/sync.js').then((m) => m.setSyncScroll(false))`);
});

test('a tab dropped where two windows overlap goes to the one on top', async () => {
  const a = pages.get('a.pdf');
  const before = new Set(await windows());
  // A third window; every window kept small so two can overlap beside the first.
  await a.evaluate('window.orvel.newWindow()');
  const all = await waitFor(async () => { const w = await windows(); return w.length === 3 ? w : null; });
  const w3 = all.find((w) => !before.has(w));
  // The first window shows a.pdf, the second c.pdf (window titles follow the shown tab).
  const w1 = xdo('search', '--onlyvisible', '--name', 'a\\.pdf');
  const w2 = [...before].find((w) => w !== w1);
  const place = (w, x, y) => { xdo('windowsize', w, '720', '540'); xdo('windowmove', w, String(x), String(y)); };
  place(w1, 0, 0);
  const others = [[w2, 780, 380], [w3, 840, 420]];
  for (const [w, x, y] of others) place(w, x, y);
  await sleep(500);

  for (const top of [w3, w2]) {
    // Two new tabs in the first window, so it keeps one after the drop.
    const known = new Set((await o.session.targets()).map((t) => t.id));
    await a.evaluate('window.orvel.tabNew([])');
    const t = await waitFor(async () => (await o.session.targets()).find((x) => x.url.startsWith(o.origin) && !known.has(x.id)));
    const p = await attach(t);
    await waitFor(() => p.evaluate("document.documentElement.dataset.ready === '1'"));
    const id = (await tabList(p)).find((x) => x.active).id;
    const under = top === w3 ? w2 : w3;
    xdo('windowactivate', '--sync', under);
    await sleep(200);
    xdo('windowactivate', '--sync', top);
    await sleep(300);
    xdo('mousemove', '1000', '700');
    assert.equal(await p.evaluate(`window.orvel.tabDetach(${JSON.stringify(id)})`), 'moved');
    await sleep(300);
    const active = xdo('getactivewindow');
    assert.equal(active, top, 'the tab went to the window on top');
    await p.close();
  }
});
