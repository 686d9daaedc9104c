// Every kind of new document starts over: an HWP document opened after a
// PDF keeps nothing of the PDF's protection, signatures, selection, undo
// history or unsaved changes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { openPage } from './lib/harness.mjs';
import { corpus, tempDir, qpdf } from './lib/fixtures.mjs';

const THREE = corpus('pdf/pdfjs__doc_1_3_pages.pdf');
const HWPX = corpus('hwpx/hwpxlib__SimpleCompose.hwpx');

let h;
let tmp;
let restricted;
before(async () => {
  tmp = tempDir();
  restricted = tmp.path('restricted.pdf');
  qpdf('--encrypt', '', 'o', '256', '--print=none', '--modify=none', '--', THREE, restricted);
  h = await openPage({ testHooks: true, noTabs: true });
});
after(async () => { await h?.close(); tmp?.remove(); });

const rec = (name, file) => ({ name, data: [...readFileSync(file)], dir: '/docs' });

// What the shown document carries that the next one must not.
const carried = () => h.page.evaluate(() => {
  const t = window.__orvelTest;
  const s = t.state;
  return {
    history: s.history.length, dirty: t.isDirty(), selected: [...s.selected], current: s.current, anchor: s.anchor,
    annos: s.annos.size, form: s.form.size, selAnno: s.selAnno, region: s.region,
    crypt: !!s.crypt, perms: s.perms, mip: s.mip, sigs: s.sigs,
  };
});
const NOTHING = {
  history: 0, dirty: false, selected: [], current: 0, anchor: 0, annos: 0, form: 0, selAnno: null, region: null,
  crypt: false, perms: null, mip: null, sigs: null,
};

test('an HWP document opened after a protected, signed PDF with picked pages starts with none of them', async () => {
  const rows = [
    // [how the PDF came to be protected, opening it]
    ['password with restrictions', () => h.page.evaluate((f) => window.__orvelTest.openFiles(window.__orvelTest.desktopFiles([f])), rec('restricted.pdf', restricted))],
    // As the opener of rights-managed files hands its record over.
    ['rights management', () => h.page.evaluate(() => window.__orvelTest.loadUrl('/three.pdf', 'labelled.pdf', { fresh: true, mip: { label: 'Confidential', restricted: false } }))],
  ];
  h.serve('/three.pdf', THREE);
  for (const [what, openPdf] of rows) {
    assert.equal(await openPdf(), true, what);
    await h.page.evaluate(() => {
      const t = window.__orvelTest;
      // Pages 2–3 picked, page 3 current; the signatures the check found;
      // a comment not saved.
      t.nav.onThumbClick(1);
      t.nav.onThumbClick(2, { shiftKey: true });
      t.state.sigs = [{ field: 'Signature1' }];
      t.pushHistory('note');
      t.state.annos.set(0, [{ type: 'note', x: 1, y: 1 }]);
    });
    const before = await carried();
    assert.equal(before.current, 2, what);
    assert.ok(before.crypt || before.mip, what + ': the PDF is protected');

    const opening = h.page.evaluate((f) => window.__orvelTest.openFiles(window.__orvelTest.desktopFiles([f])), rec('report.hwpx', HWPX));
    // The PDF's unsaved comment is given up.
    await h.page.waitForSelector('dialog.modal button.danger');
    await h.page.click('dialog.modal button.danger');
    assert.equal(await opening, true, what);
    await h.page.waitForFunction(() => document.body.classList.contains('hwpmode') && window.__orvelHwp.state.hwp, null, { timeout: 60000 });
    assert.deepEqual(await carried(), NOTHING, what);
    assert.equal(await h.page.evaluate(() => window.__orvelTest.state.dir), '/docs', what);

    assert.equal(await h.page.evaluate(() => window.__orvelHwp.closeHwp()), true, what);
    await h.page.waitForFunction(() => !window.__orvelHwp.state.hwp && window.__orvelTest.state.sample, null, { timeout: 10000 });
  }
  assert.deepEqual(h.errors, []);
});
