// Names, the details line and the document state told to the shell.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { baseName, docLine, docReport } from '../../web/orvel/core/names.js';

test('the base name drops a final .pdf in any case and never ends up empty', () => {
  for (const [name, want] of [['report.pdf', 'report'], ['Scan.PDF', 'Scan'], ['a.pdf.pdf', 'a.pdf'],
    ['notes.txt', 'notes.txt'], ['.pdf', 'document'], ['', 'document'], [null, 'document']]) {
    assert.equal(baseName(name), want, String(name));
  }
});

test('the details line counts pages, the selection and protection', () => {
  const base = { numPages: 1, selected: new Set() };
  const rows = [
    [base, '1 page'],
    [{ ...base, numPages: 12, selected: new Set([1, 2]) }, '12 pages  ·  2 selected'],
    [{ ...base, crypt: {}, perms: { restricted: true } }, '1 page  ·  🔒 restricted'],
    [{ ...base, crypt: {} }, '1 page  ·  🔒 protected'],
    [{ ...base, mip: { restricted: true } }, '1 page  ·  🔒 Microsoft Purview (restricted)'],
    [{ ...base, mip: { label: 'Confidential' } }, '1 page  ·  🔒 Confidential'],
  ];
  for (const [st, want] of rows) assert.equal(docLine(st), want);
});

test('the shell hears of a document, its unsaved changes and the window title', () => {
  const bytes = new Uint8Array(1);
  const rows = [
    // [state, isDirty(), want]
    [{ bytes: null, name: 'sample.pdf' }, false, { doc: false, dirty: false, title: '', windowTitle: 'Orvel', name: '' }],
    [{ bytes, sample: true, name: 'sample.pdf' }, false, { doc: false, dirty: false, title: '', windowTitle: 'Orvel', name: '' }],
    [{ bytes, name: 'Q3 report' }, false, { doc: true, dirty: false, title: 'Q3 report.pdf', windowTitle: 'Q3 report.pdf — Orvel', name: 'Q3 report.pdf' }],
    [{ bytes, name: 'a.PDF' }, true, { doc: true, dirty: true, title: 'a.PDF', windowTitle: '● a.PDF — Orvel', name: 'a.PDF' }],
    [{ bytes, name: 'x.pdf', mip: {} }, false, { doc: true, dirty: false, title: 'x.pdf', windowTitle: 'x.pdf — Orvel', name: '🔒 x.pdf' }],
    [{ bytes: null, hwp: { name: '보고서.hwp', dirty: true } }, false, { doc: true, dirty: true, title: '보고서.hwp', windowTitle: '● 보고서.hwp — Orvel', name: '보고서.hwp' }],
  ];
  for (const [st, dirty, want] of rows) assert.deepEqual(docReport(st, dirty), want, JSON.stringify(st.name || st.hwp));
});
