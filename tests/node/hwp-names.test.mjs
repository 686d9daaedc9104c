// Names and texts of the HWP editor host: the document line, the Save
// dialog's names and the editor's address.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { hwpBase, hwpFormat, hwpMetaText, nameForFormat, finalSaveName, stemLength, studioUrl } from '../../web/orvel/hwp/names.js';

test('the document line shows the unsaved mark, the format and the page count', () => {
  for (const [hwp, name, sub] of [
    [{ name: 'REPORT.HWPX', pages: 1, dirty: false }, 'REPORT.HWPX', 'HWPX · 1 page'],
    [{ name: '보고서.hwp', pages: 2, dirty: true }, '● 보고서.hwp', 'HWP · 2 pages'],
    [{ name: 'a.hwpx', pages: 0, dirty: false, keepDirty: true }, '● a.hwpx', 'HWPX · 0 pages'],
    [{ name: '<b>x</b>.hwp', pages: 12 }, '<b>x</b>.hwp', 'HWP · 12 pages'],
  ]) assert.deepEqual(hwpMetaText(hwp), { name, sub }, hwp.name);
});

test('base names and formats come from the final extension only, in any case', () => {
  for (const [name, base, fmt] of [
    ['report.hwpx', 'report', 'hwpx'], ['REPORT.HWP', 'REPORT', 'hwp'], ['a.hwp.hwpx', 'a.hwp', 'hwpx'],
    ['.hwpx', 'document', 'hwpx'], ['notes.txt', 'notes.txt', 'hwp'],
  ]) {
    assert.equal(hwpBase(name), base, name);
    assert.equal(hwpFormat(name), fmt, name);
  }
});

test('the Save dialog swaps the extension with the format and appends a missing one', () => {
  for (const [text, fmt, want] of [
    ['report.hwpx', 'pdf', 'report.pdf'], ['report.PDF', 'hwp', 'report.hwp'], ['report', 'hwp', 'report.hwp'],
    ['  ', 'hwpx', 'base.hwpx'], ['.hwp', 'pdf', 'base.pdf'], ['v1.2 draft.hwp', 'hwpx', 'v1.2 draft.hwpx'],
  ]) assert.equal(nameForFormat(text, 'base', fmt), want, text);
  for (const [text, fmt, want] of [
    ['report', 'hwp', 'report.hwp'], [' report.HWP ', 'hwp', 'report.HWP'], ['report.hwp', 'hwpx', 'report.hwp.hwpx'],
    ['', 'pdf', null], ['   ', 'hwpx', null],
  ]) assert.equal(finalSaveName(text, fmt), want, JSON.stringify(text));
  assert.equal(stemLength('report.v2.hwpx'), 9);
  assert.equal(stemLength('report'), 6);
});

test('the editor address is absolute, on the page origin, with the language', () => {
  assert.equal(studioUrl('ko', 'http://orvel.localhost:8123/index.html?x=1'), 'http://orvel.localhost:8123/rhwp/?lang=ko');
  assert.equal(studioUrl('fr', 'http://127.0.0.1:9/'), 'http://127.0.0.1:9/rhwp/?lang=en');
});
