// Opening and saving on the page: pictures made into pages (checked with
// poppler and qpdf), files turned away with the open document kept, files
// handed over at start-up and the tab that failed to open them, the Save
// dialog and what reaches the shell's Save, and dropped files.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { openPage, launchBrowser } from './lib/harness.mjs';
import { corpus, tempDir } from './lib/fixtures.mjs';
import { png } from '../e2e/lib/picture.mjs';

const READ_ERROR = "Couldn't read this PDF — it may be encrypted or damaged.";
const THREE = corpus('pdf/pdfjs__doc_1_3_pages.pdf');
const MINIMAL = corpus('pdf/qpdf__minimal.pdf');

let browser;
let tmp;
before(async () => { browser = await launchBrowser(); tmp = tempDir(); });
after(async () => { await browser?.close(); tmp?.remove(); });

const rec = (name, file, dir = '/docs') => ({ name, data: [...readFileSync(file)], dir });

const tool = (cmd, ...args) => execFileSync(cmd, args, { encoding: 'utf8' });
const pageSizes = (file) => [...tool('pdfinfo', '-f', '1', '-l', '99', file).matchAll(/^Page +\d+ size: +([\d.]+) x ([\d.]+) pts/gm)]
  .map((m) => [Math.round(Number(m[1])), Math.round(Number(m[2]))]);
// pdfimages -list rows: [type, width, height].
const images = (file) => tool('pdfimages', '-list', file).split('\n').slice(2).filter(Boolean)
  .map((l) => l.trim().split(/\s+/)).map((c) => [c[2], Number(c[3]), Number(c[4])]);

async function docFile(h, name) {
  const bytes = await h.page.evaluate(() => Array.from(window.__orvelTest.state.bytes));
  const path = tmp.path(name);
  writeFileSync(path, Buffer.from(bytes));
  return path;
}

const toastNow = (h) => h.page.evaluate(() => { const e = document.getElementById('toast'); return { text: e.textContent, error: e.classList.contains('error') }; });
const docNow = (h) => h.page.evaluate(() => {
  const s = window.__orvelTest.state;
  return { name: s.name, n: s.numPages, sample: s.sample, dirty: window.__orvelTest.isDirty() };
});

test('pictures become pages: upright, transparent where they were, long side 842 pt', async (t) => {
  // A landscape JPEG from the browser's encoder, turned by its EXIF tag only.
  const h = await openPage({ browser, testHooks: true, noTabs: true });
  t.after(() => h.close());
  const jpeg = await h.page.evaluate(async () => {
    const c = document.createElement('canvas');
    c.width = 400; c.height = 200;
    const g = c.getContext('2d');
    g.fillStyle = '#c33'; g.fillRect(0, 0, 400, 200); g.fillStyle = '#33c'; g.fillRect(0, 0, 100, 200);
    const b = await new Promise((ok) => c.toBlob(ok, 'image/jpeg', 0.9));
    return Array.from(new Uint8Array(await b.arrayBuffer()));
  });
  const sideways = tmp.path('sideways.jpg');
  writeFileSync(sideways, Buffer.from(jpeg));
  tool('exiftool', '-q', '-overwrite_original', '-Orientation=6', '-n', sideways);
  const clear = tmp.path('clear.png');
  writeFileSync(clear, png(64, 32, true));
  const heic = tmp.path('photo.heic');
  writeFileSync(tmp.path('rgb.png'), png(64, 32, false));
  tool('heif-enc', '-q', '90', '-o', heic, tmp.path('rgb.png'));
  const svg = tmp.path('wide.svg');
  writeFileSync(svg, '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 50"><rect width="60" height="50" fill="#2b50e0"/>'
    + '<script>window.parent.__hit = 1</script><image href="http://127.0.0.1:9/x.png" width="10" height="10"/></svg>');

  const rows = [
    // [what, handed-over files, doc name, page sizes, pdfimages rows]
    ['a JPEG with EXIF orientation 6 becomes a portrait page', [rec('sideways.jpg', sideways)], 'sideways.pdf',
      [[421, 842]], [['image', 200, 400]]],
    ['a transparent PNG handed over without a type keeps its soft mask', [rec('clear.png', clear)], 'clear.pdf',
      [[842, 421]], [['image', 64, 32], ['smask', 64, 32]]],
    ['an SVG with only a viewBox is drawn at 2400 × 1200 px', [rec('wide.svg', svg)], 'wide.pdf',
      [[842, 421]], [['image', 2400, 1200], ['smask', 2400, 1200]]],
    ['a HEIC photo is decoded by libheif', [rec('photo.HEIC', heic)], 'photo.pdf', [[842, 421]], [['image', 64, 32]]],
    ['several pictures make one page each, named after the first', [rec('clear.png', clear), rec('sideways.jpg', sideways), rec('wide.svg', svg)],
      'clear.pdf', [[842, 421], [421, 842], [842, 421]], null],
  ];
  for (const [what, files, name, sizes, imgs] of rows) {
    // (The previous row's document is unsaved: taken as saved, it goes without a question.)
    await h.page.evaluate(() => window.__orvelTest.markSaved());
    const shown = await h.page.evaluate((list) => window.__orvelTest.openFiles(window.__orvelTest.desktopFiles(list)), files);
    assert.equal(shown, true, what);
    assert.deepEqual(await docNow(h), { name, n: sizes.length, sample: false, dirty: true }, what);
    const out = await docFile(h, name);
    assert.deepEqual(pageSizes(out), sizes, what);
    if (imgs) assert.deepEqual(images(out), imgs, what);
    tool('qpdf', '--check', out);
  }
  assert.equal(await h.page.evaluate(() => window.__hit), undefined, 'the SVG\'s script never ran');
  assert.deepEqual(h.errors, []);
});

