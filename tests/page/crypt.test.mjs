// Password-protected PDFs on the page: the opening prompt (wrong password,
// Cancel, the file name as text), restrictions and the owner-password
// unlock, Protect and Remove protection with what qpdf reads from the
// written bytes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { openPage, launchBrowser } from './lib/harness.mjs';
import { corpus, tempDir, qpdf } from './lib/fixtures.mjs';

const THREE = corpus('pdf/pdfjs__doc_1_3_pages.pdf');
const COMMENTED = corpus('pdf/pypdf__commented.pdf');
const HOSTILE = '<img src=x onerror="window.__pwned=1">.pdf';

let browser;
let tmp;
let userFile;
let ownerOnly;
let commented;
before(async () => {
  browser = await launchBrowser();
  tmp = tempDir();
  userFile = tmp.path('user.pdf');
  qpdf('--encrypt', 'u', 'o', '256', '--', THREE, userFile);
  ownerOnly = tmp.path('owner-only.pdf');
  qpdf('--encrypt', '', 'o', '256', '--print=none', '--modify=none', '--', THREE, ownerOnly);
  commented = tmp.path('commented.pdf');
  qpdf('--encrypt', 'c', 'o', '256', '--', COMMENTED, commented);
});
after(async () => { await browser?.close(); tmp?.remove(); });

const rec = (name, file) => ({ name, data: [...readFileSync(file)], dir: '/docs' });
const open = (h, r) => h.page.evaluate((f) => window.__orvelTest.openFiles(window.__orvelTest.desktopFiles([f])), r);
const shown = (h) => h.page.evaluate(() => [document.getElementById('docName').textContent, document.getElementById('docInfo').textContent]);
const toast = (h) => h.page.evaluate(() => { const e = document.getElementById('toast'); return [e.textContent, e.classList.contains('error')]; });
const title = (h) => h.page.waitForSelector('dialog.modal .modal-title').then((e) => e.textContent());
const dialogGone = (h) => h.page.waitForFunction(() => !document.querySelector('dialog.modal'));

async function answer(h, password) {
  await h.page.fill('#cryptPassword', password);
  await h.page.press('#cryptPassword', 'Enter');
}

// A protected file is shown before its plain working copy is made.
const pending = (h) => h.page.evaluate(() => import('/orvel/doc/working.js').then((m) => m.bytesPending()));
const workingCopy = (h) => h.page.evaluate(() => import('/orvel/doc/working.js').then((m) => m.bytesReady()));
// The document's bytes as the page holds them: the page count pdf-lib reads
// and whether they are still encrypted.
const heldBytes = (h) => h.page.evaluate(async () => {
  const { PDFDocument } = await import('/vendor/pdf-lib/pdf-lib.esm.min.js');
  const b = window.__orvelTest.state.bytes;
  const doc = await PDFDocument.load(b, { ignoreEncryption: true, updateMetadata: false });
  return { pages: doc.getPageCount(), encrypted: doc.isEncrypted };
});

// Holds back the making of plain copies until release(h): each copy then
// starts, and window.__copiesDone counts those finished.
const holdCopies = (h) => h.page.evaluate(async () => {
  const { openableBytes } = await import('/orvel/crypt/opening.js');
  const gate = new Promise((ok) => { window.__releaseCopies = ok; });
  window.__copiesDone = 0;
  window.__orvelTest.provide('openableBytes', async (bytes, n, opts = {}) => {
    const r = await openableBytes(bytes, n, { ...opts, ask: window.__orvelCrypt.askPassword });
    if (r.later) {
      const made = r.later;
      r.later = () => gate.then(made).finally(() => { window.__copiesDone++; });
    }
    return r;
  });
});
const release = (h) => h.page.evaluate(() => window.__releaseCopies());

const PROMPT_LINE = 'That password is not correct.';
const wrongShown = (h) => h.page.evaluate(() => !!document.querySelector('dialog.modal .crypt-wrong'));

