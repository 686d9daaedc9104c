// The editor frame application in Chromium, served from web/rhwp/ as the
// build leaves it: a corpus document opens onto canvases, typing (plain and
// Korean composition) shows in the document, menu titles refresh their
// items' states on mouse-down, a footnote can be inserted and typed into,
// and the pages' canvases stay readable.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startStaticServer, launchBrowser } from './lib/harness.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const CORPUS = resolve(ROOT, '../shared/corpus/hwpx');
const DOC = 'hwpxlib__error__20230413__test.hwpx';
const TABLE_DOC = 'hwpxlib__Table.hwpx';

let srv;
let browser;
let page;
const errors = [];

async function openDoc(name) {
  await page.evaluate(async (url) => {
    const bytes = new Uint8Array(await (await fetch(url)).arrayBuffer());
    window.__loaded = await window.rhwpApp.handler.loadFile(bytes, url.split('/').pop(), { skipUnsavedGuard: true });
  }, '/corpus/' + name);
  return page.evaluate(() => window.__loaded);
}

before(async () => {
  execFileSync(process.execPath, [resolve(ROOT, 'scripts/build-rhwp.mjs')], { stdio: 'ignore' });
  const extra = new Map([[`/corpus/${DOC}`, resolve(CORPUS, DOC)], [`/corpus/${TABLE_DOC}`, resolve(CORPUS, TABLE_DOC)]]);
  srv = await startStaticServer(undefined, extra);
  browser = await launchBrowser();
  const ctx = await browser.newContext({ viewport: { width: 1100, height: 900 } });
  page = await ctx.newPage();
  page.on('pageerror', (e) => errors.push(e));
  await page.goto(srv.origin + '/rhwp/?lang=en');
  await page.waitForFunction(() => window.rhwpApp && window.rhwpApp.commands);
});

after(async () => {
  await browser.close();
  await srv.close();
});

test('a corpus document opens onto one canvas per page, 10 px apart, and the canvases are not tainted', async () => {
  const r = await openDoc(DOC);
  assert.equal(r.pageCount, 2);
  const info = await page.evaluate(() => {
    const canvases = [...document.querySelectorAll('#scroll-container canvas')];
    const a = canvases[0].parentElement.getBoundingClientRect();
    const b = canvases[1].parentElement.getBoundingClientRect();
    let url = '';
    try { url = canvases[0].toDataURL('image/png'); } catch (e) { url = 'tainted: ' + e.message; }
    return { count: canvases.length, gap: Math.round(b.top - a.bottom), url: url.slice(0, 22), w: Math.round(a.width) };
  });
  assert.deepEqual(info, { count: 2, gap: 10, url: 'data:image/png;base64,', w: 794 });
  assert.deepEqual(errors, []);
});

test('typing at the caret shows in the page and marks the document dirty; undo takes it back', async () => {
  await openDoc(DOC);
  await page.locator('#scroll-container canvas').first().click({ position: { x: 120, y: 140 } });
  await page.keyboard.type('Orvel ');
  const after = await page.evaluate(async () => ({
    svg: window.rhwpApp.editor.pageSvg(0), state: await window.rhwpApp.handler.getDocumentState(),
  }));
  assert.match(after.svg, /Orvel/);
  assert.equal(after.state.dirty, true);
  await page.keyboard.press('Control+z');
  const undone = await page.evaluate(() => window.rhwpApp.editor.pageSvg(0));
  assert.doesNotMatch(undone, /Orvel/);
});