test('files that cannot be opened are explained and the open document stays', async (t) => {
  const h = await openPage({ browser, testHooks: true, noTabs: true });
  t.after(() => h.close());
  await h.page.evaluate((list) => window.__orvelTest.openFiles(window.__orvelTest.desktopFiles(list)), [rec('three.pdf', THREE)]);
  await h.page.evaluate(() => { window.__orvelTest.pushHistory('note'); window.__orvelTest.state.annos.set(0, [{ type: 'note', x: 1, y: 1 }]); });
  const kept = { name: 'three.pdf', n: 3, sample: false, dirty: true };
  const bad = tmp.path('bad.jpg');
  writeFileSync(bad, Buffer.from('\xff\xd8\xff\xe0 not really a JPEG', 'latin1'));
  const notSvg = tmp.path('page.svg');
  writeFileSync(notSvg, '<html xmlns="http://www.w3.org/1999/xhtml"><body>hi</body></html>');
  const rows = [
    // [file, notice dialog title or null, message]
    [rec('secret.docx', corpus('office-encrypted/poi__protected_agile.docx')), 'Password-protected Office file', null],
    [rec('old.hwp', corpus('hwp3/hwpmcp__hwp3-sample.hwp')), null, "Hangul 2.x/3.x documents can't be opened yet: old.hwp"],
    [rec('Word6.doc', corpus('doc/poi__Word6.doc')), null, "Word, Excel and PowerPoint files can't be opened yet: Word6.doc"],
    [rec('notes.txt', MINIMAL), null, 'Open a PDF, pictures, an HWP/HWPX or a Word/Excel/PowerPoint file.'],
    [rec('bad.jpg', bad), null, "Couldn't open: Couldn't read the picture bad.jpg"],
    [rec('page.svg', notSvg), null, "Couldn't open: Couldn't read the SVG picture"],
    [rec('photo.heic', notSvg), null, "Couldn't open: Couldn't read the HEIC picture"],
    [rec('damaged.pdf', corpus('pdf/qpdf__bad1.pdf')), null, READ_ERROR],
  ];
  for (const [file, title, message] of rows) {
    await h.page.evaluate(() => { window.__orvelTest.forgetUserCancel(); window.__orvelTest.toast(''); });
    const done = h.page.evaluate((f) => window.__orvelTest.openFiles(window.__orvelTest.desktopFiles([f])), file);
    if (title) {
      await h.page.waitForSelector('dialog.modal');
      assert.equal(await h.page.textContent('.modal-title'), title, file.name);
      assert.match(await h.page.textContent('dialog.modal b'), new RegExp('^' + file.name + '$'));
      await h.page.click('dialog.modal button.primary');
    }
    assert.equal(await done, false, file.name);
    if (message) assert.deepEqual(await toastNow(h), { text: message, error: true }, file.name);
    else assert.equal(await h.page.evaluate(() => window.__orvelTest.userCancelled()), true, file.name);
    assert.deepEqual(await docNow(h), kept, file.name);
    assert.equal(await h.page.evaluate(() => window.__orvelTest.state.annos.get(0).length), 1, file.name);
  }

  // A handler, once provided, takes its kind of file.
  const got = await h.page.evaluate(async (f) => {
    const o = window.__orvelTest;
    let seen = null;
    o.provide('openHwp', async (file) => { seen = [file.name, file._dir, file.size]; return true; });
    const r = await o.openFiles(o.desktopFiles([f]));
    return { r, seen };
  }, rec('blank.hwp', corpus('hwp/hwplib__blank.hwp'), '/in'));
  assert.deepEqual(got, { r: true, seen: ['blank.hwp', '/in', readFileSync(corpus('hwp/hwplib__blank.hwp')).length] });

  // Opening over unsaved changes asks first; cancelling keeps them.
  const asked = h.page.evaluate((f) => window.__orvelTest.openFiles(window.__orvelTest.desktopFiles([f])), rec('minimal.pdf', MINIMAL));
  await h.page.waitForSelector('dialog.modal');
  assert.equal(await h.page.textContent('.modal-title'), 'Unsaved changes');
  await h.page.click('dialog.modal button[data-id="cancel"]');
  assert.equal(await asked, false);
  assert.deepEqual(await docNow(h), kept);
});

