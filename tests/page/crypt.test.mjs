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
const HOSTILE = '<img src=x onerror="window.__pwned=1">.pdf';

let browser;
let tmp;
let userFile;
let ownerOnly;
before(async () => {
  browser = await launchBrowser();
  tmp = tempDir();
  userFile = tmp.path('user.pdf');
  qpdf('--encrypt', 'u', 'o', '256', '--', THREE, userFile);
  ownerOnly = tmp.path('owner-only.pdf');
  qpdf('--encrypt', '', 'o', '256', '--print=none', '--modify=none', '--', THREE, ownerOnly);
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
