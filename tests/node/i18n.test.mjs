// The translation tables: exact texts, messages built from counts and
// names, texts of several sentences, the English direction, and the
// tables' own shape.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { trString, trValue } from '../../web/orvel/i18n/translate.js';
import { pickLang } from '../../web/orvel/i18n/lang.js';
import { UI_KO } from '../../web/orvel/i18n/ko.js';
import { KO_CHROME, KO_COMMON } from '../../web/orvel/i18n/ko-common.js';
import { UI_KO_RE } from '../../web/orvel/i18n/ko-patterns.js';

test('Korean of interface texts: exact entries, counts, and names kept as written', () => {
  const rows = [
    ['Open', '열기'],
    ['  Fit   width ', '폭 맞춤'],
    ['Save a copy of', ''],
    ['3 pages  ·  2 selected', '3쪽 · 2쪽 선택'],
    ['1 page  ·  🔒 Open (restricted)', '1쪽 · 🔒 Open (제한됨)'],
    ['Page 12', '12쪽'],
    ['Page 2 of 9', '9쪽 중 2쪽'],
    ['4 page(s) selected', '4쪽 선택됨'],
    ['HWPX · 7 pages', 'HWPX · 7쪽'],
    ['Selected pages (3)', '선택한 쪽 (3)'],
    ['Removes 1 page.', '1쪽을 지웁니다.'],
    ['Rotated 3 page(s)', '돌렸습니다: 3쪽'],
    ['Appended 2 files', '이어 붙였습니다: 파일 2개'],
    ['Appended Open', '이어 붙였습니다: Open'],
    ['Saved Open', 'Open 저장했습니다'],
    ['Saved report.pdf (PDF/A-2b, 2 page(s) as pictures)', 'report.pdf 저장 (PDF/A-2b, 2쪽은 그림으로)'],
    ["Couldn't open Open.pdf: Save", 'Open.pdf을(를) 열지 못했습니다: Save'],
    ['Opening Open.hwp — HWP files open one at a time.', 'Open.hwp을(를) 엽니다 — 한글 파일은 한 번에 하나씩 열립니다.'],
    ['Split failed: the margins leave nothing of page 3', '나누기에 실패했습니다: 여백을 빼면 3쪽에 남는 것이 없습니다'],
    ['Export failed: disk full', '내보내기에 실패했습니다: disk full'],
    ['Stamp placed on page 4 — drag to position', '도장을 4쪽에 놓았습니다 — 끌어서 위치를 맞추세요'],
    ['Watermark updated — the oldest undo step was dropped to save memory.',
      '워터마크를 바꿨습니다 — 메모리를 아끼려고 가장 오래된 실행 취소 단계를 버렸습니다.'],
    ['No header & footer to remove', '없앨 머리말·꼬리말가 없습니다'],
    ['Opened with restrictions from the author: no printing, inserting, deleting or rotating pages',
      '작성자가 제한한 문서입니다: printing, inserting, deleting or rotating pages 불가'],
    ['Protect failed: Set a password to open, or untick something to restrict.',
      '보호에 실패했습니다: 여는 암호를 정하거나, 제한할 동작의 체크를 푸세요.'],
    ['Save Open.HWPX', 'Open.HWPX 저장'],
    ['Opened 보고서.hwpx · pictures missing from the file are left out, damaged parts are read as far as possible',
      '보고서.hwpx을(를) 열었습니다 · 파일에 없는 그림은 빠짐, 손상된 부분은 읽을 수 있는 만큼만'],
    ['Opened 차트.hwp · some pictures are shown as empty frames, some drawing objects are shown as empty frames, charts are shown as empty frames, embedded objects of other programs are shown as empty frames',
      '차트.hwp을(를) 열었습니다 · 일부 그림은 빈 틀로 보임, 일부 그리기 개체는 빈 틀로 보임, 차트는 빈 틀로 보임, 다른 프로그램의 개체는 빈 틀로 보임'],
    ['by Open', '작성자: Open'],
  ];
  for (const [en, ko] of rows) assert.equal(trString(en, 'ko'), ko, en);
});

test('a text of several sentences is translated only when every sentence is known', () => {
  assert.equal(trString('Draw a signature below, or import an image of one. It drops onto the current page to drag & resize.', 'ko'),
    '아래에 서명을 그리거나 서명 그림을 가져오세요. 현재 쪽에 놓이며, 끌어서 옮기고 크기를 바꿀 수 있습니다.');
  assert.equal(trString('Margins come from the area you selected on page 2. Cropping hides the margins (the page’s CropBox); Remove crop shows the whole page again.', 'ko'),
    '여백은 2쪽에서 고른 영역에서 왔습니다. 자르면 여백이 가려집니다(쪽의 CropBox). 자르기 없애기를 누르면 쪽 전체가 다시 보입니다.');
  assert.equal(trString('This document has a watermark on 2 of 5 page(s). Change it or remove it.', 'ko'),
    '이 문서의 5쪽 중 2쪽에 워터마크가 있습니다. 바꾸거나 없앨 수 있습니다.');
  for (const mixed of ['Choose PDF or picture files. Then frobnicate them.', 'Open. Frobnicate!', 'Frobnicate: Open']) {
    assert.equal(trString(mixed, 'ko'), undefined, mixed);
  }
});