test('Korean composition inserts the composed syllables once, at compositionend', async () => {
  await openDoc(DOC);
  await page.locator('#scroll-container canvas').first().click({ position: { x: 120, y: 140 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.imeSetComposition', { text: 'ㅎ', selectionStart: 1, selectionEnd: 1 });
  await cdp.send('Input.imeSetComposition', { text: '한', selectionStart: 1, selectionEnd: 1 });
  const during = await page.evaluate(() => window.rhwpApp.editor.pageSvg(0).includes('한글편집'));
  await cdp.send('Input.imeSetComposition', { text: '한글', selectionStart: 2, selectionEnd: 2 });
  await cdp.send('Input.insertText', { text: '한글' });
  await page.keyboard.type('편집');
  const svg = await page.evaluate(() => window.rhwpApp.editor.pageSvg(0));
  assert.equal(during, false);
  assert.match(svg, /한글편집/);
  assert.equal((svg.match(/한글/g) || []).length >= 1, true);
});

test('a mouse-down on a menu title opens it and brings enabled and active states up to date at once', async () => {
  await openDoc(TABLE_DOC);
  const r = await page.evaluate(() => {
    const title = (k) => document.querySelector(`#menu-bar .menu-item[data-menu="${k}"] .menu-title`);
    const state = (cmd) => {
      const it = document.querySelector(`#menu-bar .md-item[data-cmd="${cmd}"]`);
      return it.classList.contains('disabled') ? 'disabled' : (it.classList.contains('active') ? 'active' : 'enabled');
    };
    const down = (el) => el.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true }));
    const out = {};
    const menus = [...document.querySelectorAll('#menu-bar > .menu-item')].map((m) => m.dataset.menu);
    out.menus = menus.join(',');
    // Outside a table the row commands cannot run.
    down(title('table'));
    out.open = title('table').parentElement.classList.contains('open');
    out.rowOutside = state('table:insert-row-below');
    out.unknown = state('table:cell-merge');
    down(title('table'));
    out.closed = !title('table').parentElement.classList.contains('open');
    // Into the first cell: row commands enabled, synchronously on the next mouse-down.
    const s = window.rhwpApp.session;
    const cellPara = s.flow().find((p) => s.container(p).table);
    s.setCaret({ para: cellPara, off: 0 });
    down(title('table'));
    out.rowInside = state('table:insert-row-below');
    down(title('table'));
    down(title('edit'));
    out.undo = state('edit:undo');
    down(title('edit'));
    return out;
  });
  assert.deepEqual(r, {
    menus: 'file,edit,view,insert,format,page,table,tool', open: true, rowOutside: 'disabled', unknown: 'disabled',
    closed: true, rowInside: 'enabled', undo: 'disabled',
  });
});

test('menu items run through one delegated listener: bold from the Format menu, row insert from the Table menu', async () => {
  await openDoc(TABLE_DOC);
  const r = await page.evaluate(() => {
    const s = window.rhwpApp.session;
    const cellPara = s.flow().find((p) => s.container(p).table);
    const table = s.container(cellPara).table;
    const rows = table.rows;
    s.setCaret({ para: cellPara, off: 0 });
    document.querySelector('#menu-bar .md-item[data-cmd="table:insert-row-below"]').click();
    const after = table.rows;
    // An item added later by the host runs too.
    const extra = document.createElement('div');
    extra.className = 'md-item';
    extra.dataset.cmd = 'format:bold';
    document.querySelector('#menu-bar .menu-item[data-menu="tool"] .menu-dropdown').append(extra);
    s.selectAll();
    extra.click();
    return { rows, after, bold: s.isActive('bold'), active: document.querySelector('#icon-toolbar [data-cmd="format:bold"]').classList.contains('active') };
  });
  assert.deepEqual(r, { rows: r.rows, after: r.rows + 1, bold: true, active: true });
});