test('a wrong password is asked again and Cancel ends the open, both keeping the shown document', async () => {
  const h = await openPage({ browser, testHooks: true, noTabs: true });
  try {
    assert.equal(await open(h, rec('three.pdf', THREE)), true);
    const before = await shown(h);

    const opening = open(h, rec(HOSTILE, userFile));
    assert.equal(await title(h), 'Password required');
    const lead = await h.page.evaluate(() => {
      const p = document.querySelector('dialog.modal .modal-text');
      return [p.querySelector('b').textContent, p.textContent, !!p.querySelector('img')];
    });
    assert.deepEqual(lead, [HOSTILE, HOSTILE + ' is protected. Enter its password to open it.', false]);
    assert.equal(await wrongShown(h), false);
    await answer(h, 'nope');
    await h.page.waitForSelector('dialog.modal .crypt-wrong');
    assert.equal(await h.page.textContent('dialog.modal .crypt-wrong'), PROMPT_LINE);
    assert.deepEqual(await shown(h), before, 'still the document that was open');
    await answer(h, 'u');
    assert.equal(await opening, true);
    assert.deepEqual(await shown(h), [HOSTILE, '3 pages  ·  🔒 protected']);
    assert.equal(await h.page.evaluate(() => window.__pwned), undefined);

    const cancelled = open(h, rec('other.pdf', userFile));
    await title(h);
    await h.page.click('dialog.modal button[data-id="cancel"]');
    assert.equal(await cancelled, false);
    assert.deepEqual(await shown(h), [HOSTILE, '3 pages  ·  🔒 protected']);
    assert.doesNotMatch((await toast(h))[0], /cancelled/);
    assert.deepEqual(h.errors, []);
  } finally {
    await h.close();
  }
});

test('an owner-only file opens restricted; refused actions ask for the owner password, which unlocks everything', async () => {
  const h = await openPage({ browser, testHooks: true, noTabs: true });
  try {
    assert.equal(await open(h, rec('locked.pdf', ownerOnly)), true, 'no prompt on opening');
    assert.equal((await toast(h))[0],
      'Opened with restrictions from the author: no printing, changing the document, adding comments or signatures, filling in forms, inserting, deleting or rotating pages');
    assert.deepEqual(await shown(h), ['locked.pdf', '3 pages  ·  🔒 restricted']);

    // Rotating is refused outright; its prompt is cancelled.
    await workingCopy(h);
    const bytes0 = await h.page.evaluate(() => window.__orvelTest.state.bytes.length);
    assert.equal(await h.page.evaluate(() => window.__orvelPages.rotate(90)), false);
    assert.equal(await title(h), 'Restricted by the author');
    assert.equal(await h.page.textContent('dialog.modal .modal-text'),
      "This PDF doesn't allow inserting, deleting or rotating pages. Enter the owner password to unlock it.");
    await h.page.click('dialog.modal button[data-id="cancel"]');
    await dialogGone(h);
    assert.equal(await h.page.evaluate(() => window.__orvelTest.state.bytes.length), bytes0);
    assert.equal(await h.page.evaluate(() => window.__orvelTest.state.history.length), 0);

    // A comment tool falls back to Select.
    assert.equal(await h.page.evaluate(() => { window.__orvelAnnot.setTool('pen'); return window.__orvelTest.state.tool; }), 'select');
    await h.page.click('dialog.modal button[data-id="cancel"]');
    await dialogGone(h);

    assert.equal(await h.page.evaluate(() => window.__orvelTest.hooks.allowed('print')), false);
    assert.equal(await title(h), 'Restricted by the author');
    await answer(h, 'wrong');
    await h.page.waitForSelector('dialog.modal .crypt-wrong');
    await answer(h, 'o');
    await dialogGone(h);
    assert.deepEqual(await toast(h), ['Unlocked — all actions are allowed', false]);
    assert.deepEqual(await shown(h), ['locked.pdf', '3 pages  ·  🔒 protected']);
    assert.equal(await h.page.evaluate(() => window.__orvelTest.hooks.allowed('print')), true);
    assert.equal(await h.page.evaluate(() => window.__orvelPages.rotate(90)), true);
    assert.deepEqual(h.errors, []);
  } finally {
    await h.close();
  }
});

const showEncryption = (file, pw) => spawnSync('qpdf', ['--show-encryption', '--password=' + pw, file], { encoding: 'utf8' }).stdout;

