// The page hosting the real HWP editor frame (web/rhwp, built by
// scripts/build-rhwp.mjs): opening a real HWPX document handed over by the
// shell, the unsaved mark after typing, saving through the shell's Save
// dialog, and a language switch that reloads the editor with the edits.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { corpus } from './lib/fixtures.mjs';
import { openPage } from './lib/harness.mjs';
import { hwpxWithoutPictureOrMimetype } from '../node/lib/hwp-damaged.mjs';

const CORPUS = corpus('hwpx/');
const DOC = 'hwpxlib__SimpleCompose.hwpx';
const SAVED_PATH = '/home/user/문서/최종 보고서.hwpx';

let h;
let frame;
const editorFrame = () => h.page.frames().find((f) => /\/rhwp\/\?lang=/.test(f.url()) && !f.isDetached());
const line = () => h.page.evaluate(() => ({
  name: document.getElementById('docName').textContent,
  info: document.getElementById('docInfo').textContent,
}));
// Page errors raised by the HWP host or the editor (other tools' are theirs).
const hwpErrors = () => h.errors.filter((e) => /\/orvel\/hwp\/|\/rhwp\/|rhwp-editor/.test(String(e.stack || e.message)));
const lastDocState = async () => (await h.calls()).filter((c) => c.name === 'doc_state').pop()?.args;
// The text of the first page as the editor draws it.
const pageText = () => h.page.evaluate(async () => {
  const svg = await window.__orvelHwp.editorNow().getPageSvg(0);
  return new DOMParser().parseFromString(svg, 'image/svg+xml').documentElement.textContent;
});

before(async () => {
  const data = [...readFileSync(CORPUS + DOC)];
  h = await openPage({
    testHooks: true,
    replies: { take_open_files: [{ name: 'REPORT.HWPX', data, dir: '/home/user' }], save_file: { path: SAVED_PATH } },
  });
  await h.page.waitForFunction(() => document.body.classList.contains('hwpmode') && window.__orvelHwp.state.hwp, null, { timeout: 60000 });
  frame = editorFrame();
});
after(async () => { if (h) await h.close(); });

test('a real HWPX document handed over by the shell opens in the editor frame', async () => {
  assert.ok(frame, 'the editor frame is there');
  const { pages, canvases, menuShown } = await frame.evaluate(() => ({
    pages: null,
    canvases: document.querySelectorAll('#scroll-container canvas').length,
    menuShown: getComputedStyle(document.getElementById('menu-bar')).display !== 'none',
  }));
  const hwp = await h.page.evaluate(() => ({ ...window.__orvelHwp.state.hwp }));
  assert.equal(pages, null);
  assert.equal(hwp.name, 'REPORT.HWPX');
  assert.ok(hwp.pages >= 1);
  assert.deepEqual(hwp.formats, ['hwpx', 'hwp'], 'the formats the editor writes are known as soon as the document is');
  assert.equal(canvases, hwp.pages, 'one canvas per page');
  assert.equal(menuShown, false, "the editor's own menu bar is hidden");
  assert.deepEqual(await line(), { name: 'REPORT.HWPX', info: 'HWPX · ' + hwp.pages + (hwp.pages === 1 ? ' page' : ' pages') });
  const wb = await h.page.evaluate(() => ({ bytes: !!window.__orvelHwp.state.bytes, stage: getComputedStyle(document.getElementById('stage')).display }));
  assert.deepEqual(wb, { bytes: false, stage: 'none' }, 'the workbench holds no PDF and is hidden');
  await h.page.waitForFunction(() => (window.__calls || []).some((c) => c.name === 'doc_state' && c.args.doc && c.args.name === 'REPORT.HWPX'));
  assert.equal((await lastDocState()).dirty, false);
  assert.deepEqual(hwpErrors(), []);
});

test('typing shows the unsaved mark within 2 s and tells the shell', async () => {
  await frame.click('#scroll-container canvas', { position: { x: 120, y: 110 } });
  await frame.focus('#ime');
  const t0 = Date.now();
  await h.page.keyboard.type('Orvel');
  await h.page.waitForFunction(() => document.getElementById('docName').textContent.startsWith('● '), null, { timeout: 2000 });
  assert.ok(Date.now() - t0 <= 2000);
  assert.equal((await line()).name, '● REPORT.HWPX');
  await h.page.waitForFunction(() => (window.__calls || []).filter((c) => c.name === 'doc_state').pop()?.args.dirty === true, null, { timeout: 2000 });
  assert.equal(await h.page.evaluate(() => window.__orvelState().dirty), true, 'a close asks');
});