test('start-up: each unreadable file is reported on its own and the others still open', async () => {
  const h = await openPage({ browser, testHooks: true, replies: { take_open_files: [
    { name: 'gone.pdf', data: null, dir: '/docs', error: 'No such file or directory' },
    rec('three.pdf', THREE),
    { name: 'locked.pdf', data: null, dir: '/docs', error: 'Permission denied' },
  ] } });
  try {
    assert.deepEqual(await docNow(h), { name: 'three.pdf', n: 3, sample: false, dirty: false });
    assert.deepEqual(await toastNow(h), { text: "Couldn't open gone.pdf: No such file or directory; Couldn't open locked.pdf: Permission denied", error: true });
    assert.equal(await h.page.evaluate(() => window.__orvelTest.state.dir), '/docs');
  } finally { await h.close(); }
});

test('a tab opened for a file that does not open closes and the next tab shown says why, once', async () => {
  const h = await openPage({ browser, testHooks: true, replies: { take_open_files: [rec('damaged.pdf', corpus('pdf/qpdf__bad1.pdf'))] } });
  try {
    assert.ok((await h.calls()).some((c) => c.name === 'tab_close'), 'the tab closes');
    const stored = JSON.parse(await h.page.evaluate(() => localStorage.getItem('orvel-tabmsg')));
    assert.equal(stored.m, READ_ERROR);
    // The tab shown next (same profile) shows the message and clears it.
    // In the shell the failed tab is gone; here its page would stay and take
    // the message itself, so it leaves first.
    await h.page.goto('about:blank');
    const next = await h.page.context().newPage();
    // The next tab has no files of its own (the shell stand-in's replies are
    // the whole context's), and it starts with the message as the closing tab
    // just left it (starting a page here can outlast the message's 4 s life).
    await next.addInitScript((m) => {
      window.orvel.takeOpenFiles = () => Promise.resolve([]);
      localStorage.setItem('orvel-tabmsg', JSON.stringify({ m, t: Date.now() }));
    }, stored.m);
    await next.goto(h.origin + '/');
    await next.waitForFunction(() => document.getElementById('toast').classList.contains('show'), null, { timeout: 20000 });
    assert.equal(await next.textContent('#toast'), READ_ERROR);
    // Shown once: the key goes with the showing (allow the page its next tick).
    await next.waitForFunction(() => localStorage.getItem('orvel-tabmsg') === null, null, { timeout: 2000 });
  } finally { await h.close(); }

  // A shell that cannot close tabs yet: the message shows in this tab, which
  // falls back to the example.
  const h2 = await openPage({ browser, testHooks: true, replies: {
    take_open_files: [rec('notes.txt', MINIMAL)], tab_close: { reject: 'not available yet: tab_close' } } });
  try {
    assert.deepEqual(await toastNow(h2), { text: 'Open a PDF, pictures, an HWP/HWPX or a Word/Excel/PowerPoint file.', error: true });
    assert.equal((await docNow(h2)).sample, true);
    assert.equal(await h2.page.evaluate(() => localStorage.getItem('orvel-tabmsg')), null);
  } finally { await h2.close(); }

  // A notice the user closes: the tab closes without a message.
  const h3 = await openPage({ browser, testHooks: true });
  try {
    const done = h3.page.evaluate((f) => window.__orvelTest.openTabFiles(window.__orvelTest.desktopFiles([f])),
      rec('secret.docx', corpus('office-encrypted/poi__protected_agile.docx')));
    await h3.page.waitForSelector('dialog.modal');
    await h3.page.keyboard.press('Escape');
    assert.equal(await done, false);
    assert.ok((await h3.calls()).some((c) => c.name === 'tab_close'));
    assert.equal(await h3.page.evaluate(() => localStorage.getItem('orvel-tabmsg')), null);
  } finally { await h3.close(); }
});

