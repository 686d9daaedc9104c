// The page's side of tabs and windows: the strip drawn from the shell's
// list, clicks and keys, dragging to reorder or detach with its preview
// card, files that go to new tabs, and synchronized scrolling.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { openPage, launchBrowser } from './lib/harness.mjs';
import { corpus } from './lib/fixtures.mjs';

const THREE = corpus('pdf/pdfjs__doc_1_3_pages.pdf');
const MINIMAL = corpus('pdf/qpdf__minimal.pdf');
const rec = (name, file, dir = '/docs') => ({ name, data: [...readFileSync(file)], dir });

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const LIST = [
  { id: 't1', name: 'a.pdf', dirty: false, doc: true, active: true },
  { id: 't2', name: '<img src=x onerror="window.__hit=1">.pdf', dirty: true, doc: true, active: false },
  { id: 't3', name: '', dirty: false, doc: false, active: false },
];

async function withStrip(opts = {}) {
  const h = await openPage({ browser, testHooks: true, ...opts });
  await h.page.evaluate((l) => window.__emit('tabs', l), LIST);
  const since = async (n) => (await h.calls()).slice(n);
  return { h, since };
}

const center = async (page, sel) => {
  const b = await page.locator(sel).boundingBox();
  return [b.x + b.width / 2, b.y + b.height / 2];
};

test('the strip shows the shell\'s tabs as text and sends clicks and keys to the shell', async (t) => {
  const { h, since } = await withStrip();
  t.after(() => h.close());
  const { page } = h;
  const tabs = await page.$$eval('#docTabs .dtab', (n) => n.map((e) => ({
    text: e.querySelector('.dtab-name').textContent, cls: e.className, title: e.title, sel: e.getAttribute('aria-selected') })));
  assert.deepEqual(tabs, [
    { text: 'a.pdf', cls: 'dtab on', title: 'a.pdf', sel: 'true' },
    { text: LIST[1].name, cls: 'dtab dirty', title: LIST[1].name + ' — unsaved', sel: 'false' },
    { text: 'New tab', cls: 'dtab', title: 'New tab', sel: 'false' },
  ]);
  assert.equal(await page.evaluate(() => document.body.classList.contains('has-tabs')), true);

  const n = (await h.calls()).length;
  await page.click('#docTabs .dtab:nth-child(2) .dtab-name');
  await page.click('#docTabs .dtab:nth-child(1) .dtab-name');   // the active tab: nothing
  await page.click('#docTabs .dtab:nth-child(3) .dtab-x');
  await page.click('#docTabs .dtab:nth-child(2)', { button: 'middle' });
  await page.click('#docTabs .dtab-new');
  // Tab switching keys wrap around and work from a text field too.
  await page.evaluate(() => { const i = document.createElement('input'); i.id = 'probe'; document.body.append(i); i.focus(); });
  await page.keyboard.press('Control+Tab');
  await page.keyboard.press('Control+Shift+Tab');
  await page.keyboard.press('Control+PageUp');
  const got = (await since(n)).filter((c) => c.name.startsWith('tab_')).map((c) => [c.name, c.args.id ?? c.args.count]);
  assert.deepEqual(got, [['tab_select', 't2'], ['tab_close', 't3'], ['tab_close', 't2'], ['tab_new', 0],
    ['tab_select', 't2'], ['tab_select', 't3'], ['tab_select', 't3']]);
  assert.equal(await page.evaluate(() => window.__hit), undefined);
  // The strip's own words follow the language; the names stay as they are.
  await page.evaluate(() => import('/orvel/i18n/index.js').then((m) => m.setLang('ko')));
  assert.deepEqual(await page.$$eval('#docTabs .dtab-name', (n) => n.map((e) => e.textContent)), ['a.pdf', LIST[1].name, '새 탭']);
  assert.equal(await page.getAttribute('#docTabs .dtab-x', 'title'), '탭 닫기');
});

