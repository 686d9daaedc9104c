// A real HWPX document in the editor frame turned into a PDF by the page:
// Save as PDF through the shell's Save dialog (the editor's page count,
// the editor as producer, searchable text, the font note), then Convert to
// PDF and edit here (the PDF replaces the HWP document, unsaved).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { corpus } from './lib/fixtures.mjs';
import { openPage } from './lib/harness.mjs';
import { tempDir, qpdfCheck } from '../node/lib/svgpdf-fixtures.mjs';

const DOC = corpus('hwpx/hwpxlib__error__20241104__mot.hwpx');

let h;
let t;
before(async () => {
  t = tempDir();
  h = await openPage({
    testHooks: true,
    replies: { take_open_files: [{ name: '보도자료.hwpx', data: [...readFileSync(DOC)], dir: '/home/user' }], save_file: { path: '/home/user/보도자료.pdf' } },
  });
  await h.page.waitForFunction(() => document.body.classList.contains('hwpmode') && window.__orvelHwp.state.hwp, null, { timeout: 60000 });
  await h.page.evaluate(() => {
    // This computer's fonts: none offered (the browser's own query would ask for permission).
    window.queryLocalFonts = async () => [];
    const save = window.orvel.save;
    window.orvel.save = (name, data, dir) => { window.__saved = { name, data: Array.from(data) }; return save(name, data, dir); };
  });
});
after(async () => { if (h) await h.close(); t.remove(); });

const toastText = () => h.page.evaluate(() => document.getElementById('toast').textContent);

test('Save as PDF: the editor\'s pages with searchable text, named after the document, and a note on the fonts', async () => {
  const pages = await h.page.evaluate(() => window.__orvelHwp.state.hwp.pages);
  const ok = await h.page.evaluate(async () => (await import('/orvel/hwp/pdf-commands.js')).hwpPdfDirect());
  assert.equal(ok, true);
  const saved = await h.page.evaluate(() => window.__saved);
  assert.equal(saved.name, '보도자료.pdf');
  const file = t.path('saved.pdf');
  writeFileSync(file, Buffer.from(saved.data));
  assert.ok(qpdfCheck(file));
  const info = execFileSync('pdfinfo', [file], { encoding: 'utf8' });
  assert.match(info, new RegExp('Pages:\\s+' + pages + '\\n'));
  assert.match(info, /Producer:\s+Orvel \(rhwp\)\n/);
  assert.match(info, /Title:\s+보도자료\n/);
  const text = execFileSync('pdftotext', [file, '-'], { encoding: 'utf8' });
  assert.match(text, /2024 파리 올림픽·패럴림픽 준비하는 우리 선수단 격려한다/);
  assert.match(await toastText(), /^PDF saved — substituted: .*함초롬바탕 → 나눔명조.* · this computer's fonts weren't available, Nanum fonts used$/);
  const hwp = await h.page.evaluate(() => ({ ...window.__orvelHwp.state.hwp }));
  assert.equal(hwp.name, '보도자료.hwpx', 'saving a PDF leaves the HWP document as it was');
});

test('Print (Ctrl+P with the caret in the editor): every editor page on its own 200 dpi sheet, the HWP document left as it was', async () => {
  const before = await h.page.evaluate(() => ({ ...window.__orvelHwp.state.hwp }));
  await h.page.evaluate(() => {
    window.__toasts = [];
    new MutationObserver(() => window.__toasts.push(document.getElementById('toast').textContent))
      .observe(document.getElementById('toast'), { childList: true, characterData: true, subtree: true });
    // Printing waits here until the test has looked at the sheets.
    window.print = () => new Promise((done) => { window.__printDone = done; });
  });
  // The caret in the document: the key goes to the editor's frame first.
  await h.page.frameLocator('#hwpPane iframe').locator('#scroll-container canvas').first().click({ position: { x: 120, y: 110 } });
  assert.equal(await h.page.evaluate(() => document.activeElement?.tagName), 'IFRAME');
  await h.page.keyboard.press('Control+P');
  await h.page.waitForFunction(() => typeof window.__printDone === 'function', null, { timeout: 60000 });
  const sheets = await h.page.evaluate(() => [...document.querySelectorAll('#printSet img')].map((i) => [i.naturalWidth, i.naturalHeight]));
  assert.equal(sheets.length, before.pages);
  // The editor's A4 page (595.5 × 842.25 pt) at 200 dpi.
  assert.deepEqual(sheets[0], [1654, 2340]);
  await h.page.evaluate(() => window.__printDone());
  await h.page.waitForFunction(() => !document.getElementById('printSet'));
  const toasts = await h.page.evaluate(() => window.__toasts);
  assert.ok(toasts.includes('Preparing to print — page 1 of ' + before.pages + '…'), toasts.join(' | '));
  assert.deepEqual(await h.page.evaluate(() => ({ ...window.__orvelHwp.state.hwp })), before);
});

test('Convert to PDF and edit here: the PDF replaces the HWP document as an unsaved document', async () => {
  const pages = await h.page.evaluate(() => window.__orvelHwp.state.hwp.pages);
  const ok = await h.page.evaluate(async () => (await import('/orvel/hwp/pdf-commands.js')).hwpToWorkbench());
  assert.equal(ok, true);
  const st = await h.page.evaluate(() => {
    const s = window.__orvelHwp.state;
    return { hwp: s.hwp, name: s.name, pages: s.numPages, dirty: s.edits !== s.savedEdits, mode: document.body.classList.contains('hwpmode') };
  });
  assert.deepEqual(st, { hwp: null, name: '보도자료.pdf', pages, dirty: true, mode: false });
  assert.equal(await toastText(), 'Opened as 보도자료.pdf — not saved yet');
  assert.deepEqual(h.errors, []);
});
