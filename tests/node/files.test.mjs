// What a file is and what the page says about it: locks from the first
// bytes, notices, picture sizes and the names of saved files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { fileLock, isPdfFile, isImageFile, isSvgFile, isHeifFile, isHwpFile, isOfficeFile, isNewOffice, isMipName, isPngFile, sniffType }
  from '../../web/orvel/files/kinds.js';
import { lockNotice, restrictionsMessage } from '../../web/orvel/files/notices.js';
import { svgDrawSize } from '../../web/orvel/files/svgsize.js';
import { suggestName, pdfName, pictureDocName, pathName, pathDir } from '../../web/orvel/files/names.js';

const corpus = (rel) => readFileSync(new URL('../../../shared/corpus/' + rel, import.meta.url));
const bytes = (...parts) => Uint8Array.from(parts.flatMap((p) => (typeof p === 'string' ? [...p].map((c) => c.charCodeAt(0)) : p)));
const utf16 = (s) => [...s].flatMap((c) => [c.charCodeAt(0), 0]);
// A compound-file header followed by a directory name, as a stream name sits in one.
const cfbWith = (name) => bytes([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1], Array(8).fill(0), utf16(name));

test('locks and old formats are told from the first bytes, whatever the name', () => {
  const rows = [
    // [what, bytes, name, kind or null, version]
    ['company DRM', bytes('SCDSA002', [0, 0, 0]), 'report.pdf', 'drm'],
    ['Hangul 3.0 (corpus)', corpus('hwp3/hwpmcp__hwp3-sample.hwp'), 'a.hwp', 'oldHwp'],
    ['Hangul 2.1', bytes('HWP Document File V2.10 \x1a'), 'a.hwp', 'oldHwp'],
    ['Hangul 1.x', bytes('HWP Document File V1.20 \x1a'), 'a.hwp', 'tooOldHwp', '1.20'],
    ['current HWP (corpus)', corpus('hwp/hwplib__blank.hwp'), 'a.hwp', null],
    ['Word for Windows 2.0', bytes([0x9b, 0xa5, 0x21, 0]), 'memo.doc', 'earlyWord'],
    ['Word for Windows 1.x', bytes([0xdb, 0xa5, 0x2d, 0]), 'memo.doc', 'earlyWord'],
    ['Word 0xDC below 101', bytes([0xdc, 0xa5, 100, 0]), 'memo.doc', 'earlyWord'],
    ['0xDC from 101 on is not early Word', bytes([0xdc, 0xa5, 101, 0]), 'memo.doc', null],
    ['Word for DOS', bytes([0x31, 0xbe, 0x00, 0x00]), 'memo.txt', 'earlyWord'],
    ['Word for Mac', bytes([0xfe, 0x37, 0x00, 0x1c]), 'memo', 'earlyWord'],
    ['Word 6 (corpus)', corpus('doc/poi__Word6.doc'), 'w6.doc', null],
    ['password .docx (corpus)', corpus('office-encrypted/poi__protected_agile.docx'), 'p.docx', 'officePassword'],
    ['password .xlsx (corpus)', corpus('office-encrypted/msoffcrypto__example_password.xlsx'), 'p.xlsx', 'officePassword'],
    ['Purview .docx', cfbWith('\u0006DataSpaces DRMEncryptedDataSpace'), 'p.docx', 'aip'],
    ['Purview transform', cfbWith('DRMTransform'), 'p.pptx', 'aip'],
    ['legacy names are not looked into', corpus('office-encrypted/poi__protected_agile.docx'), 'p.doc', null],
    ['a plain PDF', corpus('pdf/qpdf__minimal.pdf'), 'm.pdf', null],
    ['empty', bytes(), 'e.pdf', null],
  ];
  for (const [what, b, name, kind, version] of rows) {
    const lock = fileLock(b, name);
    assert.equal(lock && lock.kind, kind, what);
    if (version) assert.equal(lock.version, version, what);
  }
});

test('an early Word file named otherwise is refused with the "despite its name" wording and a rename hint', () => {
  const lock = { kind: 'earlyWord' };
  const plain = lockNotice(lock, 'memo.doc');
  const odd = lockNotice(lock, 'memo.txt');
  assert.equal(plain.title, 'Old Word file (Word 2.0 or older)');
  assert.deepEqual(plain.lead, [{ bold: 'memo.doc' }, ' is an early-1990s Word document (Word for Windows 2.0 or older). Orvel opens Word 6.0 and later files.']);
  assert.equal(plain.hint, 'Open it in Word and save it as .docx, then open that.');
  assert.equal(odd.lead[1], ' is — despite its name — an early-1990s Word document (Word for Windows 2.0 or older). Orvel opens Word 6.0 and later files.');
  assert.equal(odd.hint, 'Open it in Word and save it as .docx, then open that (rename it to .doc so Word opens it).');
  const ko = lockNotice(lock, 'memo.txt', 'ko');
  assert.equal(ko.ok, '확인');
  assert.match(ko.lead[1], /^은\(는\) 이름은 다르지만 실제로는 1990년대 초 Word/);
  assert.equal(lockNotice({ kind: 'tooOldHwp', version: '1.20' }, 'a.hwp', 'ko').title, '옛 한글 파일 (한글 1.20)');
  assert.equal(lockNotice({ kind: 'aip' }, 'a.docx'), null);
});