test('unknown texts, names and document words stay; the English direction knows only Korean interface labels', () => {
  for (const t of ['Quarterly report', 'Open.pdf', 'open', '42', '']) assert.equal(trString(t, 'ko'), undefined, t);
  assert.equal(trString('전화번호', 'en'), 'Phone number');
  assert.equal(trString('한국어 + English', 'en'), 'Korean + English');
  assert.equal(trString('Open', 'en'), undefined);
  assert.equal(trString('보고서', 'en'), undefined);
  // Shown values keep the white space around them; unknown values come back as they are.
  assert.equal(trValue('  Cancel\n', 'ko'), '  취소\n');
  assert.equal(trValue(' Quarterly report ', 'ko'), ' Quarterly report ');
  assert.equal(trValue('전화번호 ', 'en'), 'Phone number ');
});

test('the language at start: the stored choice, else Korean for a Korean browser', () => {
  const rows = [
    ['ko', 'en-US', 'ko'], ['en', 'ko-KR', 'en'], [null, 'ko-KR', 'ko'], [null, 'ko', 'ko'],
    [null, 'kok-IN', 'en'], ['fr', 'ko', 'ko'], [null, '', 'en'], [null, undefined, 'en'],
  ];
  for (const [stored, browser, want] of rows) assert.equal(pickLang(stored, browser), want, `${stored} ${browser}`);
});

// The page's JavaScript files (the translation layer's own left out).
function pageSources() {
  const files = [];
  const walk = (dir) => {
    for (const n of readdirSync(dir)) {
      const p = join(dir, n);
      if (statSync(p).isDirectory()) { if (n !== 'i18n') walk(p); } else if (n.endsWith('.js')) files.push(p);
    }
  };
  walk(fileURLToPath(new URL('../../web/orvel/', import.meta.url)));
  return files.map((f) => ({ file: f, text: readFileSync(f, 'utf8') }));
}

test('every message the page writes out whole has its Korean text', () => {
  // A quoted literal: its text with the escapes undone.
  const lit = String.raw`(?:'((?:\\.|[^'\\\n])*)'|"((?:\\.|[^"\\\n])*)")`;
  const unescape = (m) => (m[1] ?? m[2]).replace(/\\(.)/g, '$1');
  // Status messages given as one literal, and errors thrown with a sentence
  // for the user (a capital letter, a space, a final "." "!" or "…"): those
  // reach a toast through "… failed: " + message. Lower-case errors are
  // technical details, which stay as written.
  const toastRe = new RegExp(String.raw`\btoast\(\s*` + lit + String.raw`\s*[,)]`, 'g');
  const errorRe = new RegExp(String.raw`\bnew Error\(\s*` + lit + String.raw`\s*\)`, 'g');
  const sentence = (t) => /^[A-Z]/.test(t) && /\s/.test(t) && /[.!…]$/.test(t);
  const said = [];
  for (const { file, text } of pageSources()) {
    const where = file.replace(/.*\/web\/orvel\//, '');
    for (const m of text.matchAll(toastRe)) said.push([where, unescape(m)]);
    for (const m of text.matchAll(errorRe)) if (sentence(unescape(m))) said.push([where, unescape(m)]);
  }
  assert.ok(said.length > 10, 'the scan finds the page\'s messages (' + said.length + ')');
  assert.deepEqual(said.filter(([, t]) => trString(t, 'ko') === undefined).map(([w, t]) => w + ': ' + t), []);
  // Thrown, they arrive after the operation's name.
  assert.equal(trString("Signing failed: Crypto library didn't load — reload the page.", 'ko'),
    '서명에 실패했습니다: 암호 라이브러리를 불러오지 못했습니다 — 페이지를 새로 고치세요.');
});

test('every pattern is anchored, the fixed lists hold their texts, and the tables come from texts the page shows', () => {
  for (const [re] of UI_KO_RE) assert.ok(re.source.startsWith('^') && re.source.endsWith('$'), re.source);
  assert.equal(UI_KO['E-mail'] ?? '이메일', '이메일');
  assert.equal(UI_KO['Korean + English'], '한국어 + English');
  // Entries beyond the shared lists are for texts the page's own code or
  // markup (or the editor layer it shows) holds; a key found nowhere is a leftover or a typo.
  const web = fileURLToPath(new URL('../../web/', import.meta.url));
  const files = [join(web, 'index.html')];
  const walk = (dir) => {
    for (const n of readdirSync(dir)) {
      const p = join(dir, n);
      if (statSync(p).isDirectory()) { if (n !== 'i18n') walk(p); } else if (n.endsWith('.js')) files.push(p);
    }
  };
  walk(join(web, 'orvel'));
  // The HWP editor layer's texts the page shows (conversion losses, for one).
  walk(fileURLToPath(new URL('../../rhwp/engine/', import.meta.url)));
  const source = files.map((f) => readFileSync(f, 'utf8')).join('\n');
  const shared = new Set([...Object.keys(KO_CHROME), ...Object.keys(KO_COMMON)]);
  // Labels the code completes: "Top" + " (mm)", a lead sentence + " Use".
  const piece = (k) => k.replace(/ \(mm\)$/, '').replace(/ Use$/, '');
  const stray = Object.keys(UI_KO).filter((k) => !shared.has(k) && !source.includes(piece(k)));
  assert.deepEqual(stray, []);
});
