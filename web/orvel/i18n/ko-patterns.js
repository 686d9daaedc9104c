// UI_KO_RE: messages built from pieces (counts, names, error texts), tried
// in order after the exact table. Each entry is [anchored pattern, Korean]:
// a replacement string, or a function (match, tr) → Korean or undefined,
// where tr looks up a piece in the same tables. Names and error texts keep
// their own wording; only counts and the interface's own words change.

const PAGE = '(?:page|pages|page\\(s\\))';

// A count "n page(s)" or "n files", else the piece as it is (a file name).
function count(rest) {
  let m = new RegExp('^(\\d+) ' + PAGE + '$').exec(rest);
  if (m) return m[1] + '쪽';
  m = /^(\d+) files?$/.exec(rest);
  if (m) return '파일 ' + m[1] + '개';
  return rest;
}

// The error text after "failed: ": known sentences of several words are
// translated; anything else (a name, a message from elsewhere) stays.
function detail(text, tr) {
  if (!/\s/.test(text)) return text;
  const k = tr(text);
  return k === undefined ? text : k;
}

const FAILED = {
  'Compare': '비교', 'Export': '내보내기', 'Extract': '따로 저장', 'OCR': 'OCR', 'PDF/A': 'PDF/A',
  'Redaction': '가리기', 'Split': '나누기', 'Text extraction': '글자 추출', 'Signing': '서명', 'Operation': '작업',
  'Undo': '실행 취소', 'Protect': '보호', 'Unlock': '잠금 해제', 'Watermark': '워터마크', 'Page numbers': '쪽 번호', 'Header & footer': '머리말·꼬리말',
};

const DONE = {
  'Rotated': '돌렸습니다', 'Deleted': '지웠습니다', 'Moved page': '쪽을 옮겼습니다', 'Inserted': '넣었습니다',
  'Appended': '이어 붙였습니다', 'Cropped': '잘랐습니다', 'Crop removed from': '자르기를 없앴습니다',
  'Recognised': '인식했습니다', 'Extract': '따로 저장',
};

// What the HWP reader worked round (hwp/notes.js).
const HWP_NOTES = {
  'pictures missing from the file are left out': '파일에 없는 그림은 빠짐',
  'some pictures are shown as empty frames': '일부 그림은 빈 틀로 보임',
  'some drawing objects are shown as empty frames': '일부 그리기 개체는 빈 틀로 보임',
  'charts are shown as empty frames': '차트는 빈 틀로 보임',
  'embedded objects of other programs are shown as empty frames': '다른 프로그램의 개체는 빈 틀로 보임',
  'tables nested too deeply are not shown': '너무 깊게 중첩된 표는 보이지 않음',
  'damaged parts are read as far as possible': '손상된 부분은 읽을 수 있는 만큼만',
};

const DECO = { 'Page numbers': '쪽 번호', 'Watermark': '워터마크', 'Header & footer': '머리말·꼬리말' };
const DECO_LOWER = { 'page numbers': '쪽 번호', 'watermark': '워터마크', 'header & footer': '머리말·꼬리말' };
const DECO_DONE = { removed: '를 없앴습니다', updated: '를 바꿨습니다', added: '를 넣었습니다' };

const alt = (obj) => Object.keys(obj).map((k) => k.replace(/[.*+?^${}()|[\]\\/]/g, '\\$&')).join('|');

// The details line: "n pages · m selected · 🔒 protected".
function docLinePiece(p) {
  let m = /^(\d+) selected$/.exec(p);
  if (m) return m[1] + '쪽 선택';
  if (p === '🔒 protected') return '🔒 암호 보호';
  if (p === '🔒 restricted') return '🔒 제한됨';
  m = /^🔒 (.+) \(restricted\)$/.exec(p);
  if (m) return '🔒 ' + m[1] + ' (제한됨)';
  return p;
}