test('saving: the dialog, the bytes the shell receives and the name the user finally chose', async (t) => {
  const h = await openPage({ browser, testHooks: true, replies: { take_open_files: [rec('report-edited-3.pdf', THREE, '/home/u/docs')] } });
  t.after(() => h.close());
  const T = (fn, arg) => h.page.evaluate(fn, arg);
  // The shell's save, answering from a queue and keeping what it was given.
  await T(() => {
    window.__saves = [];
    window.__answers = [];
    window.orvel.save = async (filename, data, dir) => {
      window.__saves.push({ filename, dir, bytes: Array.from(data) });
      const a = window.__answers.shift();
      if (a && a.reject) throw a.reject;
      return a;
    };
  });
  const answer = (a) => T((x) => window.__answers.push(x), a);
  const lastSave = async () => { const s = await T(() => window.__saves.at(-1)); return { ...s, bytes: Buffer.from(s.bytes) }; };
  const saves = () => T(() => window.__saves.length);
  const original = readFileSync(THREE);

  await t.test('a document without changes is written at once under its own name and folder', async () => {
    await answer({ path: '/home/u/docs/report-edited-3.pdf' });
    assert.equal(await T(() => window.__orvelTest.saveDoc(false)), true);
    const s = await lastSave();
    assert.deepEqual([s.filename, s.dir, s.bytes.equals(original)], ['report-edited-3.pdf', '/home/u/docs', true]);
    assert.deepEqual(await toastNow(h), { text: 'Saved /home/u/docs/report-edited-3.pdf', error: false });
  });

  // From here on: a change with a comment, and writers that leave a mark.
  await T(() => {
    const o = window.__orvelTest;
    o.pushHistory('note');
    o.state.annos.set(1, [{ type: 'note', x: 5, y: 5, text: 'hi' }]);
    const mark = (m) => (bytes, opts) => { window.__steps.push([m, opts || null]); return Uint8Array.from([...bytes, m]); };
    window.__steps = [];
    o.provide('applyForm', mark(1));
    o.provide('bake', mark(2));
    o.provide('finalizeDeco', mark(3));
    o.provide('protectOut', mark(4));
  });
  const dialogText = () => T(() => ({
    title: document.querySelector('.modal-title').textContent,
    texts: [...document.querySelectorAll('dialog .modal-text')].map((p) => p.textContent),
    name: document.getElementById('saveName').value,
    selected: (() => { const i = document.getElementById('saveName'); return i.value.slice(i.selectionStart, i.selectionEnd); })(),
    focused: document.activeElement.id,
    boxes: [...document.querySelectorAll('dialog input[type=checkbox]')].map((b) => [b.id, b.checked]),
  }));

  await t.test('Save as new: comments flattened when ticked, the name and folder from the path the shell wrote', async () => {
    const before = await saves();
    const done = T(() => window.__orvelTest.saveDoc(true));
    await h.page.waitForSelector('#saveName');
    assert.deepEqual(await dialogText(), {
      title: 'Save changes',
      texts: ['This PDF has unsaved changes. Save a copy under a new name to keep the original, or replace report-edited-3.pdf.'],
      name: 'report-edited-4.pdf', selected: 'report-edited-4', focused: 'saveName', boxes: [['saveFlatten', false]],
    });
    await h.page.fill('#saveName', '  typed.pdf ');
    await h.page.check('#saveFlatten');
    await answer({ path: '/elsewhere/Chosen.pdf' });
    await h.page.click('dialog button[data-id="new"]');
    assert.equal(await done, true);
    assert.equal(await saves(), before + 1);
    const s = await lastSave();
    assert.deepEqual([s.filename, s.dir], ['typed.pdf', '/home/u/docs']);
    assert.ok(s.bytes.subarray(0, original.length).equals(original));
    assert.deepEqual([...s.bytes.subarray(original.length)], [2, 3, 4], 'comments baked, decorations finalised, protection applied');
    assert.deepEqual(await T(() => window.__steps.map(([m, o]) => [m, o])), [[2, { keepComments: false }], [3, null], [4, null]]);
    assert.deepEqual(await T(() => [window.__orvelTest.state.name, window.__orvelTest.state.dir, window.__orvelTest.isDirty(),
      localStorage.getItem('orvel-flatten'), document.getElementById('docName').textContent]),
    ['Chosen.pdf', '/elsewhere', false, '1', 'Chosen.pdf']);
  });

  await t.test('a cancelled native dialog says nothing and a failed write says why; both keep the unsaved mark', async () => {
    await T(() => { window.__orvelTest.pushHistory('more'); window.__orvelTest.toast(''); });
    for (const [reply, message] of [[{ canceled: true }, ''], [{ reject: 'No space left on device' }, 'Save failed: No space left on device']]) {
      const done = T(() => window.__orvelTest.saveDoc(false));
      await h.page.waitForSelector('#saveName');
      await answer(reply);
      // The remembered choice is ticked; Replace original keeps the name.
      assert.deepEqual((await dialogText()).boxes, [['saveFlatten', true]]);
      await h.page.click('dialog button[data-id="replace"]');
      assert.equal(await done, false);
      assert.equal((await lastSave()).filename, 'Chosen.pdf');
      assert.deepEqual(await toastNow(h), { text: message, error: !!message });
      assert.equal(await T(() => window.__orvelTest.isDirty()), true);
    }
  });

  await t.test('an empty name is refused and the dialog comes back', async () => {
    const before = await saves();
    const done = T(() => window.__orvelTest.saveDoc(true));
    await h.page.waitForSelector('#saveName');
    await h.page.fill('#saveName', '   ');
    await h.page.press('#saveName', 'Enter');
    await h.page.waitForFunction(() => document.getElementById('saveName') && document.getElementById('saveName').value === '');
    assert.deepEqual(await toastNow(h), { text: 'Enter a file name.', error: true });
    await h.page.keyboard.press('Escape');
    assert.equal(await done, false);
    assert.equal(await saves(), before);
  });
  assert.deepEqual(h.errors, []);
});