test('Save offers HWPX, writes through the shell and takes the written name', async () => {
  const before = (await h.calls()).filter((c) => c.name === 'save_file').length;
  const dlg = h.page.evaluate(() => window.__orvelHwp.saveHwpDialog());
  await h.page.waitForSelector('dialog.modal #hwpSaveFormat');
  const opts = Object.fromEntries(await h.page.$$eval('#hwpSaveFormat option', (os) => os.map((o) => [o.value, o.disabled])));
  assert.deepEqual(Object.keys(opts), ['hwpx', 'pdf', 'hwp']);
  assert.equal(opts.hwpx, false);
  assert.equal(opts.hwp, false, 'the editor writes HWP too');
  assert.equal(await h.page.inputValue('#hwpSaveFormat'), 'hwpx');
  assert.equal(await h.page.inputValue('#hwpSaveName'), 'REPORT.hwpx');
  // Soon after it opens, the dialog selects the name's stem for typing
  // over; typing before that would have its selection moved under it.
  await h.page.waitForFunction(() => {
    const i = document.activeElement;
    return i && i.id === 'hwpSaveName' && i.value.slice(i.selectionStart, i.selectionEnd) === 'REPORT';
  }, null, { timeout: 5000 });
  await h.page.fill('#hwpSaveName', '  draft  ');
  await h.page.click('dialog.modal button.primary');
  assert.equal(await dlg, true);
  const saves = (await h.calls()).filter((c) => c.name === 'save_file');
  assert.equal(saves.length, before + 1);
  assert.equal(saves.at(-1).args.filename, 'draft.hwpx');
  assert.equal(saves.at(-1).args.dir, '/home/user');
  assert.ok(saves.at(-1).args.size > 1000);
  assert.deepEqual(await line(), { name: '최종 보고서.hwpx', info: (await line()).info });
  const st = await h.page.evaluate(async () => {
    const s = await window.__orvelHwp.editorNow().getDocumentState();
    return { dirty: s.dirty, name: s.name, hwp: { ...window.__orvelHwp.state.hwp }, dir: window.__orvelHwp.state.dir };
  });
  assert.equal(st.dirty, false, 'the editor was told');
  assert.equal(st.name, '최종 보고서.hwpx', 'with the written name');
  assert.equal(st.hwp.dirty, false);
  assert.equal(st.dir, '/home/user/문서');

  // A cancelled native dialog changes nothing.
  await frame.focus('#ime');
  await h.page.keyboard.type('!');
  await h.page.waitForFunction(() => document.getElementById('docName').textContent.startsWith('● '), null, { timeout: 2500 });
  await h.page.evaluate(() => { window.orvel.save = () => Promise.resolve({ canceled: true }); });
  assert.equal(await h.page.evaluate(() => window.__orvelHwp.saveHwp('hwpx', 'x.hwpx')), false);
  assert.equal((await line()).name, '● 최종 보고서.hwpx');
});