export const UI_KO_RE = [
  // A message with the note that undo history was shortened.
  [/^(.+) — the oldest undo step was dropped to save memory\.$/, (m, tr) => {
    const head = tr(m[1]);
    return (head === undefined ? m[1] : head) + ' — 메모리를 아끼려고 가장 오래된 실행 취소 단계를 버렸습니다.';
  }],
  [new RegExp('^(\\d+) ' + PAGE + '$'), '$1쪽'],
  [/^Comments·(\d+)$/, '주석·$1'],
  [/^(\d+) pages? · (.+)$/, (m) => m[1] + '쪽 · ' + m[2].split(' · ').map(docLinePiece).join(' · ')],
  [/^Page (\d+)$/, '$1쪽'],
  [/^(\d+) page\(s\) selected$/, '$1쪽 선택됨'],
  [/^(HWPX?) · (\d+) pages?$/, '$1 · $2쪽'],
  [/^HWP and HWPX documents can't be opened yet: (.*)$/, 'HWP·HWPX 문서는 아직 열 수 없습니다: $1'],
  [/^Word, Excel and PowerPoint files can't be opened yet: (.*)$/, 'Word·Excel·PowerPoint 파일은 아직 열 수 없습니다: $1'],
  [/^Hangul 2\.x\/3\.x documents can't be opened yet: (.*)$/, '한글 2.x/3.x 문서는 아직 열 수 없습니다: $1'],
  [/^Documents protected by Microsoft Purview can't be opened yet: (.*)$/, 'Microsoft Purview로 보호된 문서는 아직 열 수 없습니다: $1'],
  [/^Couldn't open: (.*)$/, (m, tr) => '열지 못했습니다: ' + detail(m[1], tr)],
  [/^Couldn't open (.+?): (.*)$/, (m, tr) => m[1] + '을(를) 열지 못했습니다: ' + detail(m[2], tr)],
  [/^Couldn't open (.+)$/, '$1을(를) 열지 못했습니다'],
  [new RegExp('^(' + alt(FAILED) + ') failed: (.*)$'), (m, tr) => FAILED[m[1]] + '에 실패했습니다: ' + detail(m[2], tr)],
  [/^Save failed: (.*)$/, (m, tr) => '저장하지 못했습니다: ' + detail(m[1], tr)],
  [/^Couldn't make the PDF: (.*)$/, (m, tr) => 'PDF를 만들지 못했습니다: ' + detail(m[1], tr)],
  [/^Couldn't reduce: (.*)$/, (m, tr) => '줄이지 못했습니다: ' + detail(m[1], tr)],
  [/^Couldn't share: (.*)$/, (m, tr) => '공유하지 못했습니다: ' + detail(m[1], tr)],
  [/^Couldn't reopen the HWP editor: (.*)$/, (m, tr) => '한글 편집기를 다시 열지 못했습니다: ' + detail(m[1], tr)],
  [/^Couldn't read the picture (.+)$/, '그림을 읽지 못했습니다: $1'],
  [/^Couldn't (read|decode|draw) the (HEIC|SVG) picture$/, (m) => m[2] + ' 그림을 ' + { read: '읽지', decode: '풀지', draw: '그리지' }[m[1]] + ' 못했습니다'],
  [/^Saved (.+) \(PDF\/A-2b(?:, (\d+) page\(s\) as pictures)?\)$/, (m) => m[1] + ' 저장 (PDF/A-2b' + (m[2] ? ', ' + m[2] + '쪽은 그림으로' : '') + ')'],
  [/^Saved (.+)$/, '$1 저장했습니다'],
  [/^Opened as (.+) — not saved yet$/, '$1(으)로 열었습니다 — 아직 저장 안 됨'],
  [/^Opening (.+) — HWP files open one at a time\.$/, '$1을(를) 엽니다 — 한글 파일은 한 번에 하나씩 열립니다.'],
  [/^Opening (.+) — Office files open one at a time\.$/, '$1을(를) 엽니다 — Office 파일은 한 번에 하나씩 열립니다.'],
  [/^Opening (.+)…$/, '$1 여는 중…'],
  [new RegExp('^Opened (.+) · ((?:' + alt(HWP_NOTES) + ')(?:, (?:' + alt(HWP_NOTES) + '))*)$'),
    (m) => m[1] + '을(를) 열었습니다 · ' + m[2].split(', ').map((n) => HWP_NOTES[n]).join(', ')],
  // The list names what the author did not allow, in the words of the permission table.
  [/^Opened with restrictions from the author: no (.+)$/, '작성자가 제한한 문서입니다: $1 불가'],
  [/^Opened (.+) — adding the pages of (.+) to it isn't supported yet\.$/, '$1을(를) 열었습니다 — $2의 쪽을 덧붙이는 기능은 아직 없습니다.'],
  [/^Applying redactions to (\d+) pages?…$/, '$1쪽에 가리기를 적용하는 중…'],
  [/^Redacted (\d+) pages? \((\d+) unused objects removed\)\. Save to make it permanent\.$/, '$1쪽을 가렸습니다(쓰지 않는 개체 $2개 없앰). 저장하면 확정됩니다.'],
  [/^Marked (\d+) match(?:es)? — check them, then Apply$/, '$1곳을 표시했습니다 — 확인한 뒤 적용하세요'],
  [/^Exporting page (\d+) of (\d+)(.*)…$/, '$2쪽 중 $1쪽 내보내는 중$3…'],
  [/^Making the PDF — page (\d+) of (\d+)…$/, 'PDF 만드는 중 — $2쪽 중 $1쪽…'],
  [/^Preparing to print — page (\d+) of (\d+)…$/, '인쇄 준비 중 — $2쪽 중 $1쪽…'],
  [/^Preview — (\d+) pages? to print$/, '미리 보기 — $1쪽 인쇄'],
  [/^All pages \((\d+)\)$/, '모든 쪽 ($1)'],
  [/^Current page \((\d+)\)$/, '현재 쪽 ($1)'],
  [/^Selected pages \((\d+)\)$/, '선택한 쪽 ($1)'],
  [/^Same pages as now \((\d+)\)$/, '지금과 같은 쪽 ($1)'],
  [/^At each top-level bookmark \((\d+)\)$/, '맨 위 책갈피마다 ($1)'],
  [/^Page \(1–(\d+)\)$/, '쪽 (1–$1)'],
  [/^Enter a page number from 1 to (\d+)\.$/, '1부터 $1 사이의 쪽 번호를 넣으세요.'],
  [/^Couldn't prepare the pages for printing: (.*)$/, (m, tr) => '인쇄할 쪽을 준비하지 못했습니다: ' + detail(m[1], tr)],
  [/^Couldn't show the preview: (.*)$/, (m, tr) => '미리 보기를 보여 주지 못했습니다: ' + detail(m[1], tr)],
  [/^Recognising page (\d+) of (\d+)(.*)$/, '$2쪽 중 $1쪽 인식 중$3'],
  [/^Rendering (\d+) pages?…$/, '$1쪽 그리는 중…'],
  [/^Preparing (\d+) pages? for printing…$/, '인쇄할 $1쪽 준비 중…'],
  [/^Splitting into (\d+) files…$/, '파일 $1개로 나누는 중…'],
  [/^No text differences with (.+)$/, '$1과(와) 글자 차이가 없습니다'],
  [/^Comparing with (.+?)(?:…)?$/, '$1과(와) 비교 중…'],
  [/^Nothing to reduce — the file is already compact \((.+)\)\.$/, '줄일 것이 없습니다 — 이미 작은 파일입니다 ($1).'],
  [/^Reduced (.+) → (.+) \((\d+)% smaller(.*)$/, '$1 → $2로 줄였습니다 ($3% 작아짐$4'],
  [/^Picture pasted on page (\d+) — drag to place$/, '그림을 $1쪽에 붙였습니다 — 끌어서 놓으세요'],
  [/^Text pasted on page (\d+) — drag to place, double-click to edit$/, '글자를 $1쪽에 붙였습니다 — 끌어서 놓고, 두 번 눌러 고치세요'],
  [/^(Signature|Stamp) placed on page (\d+) — drag to position$/, (m) => (m[1] === 'Signature' ? '서명' : '도장') + '을 ' + m[2] + '쪽에 놓았습니다 — 끌어서 위치를 맞추세요'],
  [/^Press (.*)V to paste — this browser only allows pasting from the keyboard\.$/, '$1V를 눌러 붙이세요 — 이 브라우저는 키보드로만 붙일 수 있습니다.'],
  [/^Blocked a link of an unsupported type: (.*)$/, '지원하지 않는 종류의 링크를 막았습니다: $1'],
  [/^Author: (.*)$/, '작성자: $1'],
  [/^by (.+)$/, '작성자: $1'],
  [/^Signed PDF saved · PAdES B-T, timestamp (.*)$/, '서명한 PDF를 저장했습니다 · PAdES B-T, 시각 도장 $1'],
  [new RegExp('^(' + alt(DECO) + ') (removed|updated|added)$'), (m) => DECO[m[1]] + DECO_DONE[m[2]]],
  [new RegExp('^No (' + alt(DECO_LOWER) + ') to remove$'), (m) => '없앨 ' + DECO_LOWER[m[1]] + '가 없습니다'],
  [new RegExp('^only Latin characters are supported in (' + alt(DECO_LOWER) + ') for now$'), (m) => '지금은 ' + DECO_LOWER[m[1]] + '에 라틴 문자만 쓸 수 있습니다'],
  [new RegExp('^(' + alt(DONE) + ') (.+)$'), (m) => DONE[m[1]] + ': ' + count(m[2])],
  [/^Korean font download failed \(HTTP (\d+)\)$/, '한글 글꼴을 받지 못했습니다 (HTTP $1)'],
  [/^Timestamp server error \(HTTP (\d+)\)$/, '시각 서버 오류 (HTTP $1)'],
  [/^Timestamp refused by server \(status (.*)$/, '시각 서버가 거절했습니다 (상태 $1'],
  [/^Page (\d+) of (\d+)$/, '$2쪽 중 $1쪽'],
  [new RegExp('^Removes (\\d+) ' + PAGE + '\\.$'), '$1쪽을 지웁니다.'],
  [/^Margins come from the area you selected on page (\d+)\.$/, '여백은 $1쪽에서 고른 영역에서 왔습니다.'],
  [/^This document has a watermark on (\d+) of (\d+) page\(s\)\.$/, '이 문서의 $2쪽 중 $1쪽에 워터마크가 있습니다.'],
  [/^Redaction marks on (\d+) page\(s\) are not applied yet — use Comment ▸ Redact… ▸ Apply first, or the marked content stays in the file\.$/,
    '가리기 표시가 있는 쪽: $1쪽(아직 적용 안 됨) — 먼저 주석 ▸ 가리기… ▸ 적용을 하세요. 아니면 표시한 내용이 파일에 남습니다.'],
  [/^The saved file keeps your organization's protection \((.+)\)\.$/, '저장한 파일에도 조직의 보호($1)가 그대로 남습니다.'],
  [/^the margins leave nothing of page (\d+)$/, '여백을 빼면 $1쪽에 남는 것이 없습니다'],
  [/^Colour (#[0-9a-fA-F]{3,8})$/, '색 $1'],
  [/^Save (.+\.(?:hwpx?|pdf))$/i, '$1 저장'],
  [/^Saving as (HWPX?) converts the document\. These parts of it would not be kept:$/, '$1(으)로 저장하면 문서를 변환합니다. 다음 내용은 남지 않습니다:'],
  [/^(.+) \((\d+)\)$/, (m, tr) => { const k = tr(m[1]); return k === undefined ? undefined : k + ' (' + m[2] + ')'; }],
  [/^Couldn't make the PDF: (.*)$/, (m, tr) => 'PDF를 만들지 못했습니다: ' + detail(m[1], tr)],
  [/^Opened as (.+) — not saved yet$/, '$1(으)로 열었습니다 — 아직 저장하지 않음'],
];