test('dropped files: the drop target follows the drag, text drags show nothing, a drop opens the files', async () => {
  const h = await openPage({ browser, testHooks: true });
  try {
    const r = await h.page.evaluate(async (bytes) => {
      const shown = () => !document.getElementById('dropTarget').hidden;
      const files = new DataTransfer();
      files.items.add(new File([Uint8Array.from(bytes)], 'dropped.png', { type: 'image/png' }));
      const text = new DataTransfer();
      text.setData('text/plain', 'page 2');
      const fire = (type, dt, target = document.body) => target.dispatchEvent(new DragEvent(type, { dataTransfer: dt, bubbles: true, cancelable: true }));
      const seen = [];
      fire('dragenter', text);
      seen.push(shown());
      fire('dragenter', files);
      fire('dragenter', files, document.getElementById('stage'));
      fire('dragleave', files, document.body);
      seen.push(shown());
      fire('dragleave', files, document.getElementById('stage'));
      seen.push(shown());
      fire('dragenter', files);
      fire('drop', files);
      seen.push(shown());
      await new Promise((ok) => { const w = () => (window.__orvelTest.state.name === 'dropped.pdf' ? ok() : setTimeout(w, 50)); w(); });
      return { seen, n: window.__orvelTest.state.numPages };
    }, [...png(20, 10, true)]);
    assert.deepEqual(r, { seen: [false, true, false, false], n: 1 });
  } finally { await h.close(); }
});