test('Protect checks its choices, sets AES-256 for the next save, and Remove protection takes it away', async () => {
  const h = await openPage({ browser, testHooks: true, noTabs: true });
  try {
    assert.equal(await open(h, rec('three.pdf', THREE)), true);
    // The Save dialog leads to Protect.
    const saving = h.page.evaluate(() => window.__orvelTest.saveDoc(true));
    await title(h);
    await h.page.click('dialog.modal button[data-id="protect"]');
    assert.equal(await title(h), 'Protect');
    assert.equal(await h.page.evaluate(() => !!document.querySelector('dialog.modal button[data-id="remove"]')), false);
    const hint = () => h.page.textContent('dialog.modal .protect-hint');
    assert.match(await hint(), /^No open password: anyone can open the file\./);
    await h.page.fill('#protectOpen', 'open1');
    assert.equal(await hint(), '');
    await h.page.fill('#protectRepeat', 'open2');
    await h.page.uncheck('dialog.modal input[name="print"]');
    await h.page.click('dialog.modal button[data-id="protect"]');
    await h.page.waitForFunction(() => document.getElementById('toast').textContent.startsWith('The two'));
    assert.deepEqual(await toast(h), ["The two open passwords don't match.", true]);
    // The dialog comes back with what was typed.
    await title(h);
    assert.equal(await h.page.inputValue('#protectOpen'), 'open1');
    assert.equal(await h.page.isChecked('dialog.modal input[name="print"]'), false);
    await h.page.fill('#protectRepeat', 'open1');
    await h.page.click('dialog.modal button[data-id="protect"]');
    await h.page.waitForFunction(() => document.getElementById('toast').textContent.startsWith('Set a permissions'));
    await title(h);
    await h.page.fill('#protectOwner', 'perm');
    await h.page.click('dialog.modal button[data-id="protect"]');

    // The Save dialog opens at once, noting the protection.
    assert.equal(await title(h), 'Save changes');
    assert.match(await h.page.textContent('dialog.modal'), /The saved file is password-protected \(AES-256 when set here\)\./);
    assert.deepEqual(await shown(h), ['three.pdf', '3 pages  ·  🔒 protected']);
    await h.page.click('dialog.modal button[data-id="new"]');
    await saving;
    assert.ok((await h.calls()).some((c) => c.name === 'save_file'));

    const written = await h.page.evaluate(async () => Array.from(await window.__orvelCrypt.protectOut(await window.__orvelTest.exportBytes())));
    const file = tmp.path('protected.pdf');
    writeFileSync(file, Buffer.from(written));
    const enc = showEncryption(file, 'open1');
    assert.match(enc, /^R = 6$/m);
    assert.match(enc, /^P = -2056$/m);
    assert.match(enc, /^print low resolution: not allowed$/m);
    assert.match(enc, /^file encryption method: AESv3$/m);
    assert.equal(spawnSync('qpdf', ['--check', '--password=open1', file]).status, 0);

    const removing = h.page.evaluate(() => window.__orvelCrypt.openProtect());
    assert.equal(await title(h), 'Protect');
    assert.match(await h.page.textContent('dialog.modal .modal-text'), /^This PDF is protected now\./);
    await h.page.click('dialog.modal button[data-id="remove"]');
    assert.equal(await removing, true);
    assert.deepEqual(await toast(h), ['Protection removed — save to write an unprotected copy', false]);
    assert.deepEqual(await shown(h), ['three.pdf', '3 pages']);
    const plain = await h.page.evaluate(async () => Array.from(await window.__orvelCrypt.protectOut(await window.__orvelTest.exportBytes())));
    writeFileSync(file, Buffer.from(plain));
    assert.equal(spawnSync('qpdf', ['--requires-password', file]).status, 2);
    assert.deepEqual(h.errors, []);
  } finally {
    await h.close();
  }
});

test('saving at once after opening waits for the plain copy and writes the file protected as it was', async () => {
  const h = await openPage({ browser, testHooks: true, noTabs: true });
  try {
    await holdCopies(h);
    const opening = open(h, rec('user.pdf', userFile));
    await title(h);
    await answer(h, 'u');
    assert.equal(await opening, true);
    assert.equal(await pending(h), true, 'shown before its plain copy exists');
    const saving = h.page.evaluate(async () => {
      let bytes = null;
      window.orvel.save = async (n, b) => { bytes = b; return { path: '/docs/' + n }; };
      const ok = await window.__orvelTest.saveDoc(false);
      return { ok, bytes: bytes && Array.from(bytes) };
    });
    // A page operation waits as well.
    const rotating = h.page.evaluate(() => window.__orvelPages.rotate(90));
    await h.page.waitForTimeout(300);
    assert.equal(await h.page.evaluate(() => window.__orvelTest.state.history.length), 0, 'nothing done on the file as read');
    await release(h);
    const written = await saving;
    assert.equal(await rotating, true);
    assert.equal(written.ok, true);
    const file = tmp.path('saved-at-once.pdf');
    writeFileSync(file, Buffer.from(written.bytes));
    assert.match(showEncryption(file, 'u'), /^R = 6$/m);
    assert.equal(spawnSync('qpdf', ['--check', '--password=u', file]).status, 0);
    assert.equal(spawnSync('pdfinfo', ['-upw', 'u', file], { encoding: 'utf8' }).stdout.match(/^Pages:\s+(\d+)/m)[1], '3');
    assert.deepEqual(await heldBytes(h), { pages: 3, encrypted: false });
    assert.deepEqual(h.errors, []);
  } finally {
    await h.close();
  }
});