test('a reload whose new editor cannot take the document keeps the old editor and its changes', async () => {
  const r = await h.page.evaluate(async () => {
    const api = window.__orvelHwp;
    const old = api.editorNow();
    // The export the new editor would load is damaged.
    const real = old.exportHwpx;
    old.exportHwpx = async () => new Uint8Array([1, 2, 3, 4]);
    const reloaded = await api.hwpReloadEditor();
    old.exportHwpx = real;
    return {
      reloaded, same: api.editorNow() === old, inPane: document.getElementById('hwpPane').contains(old.element),
      frames: document.querySelectorAll('#hwpPane iframe').length, wait: document.getElementById('hwpWait').hidden,
      toast: document.getElementById('toast').textContent, inert: old.element.inert,
      dirty: (await old.getDocumentState()).dirty,
    };
  });
  assert.deepEqual({ ...r, toast: undefined }, { reloaded: false, same: true, inPane: true, frames: 1, wait: true, toast: undefined, inert: false, dirty: true });
  assert.match(r.toast, /^Couldn't reopen the HWP editor: /);
  assert.equal((await line()).name, '● 최종 보고서.hwpx');
});

test('a language switch with unsaved edits reloads the editor and keeps them', async () => {
  const textBefore = await pageText();
  assert.match(textBefore, /Orvel/);
  const oldSrc = await h.page.evaluate(() => window.__orvelHwp.editorNow().element.src);
  await h.page.evaluate(async () => {
    const i18n = await import('/orvel/i18n/index.js');
    i18n.setLang('ko');
    await window.__orvelHwp.hwpReloadEditor();
  });
  const after = await h.page.evaluate(() => ({
    src: window.__orvelHwp.editorNow().element.src,
    frames: document.querySelectorAll('#hwpPane iframe').length,
    hwp: { ...window.__orvelHwp.state.hwp },
    wait: document.getElementById('hwpWait').hidden,
  }));
  assert.match(oldSrc, /lang=en/);
  assert.match(after.src, /lang=ko/);
  assert.equal(after.frames, 1, 'the old frame is gone');
  assert.equal(after.wait, true);
  assert.equal(after.hwp.name, '최종 보고서.hwpx');
  assert.equal(after.hwp.keepDirty, true);
  frame = editorFrame();
  assert.equal(await pageText(), textBefore, 'the edits came across');
  await new Promise((ok) => setTimeout(ok, 1700));
  assert.equal((await line()).name, '● 최종 보고서.hwpx', 'still unsaved after the next refresh');
  assert.deepEqual(hwpErrors(), []);
});

test('files dropped on the editor go to a new tab through the page, and the HWP document stays', async () => {
  const before = (await h.calls()).filter((c) => c.name === 'tab_new').length;
  const hwp = await h.page.evaluate(() => window.__orvelHwp.state.hwp);
  const shown = await frame.evaluate(() => {
    const dt = new DataTransfer();
    dt.items.add(new File([new Uint8Array([37, 80, 68, 70])], 'other.pdf', { type: 'application/pdf' }));
    const target = document.getElementById('scroll-container');
    const fire = (type) => target.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: dt }));
    const kept = fire('dragenter') === false && fire('dragover') === false;
    const overlay = !parent.document.getElementById('dropTarget').hidden;
    fire('drop');
    return { kept, overlay };
  });
  assert.deepEqual(shown, { kept: true, overlay: true }, "the editor's own handling is cancelled and the page's drop target shows");
  await h.page.waitForFunction((n) => (window.__calls || []).filter((c) => c.name === 'tab_new').length > n, before, { timeout: 5000 });
  const after = await h.page.evaluate(() => ({
    overlay: !document.getElementById('dropTarget').hidden,
    same: window.__orvelHwp.state.hwp && window.__orvelHwp.state.hwp.name,
    mode: document.body.classList.contains('hwpmode'),
  }));
  assert.deepEqual(after, { overlay: false, same: hwp.name, mode: true });
});

test('opening a PDF here over unsaved changes asks first: Cancel keeps the document, Discard leaves it', async () => {
  const pdf = [...readFileSync(corpus('pdf/pdfjs__labelled_pages.pdf'))];
  const ask = () => h.page.evaluate((data) => window.__orvelTest.openFiles([{ name: 'p.pdf', data: new Uint8Array(data) }], { here: true }), pdf);
  let opened = ask();
  await h.page.waitForSelector('dialog.modal button.danger', { timeout: 10000 });
  // (The interface is Korean since the language switch.)
  assert.equal(await h.page.textContent('dialog.modal p b'), '최종 보고서.hwpx');
  await h.page.click('dialog.modal button[data-id="cancel"]');
  assert.equal(await Promise.race([opened, new Promise((ok) => setTimeout(() => ok('still opening'), 15000))]), false);
  assert.equal(await h.page.evaluate(() => !!window.__orvelHwp.state.hwp && document.body.classList.contains('hwpmode')), true);

  opened = ask();
  await h.page.waitForSelector('dialog.modal button.danger', { timeout: 10000 });
  await h.page.click('dialog.modal button.danger');
  assert.equal(await Promise.race([opened, new Promise((ok) => setTimeout(() => ok('still opening'), 15000))]), true);
  const r = await h.page.evaluate(async () => ({
    hwp: window.__orvelHwp.state.hwp, mode: document.body.classList.contains('hwpmode'),
    pane: document.getElementById('hwpPane').hidden, name: window.__orvelTest.state.name,
    pages: window.__orvelTest.state.numPages, editorDirty: (await window.__orvelHwp.editorNow().getDocumentState()).dirty,
  }));
  assert.deepEqual(r, { hwp: null, mode: false, pane: true, name: 'p.pdf', pages: 11, editorDirty: false });
  assert.deepEqual(hwpErrors(), []);
});

test('Close HWP document from the menus goes back to the example PDF', async () => {
  const data = [...readFileSync(CORPUS + 'hwpxlib__HeaderFooter.hwpx')];
  assert.equal(await h.page.evaluate((d) => window.__orvelTest.openFiles([{ name: 'two.hwpx', data: new Uint8Array(d) }], { here: true }), data), true);
  const editorBefore = await h.page.evaluate(() => window.__orvelHwp.editorNow());
  assert.ok(editorBefore, 'the editor is reused');
  await h.page.evaluate(async () => (await import('/orvel/menu/index.js')).runMenu('hwpClose'));
  await h.page.waitForFunction(() => !window.__orvelHwp.state.hwp && window.__orvelTest.state.sample, null, { timeout: 10000 });
  const r = await h.page.evaluate(() => ({
    mode: document.body.classList.contains('hwpmode'), name: window.__orvelTest.state.name, tool: window.__orvelTest.state.tool,
    frames: document.querySelectorAll('#hwpPane iframe').length,
  }));
  assert.deepEqual(r, { mode: false, name: 'sample.pdf', tool: 'select', frames: 1 });
  assert.deepEqual(hwpErrors(), []);
});