test('dragging a tab reorders it in the strip, or detaches it with a preview card of text', async (t) => {
  const { h, since } = await withStrip({ replies: { tab_detach: 'only' } });
  t.after(() => h.close());
  const { page } = h;
  const drag = async (from, to) => {
    await page.mouse.move(...from);
    await page.mouse.down();
    await page.mouse.move(from[0] + 3, from[1]);     // under 6 px: not yet a drag
    await page.mouse.move(...to, { steps: 5 });
    await page.mouse.up();
  };
  const n = (await h.calls()).length;
  // t1 dropped past the middle of t3: it goes last (index 3 → 2 without itself).
  const [x3, y3] = await center(page, '#docTabs .dtab:nth-child(3)');
  await drag(await center(page, '#docTabs .dtab:nth-child(1)'), [x3 + 20, y3]);
  // t2 dragged down into the page: out of the strip, detached.
  const [x2, y2] = await center(page, '#docTabs .dtab:nth-child(2)');
  await drag([x2, y2], [x2, y2 + 300]);
  await page.waitForFunction(() => document.getElementById('toast').textContent.includes('only tab'));
  const calls = (await since(n)).filter((c) => c.name.startsWith('tab_') || c.name === 'drag_ghost');
  // (The preview calls run in their own order, beside the tab commands.)
  assert.deepEqual(calls.filter((c) => c.name !== 'drag_ghost').map((c) => [c.name, c.args.id, c.args.to]),
    [['tab_move', 't1', 2], ['tab_detach', 't2', undefined]]);
  assert.deepEqual(calls.filter((c) => c.name === 'drag_ghost').map((c) => c.args.on), [true, false, true, false]);
  assert.equal(await page.textContent('#toast'), "This is the window's only tab — drop it on another Orvel window to move it there.");
  // The shown tab's card has the first page's picture; the other's name is escaped text.
  const [active, other] = calls.filter((c) => c.name === 'drag_ghost' && c.args.on);
  assert.match(active.args.html, /<img src="data:image\/jpeg;base64,/);
  assert.ok(active.args.h > 100 && active.args.w === 134, `${active.args.w}×${active.args.h}`);
  assert.ok(!other.args.html.includes('<img src=x') && other.args.html.includes('&lt;img src=x onerror=&quot;'));
  assert.equal(other.args.h, 99);
  // A click that ends a drag does not select the tab.
  assert.equal(calls.some((c) => c.name === 'tab_select'), false);
  // Escape cancels a drag: nothing moves.
  const m = (await h.calls()).length;
  const [x1, y1] = await center(page, '#docTabs .dtab:nth-child(1)');
  await page.mouse.move(x1, y1);
  await page.mouse.down();
  await page.mouse.move(x3 + 20, y3, { steps: 4 });
  await page.keyboard.press('Escape');
  await page.mouse.up();
  assert.deepEqual((await since(m)).map((c) => [c.name, c.args.on]), [['drag_ghost', true], ['drag_ghost', false]]);
});

test('a document that forbids screen capture drags without a picture', async (t) => {
  const { h } = await withStrip();
  t.after(() => h.close());
  await h.page.evaluate(() => window.__orvelTest.provide('captureForbidden', () => true));
  const [x, y] = await center(h.page, '#docTabs .dtab:nth-child(1)');
  await h.page.mouse.move(x, y);
  await h.page.mouse.down();
  await h.page.mouse.move(x + 40, y, { steps: 3 });
  await h.page.mouse.up();
  const ghost = (await h.calls()).find((c) => c.name === 'drag_ghost' && c.args.on);
  assert.ok(!ghost.args.html.includes('<img'));
  assert.equal(ghost.args.h, 99);
});

test('files for other tabs: each document alone, pictures together; an empty tab keeps the first', async (t) => {
  const h = await openPage({ browser, testHooks: true, replies: { stage_file: 'tok' } });
  t.after(() => h.close());
  const open = (list) => h.page.evaluate((l) => window.__orvelTest.openFiles(window.__orvelTest.desktopFiles(l)), list);
  const newTabs = async (n) => (await h.calls()).slice(n).filter((c) => c.name === 'tab_new').map((c) => c.args.count);
  const png = rec('p.png', corpus('pdf/qpdf__minimal.pdf'));
  // The example document counts as empty: the first file opens here.
  let n = (await h.calls()).length;
  assert.equal(await open([rec('three.pdf', THREE), rec('min.pdf', MINIMAL)]), true);
  assert.equal(await h.page.evaluate(() => window.__orvelTest.state.name), 'three.pdf');
  assert.deepEqual(await newTabs(n), [1]);
  // With a document here, everything goes elsewhere; pictures as one tab.
  n = (await h.calls()).length;
  assert.equal(await open([{ ...png, name: 'a.png' }, rec('min.pdf', MINIMAL), { ...png, name: 'b.jpg' }]), true);
  assert.deepEqual(await newTabs(n), [2, 1]);
  assert.equal(await h.page.evaluate(() => window.__orvelTest.state.name), 'three.pdf');
  // "here" keeps the old way.
  n = (await h.calls()).length;
  await h.page.evaluate(() => window.__orvelTest.markSaved());
  assert.equal(await h.page.evaluate((l) => window.__orvelTest.openFiles(window.__orvelTest.desktopFiles(l), { here: true }),
    [rec('min.pdf', MINIMAL)]), true);
  assert.deepEqual(await newTabs(n), []);
});

test('synchronized scrolling sends pages, follows other windows by its own pages and ignores its echo', async (t) => {
  const h = await openPage({ browser, testHooks: true, storage: { 'orvel-sync-scroll': '1' } });
  t.after(() => h.close());
  const { page } = h;
  await page.evaluate((l) => window.__orvelTest.openFiles(window.__orvelTest.desktopFiles(l)), [rec('three.pdf', THREE)]);
  await page.waitForFunction(() => document.getElementById('stage').scrollHeight > 2 * document.getElementById('stage').clientHeight);
  await page.waitForTimeout(1100);   // the hook re-attaches to the stage once a second
  const unit = await page.evaluate(() => window.__orvelTest.state.pages[0].frame.offsetHeight + 18);
  const syncs = async (n) => (await h.calls()).slice(n).filter((c) => c.name === 'sync_scroll').map((c) => c.args.msg.dy);
  let n = (await h.calls()).length;
  await page.evaluate((u) => { document.getElementById('stage').scrollTop = u / 2; }, unit);
  await page.waitForTimeout(150);
  const sent = await syncs(n);
  assert.equal(sent.length, 1);
  assert.ok(Math.abs(sent[0] - 0.5) < 0.01, String(sent[0]));
  // Another window moved one of its pages: one of ours, and nothing sent back.
  n = (await h.calls()).length;
  const before = await page.evaluate(() => document.getElementById('stage').scrollTop);
  await page.evaluate(() => window.__emit('sync', { dy: 1 }));
  await page.waitForTimeout(150);
  const after = await page.evaluate(() => document.getElementById('stage').scrollTop);
  assert.ok(Math.abs(after - before - unit) <= 1, `${after - before} vs ${unit}`);
  assert.deepEqual(await syncs(n), []);
  // Off: no messages either way.
  await page.evaluate(() => localStorage.setItem('orvel-sync-scroll', '0'));
  n = (await h.calls()).length;
  await page.evaluate(() => { document.getElementById('stage').scrollTop += 50; window.__emit('sync', { dy: 1 }); });
  await page.waitForTimeout(150);
  assert.deepEqual(await syncs(n), []);
});