test('a file opened while the plain copy of another is made is never replaced by it, and a cancelled prompt keeps that copy coming', async () => {
  const h = await openPage({ browser, testHooks: true, noTabs: true });
  try {
    // A wrong password and Cancel for another file leave the protected
    // one, which still gets its plain copy.
    await holdCopies(h);
    const first = open(h, rec('user.pdf', userFile));
    await title(h);
    await answer(h, 'u');
    assert.equal(await first, true);
    const cancelled = open(h, rec('other.pdf', commented));
    await title(h);
    await answer(h, 'wrong');
    await h.page.waitForSelector('dialog.modal .crypt-wrong');
    await h.page.click('dialog.modal button[data-id="cancel"]');
    assert.equal(await cancelled, false);
    assert.equal(await pending(h), true);
    await release(h);
    await workingCopy(h);
    assert.deepEqual(await shown(h), ['user.pdf', '3 pages  ·  🔒 protected']);
    assert.deepEqual(await heldBytes(h), { pages: 3, encrypted: false });

    // A plain file opened straight after a protected one stays, with its
    // own bytes, once the protected file's copy is done.
    await holdCopies(h);
    const again = open(h, rec('user.pdf', userFile));
    await title(h);
    await answer(h, 'u');
    assert.equal(await again, true);
    assert.equal(await pending(h), true);
    assert.equal(await open(h, rec('three.pdf', THREE)), true);
    await release(h);
    await h.page.waitForFunction(() => window.__copiesDone === 1);
    await h.page.waitForTimeout(300);
    assert.deepEqual(await shown(h), ['three.pdf', '3 pages']);
    assert.equal(await h.page.evaluate(() => window.__orvelTest.state.crypt), null);
    assert.equal(await h.page.evaluate(() => window.__orvelTest.state.bytes.length), readFileSync(THREE).length);
    assert.deepEqual(h.errors, []);
  } finally {
    await h.close();
  }
});

test('comments of a protected file become records once its plain copy is made, and a copy that cannot be made takes the document away', async () => {
  const h = await openPage({ browser, testHooks: true, noTabs: true });
  try {
    const opening = open(h, rec('commented.pdf', commented));
    await title(h);
    await answer(h, 'c');
    assert.equal(await opening, true);
    await workingCopy(h);
    const records = await h.page.evaluate(() => [...window.__orvelTest.state.annos.values()].flat().length);
    assert.ok(records > 0, 'comments taken as records');
    assert.deepEqual(await heldBytes(h), { pages: 1, encrypted: false });

    // The decryption behind the first paint fails.
    await h.page.evaluate(async () => {
      const { openableBytes } = await import('/orvel/crypt/opening.js');
      window.__orvelTest.provide('openableBytes', async (bytes, n, opts = {}) => {
        const r = await openableBytes(bytes, n, { ...opts, ask: async () => 'u' });
        if (r.later) r.later = async () => { throw new Error('damaged object stream'); };
        return r;
      });
    });
    assert.equal(await open(h, rec('broken.pdf', userFile)), true);
    const saved = h.page.evaluate(() => window.__orvelTest.saveDoc(false));
    await assert.rejects(workingCopy(h), /broken\.pdf couldn't be decrypted: damaged object stream/);
    assert.equal(await saved, false);
    assert.equal(await h.page.evaluate(() => window.__orvelTest.state.sample), true);
    assert.equal(await h.page.evaluate(() => window.__orvelTest.state.crypt), null);
    assert.ok(!(await h.calls()).some((c) => c.name === 'save_file'), 'nothing written');
  } finally {
    await h.close();
  }
});