test('file kinds by name and type; a PNG without a type is known by its signature', () => {
  const png = bytes([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], [0, 0, 0, 13]);
  assert.equal(isPngFile({ name: 'shot', type: '' }, png), true);
  assert.equal(isPngFile({ name: 'shot.png', type: '' }, bytes('\xff\xd8\xff')), false);
  assert.equal(sniffType(png), 'image/png');
  assert.equal(sniffType(bytes('\xff\xd8\xff\xe1')), 'image/jpeg');
  assert.equal(sniffType(bytes([0, 0, 0, 0x1c], 'ftypheic')), 'image/heic');
  const rows = [
    // [file, pdf, image, svg, heif, hwp, office, newOffice, mip]
    [{ name: 'A.PDF' }, 1, 0, 0, 0, 0, 0, 0, 0],
    [{ name: 'scan', type: 'application/pdf' }, 1, 0, 0, 0, 0, 0, 0, 0],
    [{ name: 'Photo.HEIC' }, 0, 1, 0, 1, 0, 0, 0, 0],
    [{ name: 'x', type: 'image/svg+xml' }, 0, 1, 1, 0, 0, 0, 0, 0],
    [{ name: 'a.hwpx' }, 0, 0, 0, 0, 1, 0, 0, 0],
    [{ name: 'a.potx' }, 0, 0, 0, 0, 0, 1, 1, 0],
    [{ name: 'a.pot' }, 0, 0, 0, 0, 0, 1, 0, 0],
    [{ name: 'a.docx.pfile' }, 0, 0, 0, 0, 0, 0, 0, 1],
    [{ name: 'notes.txt' }, 0, 0, 0, 0, 0, 0, 0, 0],
  ];
  for (const [f, ...want] of rows) {
    const got = [isPdfFile, isImageFile, isSvgFile, isHeifFile, isHwpFile, isOfficeFile, isNewOffice, isMipName].map((t) => (t(f) ? 1 : 0));
    assert.deepEqual(got, want, f.name);
  }
});

test('an SVG is drawn with its long side at 2400 px, its proportions from its size or viewBox', () => {
  const rows = [
    // [width, height, viewBox, drawW, drawH, viewBox added]
    [null, null, '0 0 100 50', 2400, 1200, null],
    ['200', '100px', null, 2400, 1200, '0 0 200 100'],
    ['300', null, '0 0 100 200', 1200, 2400, null],
    [null, '50', '10 10 40 20', 2400, 1200, null],
    ['50%', 'auto', '0 0 30 40', 1800, 2400, null],
    [null, null, null, 2400, 2400, '0 0 1024 1024'],
    ['100', '100', '0 0 0 10', 2400, 2400, '0 0 100 100'],
  ];
  for (const [width, height, viewBox, w, h, added] of rows) {
    const s = svgDrawSize({ width, height, viewBox });
    assert.deepEqual([s.drawW, s.drawH, s.viewBox], [w, h, added], JSON.stringify([width, height, viewBox]));
  }
});

test('names of saved files', () => {
  for (const [name, want] of [['report.pdf', 'report-edited.pdf'], ['report-edited.pdf', 'report-edited-2.pdf'],
    ['report-edited-3.pdf', 'report-edited-4.pdf'], ['Scan.PDF', 'Scan-edited.pdf'], ['', 'document-edited.pdf'],
    ['a-edited-x.pdf', 'a-edited-x-edited.pdf']]) {
    assert.equal(suggestName(name), want, name);
  }
  assert.deepEqual(['a', 'a.pdf', 'a.PDF', 'a.pdf.txt'].map(pdfName), ['a.pdf', 'a.pdf', 'a.PDF', 'a.pdf.txt.pdf']);
  assert.deepEqual(['IMG_1.HEIC', 'x.tar.png', 'noext', '.png'].map(pictureDocName), ['IMG_1.pdf', 'x.tar.pdf', 'noext.pdf', 'document.pdf']);
  assert.deepEqual([pathName('/home/u/Mine.pdf'), pathDir('/home/u/Mine.pdf'), pathName('C:\\Users\\u\\b.pdf'), pathDir('C:\\Users\\u\\b.pdf'), pathDir('/b.pdf')],
    ['Mine.pdf', '/home/u', 'b.pdf', 'C:\\Users\\u', '/']);
});

test('the author\'s restrictions are listed in a fixed order', () => {
  assert.equal(restrictionsMessage({ print: true, copy: false, modify: false, assemble: false }),
    'Opened with restrictions from the author: no changing the document, copying its text and pictures, inserting, deleting or rotating pages');
  assert.equal(restrictionsMessage({ print: true }), '');
  assert.equal(restrictionsMessage(null), '');
});