test('saving in the other format names what would be lost and writes nothing unless the user agrees', async (t) => {
  // A page of its own: its saves must not rename the document the other tests use.
  const g = await openPage({
    testHooks: true,
    replies: { take_open_files: [{ name: 'equation.hwpx', data: [...readFileSync(CORPUS + 'hwpxlib__SimpleEquation.hwpx')], dir: '/home/user' }] },
  });
  t.after(() => g.close());
  await g.page.waitForFunction(() => window.__orvelHwp && window.__orvelHwp.state.hwp && window.__orvelHwp.state.hwp.pages > 0, null, { timeout: 60000 });
  await g.page.evaluate(() => {
    window.__saved = [];
    window.orvel.save = (f, d) => { window.__saved.push([f, d.byteLength]); return Promise.resolve({ path: '/home/user/' + f }); };
  });
  const ask = async (button) => {
    const done = g.page.evaluate(() => window.__orvelHwp.saveHwp('hwp', 'x.hwp'));
    await g.page.waitForSelector('dialog.modal li');
    const r = await g.page.evaluate(() => ({ title: document.querySelector('dialog.modal h2').textContent,
      items: [...document.querySelectorAll('dialog.modal li')].map((li) => li.textContent) }));
    await g.page.click(`dialog.modal button[data-id="${button}"]`);
    return { ...r, done: await done };
  };
  assert.deepEqual(await ask('cancel'), { title: 'Some content would be lost', items: ['Equations'], done: false });
  assert.deepEqual(await g.page.evaluate(() => window.__saved), []);
  assert.equal((await ask('save')).done, true);
  const [[name, size]] = await g.page.evaluate(() => window.__saved);
  assert.equal(name, 'x.hwp');
  assert.ok(size >= 2048);
});

test('objects the editor shows as empty frames are said when the document opens, in the page\'s language', async (t) => {
  const chart = [...readFileSync(CORPUS + 'hwpmcp__chart__원형__2차원원형.hwpx')];
  const shown = async (storage, start) => {
    const g = await openPage({
      testHooks: true, storage,
      replies: { take_open_files: [{ name: '차트.hwpx', data: chart, dir: '/home/user' }] },
    });
    t.after(() => g.close());
    await g.page.waitForFunction((s) => document.getElementById('toast').textContent.startsWith(s), start, { timeout: 60000 });
    return g.page.evaluate(() => ({ text: document.getElementById('toast').textContent, error: document.getElementById('toast').classList.contains('error') }));
  };
  assert.deepEqual(await shown({}, 'Opened '), { text: 'Opened 차트.hwpx · charts are shown as empty frames', error: false });
  assert.deepEqual(await shown({ 'orvel-lang': 'ko' }, '차트.hwpx을(를) 열었습니다'),
    { text: '차트.hwpx을(를) 열었습니다 · 차트는 빈 틀로 보임', error: false });
});

test('what the reader worked round in a document is said once it shows, as a note and not an error', async (t) => {
  const g = await openPage({
    testHooks: true,
    replies: { take_open_files: [{ name: '보고서.hwpx', data: [...(await hwpxWithoutPictureOrMimetype())], dir: '/home/user' }] },
  });
  t.after(() => g.close());
  await g.page.waitForFunction(() => /^Opened /.test(document.getElementById('toast').textContent), null, { timeout: 60000 });
  const shown = await g.page.evaluate(() => {
    const box = document.getElementById('toast');
    return { text: box.textContent, error: box.classList.contains('error'), hwp: window.__orvelHwp.state.hwp.name };
  });
  assert.deepEqual(shown, {
    text: 'Opened 보고서.hwpx · pictures missing from the file are left out, damaged parts are read as far as possible',
    error: false, hwp: '보고서.hwpx',
  });
  // A document read without trouble says nothing of the kind.
  await g.page.evaluate(() => { document.getElementById('toast').textContent = ''; });
  const whole = [...readFileSync(CORPUS + 'hwpxlib__SimplePicture.hwpx')];
  assert.equal(await g.page.evaluate((d) => window.__orvelTest.openFiles([{ name: 'whole.hwpx', data: new Uint8Array(d) }], { here: true }), whole), true);
  assert.equal(await g.page.evaluate(() => window.__orvelHwp.state.hwp.name), 'whole.hwpx');
  assert.equal(await g.page.textContent('#toast'), '');
});