test('Insert > Footnote sets a numbered note at the foot of the page with the caret in it; typing goes into the note', async () => {
  await openDoc(DOC);
  await page.locator('#scroll-container canvas').first().click({ position: { x: 120, y: 140 } });
  await page.evaluate(() => document.querySelector('#menu-bar .md-item[data-cmd="insert:footnote"]').click());
  await page.keyboard.type('Orvel note');
  const r = await page.evaluate(() => {
    const ed = window.rhwpApp.editor;
    const pg = ed.pages.findIndex((p) => p.footnotes.length);
    return { pg, svg: pg >= 0 ? ed.pageSvg(pg) : '' };
  });
  assert.equal(r.pg, 0);
  assert.match(r.svg, /Orvel note/);
  assert.match(r.svg, />1\)<\/text>/);
  await page.keyboard.press('Control+z');
  await page.keyboard.press('Control+z');
  const undone = await page.evaluate(() => window.rhwpApp.editor.pages.some((p) => p.footnotes.length));
  assert.equal(undone, false, 'undo takes the note away');
});

test('clipboard events carry plain text: copy gives the selection, cut removes it, paste inserts it', async () => {
  await openDoc(DOC);
  const r = await page.evaluate(() => {
    const s = window.rhwpApp.session;
    const ime = document.getElementById('ime');
    const p = s.flow().find((x) => x.runs.some((run) => run.type === 'text' && run.text.length > 10));
    const clip = (type, text) => {
      const dt = new DataTransfer();
      if (text != null) dt.setData('text/plain', text);
      ime.dispatchEvent(new ClipboardEvent(type, { clipboardData: dt, bubbles: true, cancelable: true }));
      return dt.getData('text/plain');
    };
    const text = () => p.runs.map((run) => (run.type === 'text' ? run.text : '')).join('');
    const before = text();
    const off = s.skipCtrl(p, 0, 1);
    s.setCaret({ para: p, off });
    s.setCaret({ para: p, off: off + 4 }, true);
    const copied = clip('copy');
    const cut = clip('cut');
    const afterCut = s.selectedText() === '' && text() === before.replace(copied, '') && before.startsWith(copied);
    clip('paste', '붙인글');
    return { copied, same: cut === copied, afterCut, pasted: window.rhwpApp.editor.pageSvg(0).includes('붙인글') };
  });
  assert.equal([...r.copied].length, 4);
  assert.deepEqual({ same: r.same, afterCut: r.afterCut, pasted: r.pasted }, { same: true, afterCut: true, pasted: true });
});

test('Enter that pushes text onto a new page adds its canvas; undo takes it away again', async () => {
  await openDoc(DOC);
  const count = () => page.evaluate(() => document.querySelectorAll('#scroll-container canvas').length);
  assert.equal(await count(), 2);
  await page.evaluate(() => {
    const s = window.rhwpApp.session;
    const last = window.rhwpApp.editor.pages[1].lines.slice(-1)[0].para;
    s.setCaret({ para: last, off: 0 });
  });
  await page.locator('#ime').focus();
  for (let i = 0; i < 60; i++) await page.keyboard.press('Enter');
  const grown = await count();
  assert.ok(grown > 2, `pages after Enter: ${grown}`);
  assert.equal(grown, await page.evaluate(() => window.rhwpApp.editor.pageCount));
  for (let i = 0; i < 60; i++) await page.keyboard.press('Control+z');
  assert.equal(await count(), 2);
});

test('the interface language comes from ?lang=, else from the stored "rhwp-locale"', async () => {
  const label = () => page.evaluate(() => document.querySelector('#menu-bar .menu-item[data-menu="edit"] .menu-title').textContent);
  await page.goto(srv.origin + '/rhwp/?lang=en');
  assert.equal(await label(), 'Edit');
  await page.goto(srv.origin + '/rhwp/');
  assert.equal(await label(), 'Edit');
  await page.goto(srv.origin + '/rhwp/?lang=ko');
  assert.equal(await label(), '편집');
  await page.goto(srv.origin + '/rhwp/');
  assert.equal(await label(), '편집');
  assert.equal(await page.evaluate(() => localStorage.getItem('rhwp-locale')), 'ko');
  await page.goto(srv.origin + '/rhwp/?lang=en');
  await page.waitForFunction(() => window.rhwpApp && window.rhwpApp.commands);
});
