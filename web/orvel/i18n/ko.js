// UI_KO: English interface text (white space collapsed) → Korean. The
// chrome and common words are in ko-common.js; below, the texts of the
// page's own tool bars, dialogs and messages, by area.
import { KO_CHROME, KO_COMMON } from './ko-common.js';

// Title bar, tool row, rail, float bar, drop target.
const KO_FRAME = {
  'Save as': '다른 이름으로 저장',
  'Undo': '실행 취소',
  'Actual size': '실제 크기',
  'Dark / light theme': '어두운/밝은 테마',
  'No bookmarks': '책갈피 없음',
  'No comments yet. Use Highlight, Note, shapes or Text from the toolbar.':
    '아직 주석이 없습니다. 도구 모음의 형광펜, 메모, 도형, 글상자를 써 보세요.',
  'Drop a PDF, pictures, an HWP/HWPX or a Word/Excel/PowerPoint file to open': 'PDF, 그림, HWP/HWPX, Word·Excel·PowerPoint 파일을 여기에 놓으면 열립니다',
  'Page number': '쪽 번호',
};

// Annotation tool bar, stamp, signature and note dialogs, overlay tips.
const KO_ANNOT = {
  'Annotate': '주석 달기',
  'Stamp…': '도장…',
  'Pen width': '펜 굵기',
  'Colour': '색',
  'Type custom text or pick a preset.': '글자를 직접 입력하거나 미리 정해진 것을 고르세요.',
  'Import a signature image (PNG / JPG)': '서명 그림 가져오기 (PNG / JPG)',
  'Remove white background (for scanned / photographed signatures)': '흰 배경 없애기 (스캔하거나 찍은 서명)',
  'Draw a signature below, or import an image of one.': '아래에 서명을 그리거나 서명 그림을 가져오세요.',
  'It drops onto the current page to drag & resize.': '현재 쪽에 놓이며, 끌어서 옮기고 크기를 바꿀 수 있습니다.',
  'Use drawing': '그린 서명 쓰기',
  'Draw a signature or import an image.': '서명을 그리거나 그림을 가져오세요.',
  "Couldn't load that image.": '그 그림을 불러오지 못했습니다.',
  'Type your text, then click elsewhere': '글자를 입력한 뒤 다른 곳을 누르세요',
  'Drag over text, or drag a box around a picture or table': '글자 위로 끌거나, 그림·표 둘레로 상자를 끄세요',
  'Open a page first.': '먼저 쪽을 여세요.',
  'Redaction mark — removed when you apply redactions': '가리기 표시 — 가리기를 적용하면 없어집니다',
  'Signature locked — it can no longer be moved, resized or deleted': '서명을 잠갔습니다 — 이제 옮기거나 크기를 바꾸거나 지울 수 없습니다',
  'Loading the Korean font…': '한글 글꼴을 불러오는 중…',
};

// The Pages menu, the page dialogs and their messages.
const KO_PAGES = {
  'Rotate right': '오른쪽으로 돌리기',
  'Rotate left': '왼쪽으로 돌리기',
  'Move up': '앞으로 옮기기',
  'Move down': '뒤로 옮기기',
  'Insert blank page': '빈 쪽 넣기',
  'Watermark…': '워터마크…',
  'Page numbers…': '쪽 번호…',
  'Header & footer / Bates…': '머리말·꼬리말 / Bates…',
  'Header & footer / Bates': '머리말·꼬리말 / Bates 번호',
  'Type page numbers and ranges, e.g.': '쪽 번호와 범위를 입력하세요. 예:',
  '. The selection drives Extract, Delete, Rotate.': '. 고른 쪽에 따로 저장, 지우기, 돌리기가 적용됩니다.',
  'No valid pages.': '올바른 쪽이 없습니다.',
  'All pages': '모든 쪽',
  'Tip: drag an area with the Select tool first to crop to it.': '팁: 먼저 선택 도구로 영역을 끌면 그 영역으로 자릅니다.',
  'Cropping hides the margins (the page’s CropBox); Remove crop shows the whole page again.': '자르면 여백이 가려집니다(쪽의 CropBox). 자르기 없애기를 누르면 쪽 전체가 다시 보입니다.',
  'Top (mm)': '위 (mm)',
  'Bottom (mm)': '아래 (mm)',
  'Left (mm)': '왼쪽 (mm)',
  'Right (mm)': '오른쪽 (mm)',
  'Crop pages': '쪽 자르기',
  'Remove crop': '자르기 없애기',
  'Save the pages as several PDFs, downloaded together as one .zip file.': '쪽을 여러 PDF로 나눠 .zip 파일 하나로 받습니다.',
  'Every': '',
  'pages': '쪽마다',
  'Ranges, one file each': '범위마다 파일 하나',
  'At each top-level bookmark — this PDF has none': '맨 위 책갈피마다 — 이 PDF에는 없음',
  'Split document': '문서 나누기',
  'Split & download': '나눠서 받기',
  'PNG (sharp text)': 'PNG (글자 선명)',
  'JPEG (smaller files)': 'JPEG (작은 파일)',
  '72 dpi (screen)': '72 dpi (화면)',
  '300 dpi (print)': '300 dpi (인쇄)',
  'One picture per page, as the page looks now. Several pages download as one .zip file.': '쪽마다 지금 보이는 모양 그대로 그림 한 장. 여러 쪽은 .zip 파일 하나로 받습니다.',
  'Export pages as pictures': '쪽을 그림으로 내보내기',
  'That gives one file with every page — nothing to split.': '모든 쪽이 파일 하나가 됩니다 — 나눌 것이 없습니다.',
  'Another page operation is still running.': '다른 쪽 작업이 아직 진행 중입니다.',
  "Can't delete every page.": '모든 쪽을 지울 수는 없습니다.',
  'Delete pages?': '쪽을 지울까요?',
  'Moved page': '쪽을 옮겼습니다',
  'Select exactly one page to move.': '옮길 쪽을 하나만 고르세요.',
  'Inserted a blank page': '빈 쪽을 넣었습니다',
  "Documents protected by Microsoft Purview can't be added to another PDF.": 'Microsoft Purview로 보호된 문서는 다른 PDF에 넣을 수 없습니다.',
  'Choose PDF or picture files.': 'PDF나 그림 파일을 고르세요.',
  'the picture could not be encoded': '그림을 만들지 못했습니다',
  'The oldest undo step was dropped to save memory.': '메모리를 아끼려고 가장 오래된 실행 취소 단계를 버렸습니다.',
};

// Decoration dialogs: watermark, page numbers, header & footer / Bates.
const KO_DECO = {
  'Change it or remove it.': '바꾸거나 없앨 수 있습니다.',
  'Draw diagonal text across pages. You can change or remove it later.': '쪽에 대각선 글자를 그립니다. 나중에 바꾸거나 없앨 수 있습니다.',
  'This document has page numbers. Change them or remove them. They are renumbered automatically when pages are deleted, moved or added.': '이 문서에 쪽 번호가 있습니다. 바꾸거나 없애세요. 쪽을 지우거나 옮기거나 넣으면 번호가 자동으로 다시 매겨집니다.',
  'Stamp a number on every page. You can change or remove them later.': '모든 쪽에 번호를 찍습니다. 나중에 바꾸거나 없앨 수 있습니다.',
  'Text at the top and bottom of every page. Use': '모든 쪽의 위아래 글자.',
  'Change or remove the header and footer. Use': '머리말·꼬리말을 바꾸거나 없앱니다.',
  'page,': '쪽 번호,',
  'pages,': '전체 쪽 수,',
  '. Korean works.': '를 쓸 수 있습니다. 한글도 됩니다.',
  'Page {n} of {N}': '“Page {n} of {N}” 넣기',
  'Date & file top': '날짜·파일 이름 (위)',
  '{n} starts at': '{n} 시작 번호',
  'Type text into at least one position.': '적어도 한 위치에 글자를 입력하세요.',
};

// Opening, saving and undo.
const KO_FILES = {
  'Open a PDF, pictures, an HWP/HWPX or a Word/Excel/PowerPoint file.': 'PDF, 그림, HWP/HWPX 또는 Word·Excel·PowerPoint 파일을 여세요.',
  'Unsaved changes': '저장하지 않은 변경 사항',
  'has unsaved changes. Opening another file here discards them.': '파일에 저장하지 않은 변경 사항이 있습니다. 여기서 다른 파일을 열면 변경 사항이 사라집니다.',
  'Discard changes': '변경 사항 버리기',
  "Couldn't read this PDF — it may be encrypted or damaged.": '이 PDF를 읽을 수 없습니다 — 암호가 걸렸거나 손상됐을 수 있습니다.',
  'This file is empty.': '빈 파일입니다.',
  'This PDF has no pages.': '쪽이 없는 PDF입니다.',
  'Parts of this PDF that unpack to too much data are left out.': '풀면 너무 커지는 부분은 빼고 보여 줍니다.',
  "This page couldn't be drawn": '이 쪽을 그리지 못했습니다',
  'Saving is unavailable.': '저장할 수 없습니다.',
  "Watermarks, page numbers and headers/footers become a permanent part of the pages and can't be edited after the file is reopened.": '워터마크, 쪽 번호, 머리말·꼬리말은 쪽의 일부가 되어 파일을 다시 열면 고칠 수 없습니다.',
  "Your organization's protection on this document doesn't allow saving changes.": '조직의 보호 설정 때문에 이 문서의 변경 내용을 저장할 수 없습니다.',
  'The saved file is password-protected (AES-256 when set here).': '저장한 파일은 암호로 보호됩니다 (여기서 설정하면 AES-256).',
  'This PDF is digitally signed — saving changes invalidates its signatures.': '이 PDF는 디지털 서명이 되어 있습니다 — 변경을 저장하면 서명이 무효가 됩니다.',
  'Edited text covers the original line; the original text stays in the file underneath (Find and copy can still see it) — redact it if it must be gone.':
    '고친 글자는 원래 줄을 덮을 뿐, 원래 글자는 파일 안에 그대로 남습니다(찾기와 복사로 보입니다) — 꼭 없애야 하면 가리기를 쓰세요.',
  'This PDF has unsaved changes. Save a copy under a new name to keep the original, or replace': '이 PDF에 저장하지 않은 변경이 있습니다. 원본을 남기려면 새 이름으로 사본을 저장하고, 아니면 덮어쓰세요:',
  'Save a copy of': '',
  'under a new name.': '의 사본을 새 이름으로 저장합니다.',
  'Flatten form fields (the filled-in values become plain page content)': '양식 칸 평면화 (입력한 값이 일반 쪽 내용이 됩니다)',
  'Flatten comments into the pages (they can’t be edited afterwards). Otherwise they are saved as standard PDF comments that Acrobat and Orvel can edit.': '주석을 쪽에 합치기 (나중에 고칠 수 없음). 아니면 Acrobat과 오르벨에서 고칠 수 있는 표준 PDF 주석으로 저장됩니다.',
  'Save changes': '변경 저장',
  'Replace original': '원본 덮어쓰기',
  'Save as new': '새 파일로 저장',
  "HWP documents can't be saved yet.": '한글 문서는 아직 저장할 수 없습니다.',
  'Enter a file name.': '파일 이름을 입력하세요.',
  'cancelled': '취소했습니다',
  'unknown error': '알 수 없는 오류',
  'no data': '데이터 없음',
};

// Password protection: the password prompts, the permission gate and the
// Protect dialog.
const KO_SECURITY = {
  'Password required': '암호 필요',
  'Owner password needed': '권한 암호 필요',
  'That password is not correct.': '암호가 맞지 않습니다.',
  'Restricted by the author': '작성자가 제한함',
  'Unlocked — all actions are allowed': '잠금 해제됨 — 모든 동작 허용',
  'is protected. Enter its password to open it.': '은(는) 보호되어 있습니다. 열려면 암호를 입력하세요.',
  'This PDF is protected now. Set new passwords below, or remove the protection.': '이 PDF는 지금 보호되어 있습니다. 아래에서 새 암호를 정하거나 보호를 없애세요.',
  'Encrypt the PDF with AES-256 when you save.': '저장할 때 PDF를 AES-256으로 암호화합니다.',
  'Passwords never leave this device and can’t be recovered — keep them safe.': '암호는 이 기기 밖으로 나가지 않으며 되찾을 수 없습니다 — 잘 보관하세요.',
  'Password to open (optional)': '여는 암호 (선택)',
  'Repeat it': '한 번 더',
  'Permissions password (needed to lift the restrictions)': '권한 암호 (제한을 풀 때 필요)',
  'Remove protection': '보호 없애기',
  'No open password: anyone can open the file.': '여는 암호가 없으면 누구나 파일을 열 수 있습니다.',
  'Only the unticked actions are restricted, and many viewers (Chrome, Preview) ignore those restrictions.': '체크를 푼 동작만 제한되며, 많은 뷰어(Chrome, 미리보기)는 이 제한을 무시합니다.',
  "The two open passwords don't match.": '여는 암호 두 개가 다릅니다.',
  'Set a password to open, or untick something to restrict.': '여는 암호를 정하거나, 제한할 동작의 체크를 푸세요.',
  'Set a permissions password — without it nobody could lift the restrictions.': '권한 암호를 정하세요 — 없으면 아무도 제한을 풀 수 없습니다.',
  'Use a different permissions password from the open password.': '권한 암호는 여는 암호와 다르게 정하세요.',
  'Protection set (AES-256) — save the file to apply it': '보호를 설정했습니다(AES-256) — 파일을 저장하면 적용됩니다',
  'Protection removed — save to write an unprotected copy': '보호를 없앴습니다 — 저장하면 보호 없는 사본이 됩니다',
  'Protect (password)…': '보호 (암호)…',
  'Copying text and pictures': '글자·그림 복사',
  'Comments and form filling': '주석·양식 채우기',
  'Changing the document': '문서 변경',
  'Inserting, deleting and rotating pages': '쪽 넣기·지우기·돌리기',
  "Your organization's protection on this document doesn't allow password protection — it already has your organization's protection.":
    '이 문서에는 이미 조직의 보호가 걸려 있어 암호로 보호할 수 없습니다.',
  "Crypto library didn't load — reload the page.": '암호 라이브러리를 불러오지 못했습니다 — 페이지를 새로 고치세요.',
};

// The menu row's own buttons.
const KO_MENU = {
  'Menu style: ribbon or classic menus': '메뉴 모양: 리본 또는 클래식 메뉴',
  'Show or hide the ribbon': '리본 보이기/숨기기',
};

// HWP documents: the host's questions, the Save dialog and conversions,
// PDFs made from the editor's pages.
const KO_HWP = {
  'The HWP editor needs Orvel served over HTTP or HTTPS (its message channel requires it).':
    '한글 편집기는 Orvel을 HTTP나 HTTPS로 열었을 때만 쓸 수 있습니다 (편집기의 메시지 채널에 필요합니다).',
  'has changes that are not saved. Close it anyway?': '문서에 저장하지 않은 변경 내용이 있습니다. 그래도 닫을까요?',
  'HWPX opens in Hangul (한글 2014 and later) and in Orvel. PDF keeps the look of every page for anyone to read and print.':
    'HWPX는 한글(한글 2014 이상)과 Orvel에서 열립니다. PDF는 모든 쪽의 모양을 그대로 담아 누구나 읽고 인쇄할 수 있습니다.',
  'Pages are saved as vectors with real text: sharp at any size, small, and searchable. To keep editing, save as HWPX too.':
    '쪽을 실제 글자가 든 벡터로 저장합니다. 어떤 크기에서도 선명하고 작으며 검색할 수 있습니다. 계속 편집하려면 HWPX로도 저장하세요.',
  "Older binary format — use it only when HWPX can't be opened.": '예전 바이너리 형식입니다 — HWPX를 열 수 없을 때만 쓰세요.',
  "Put this computer's fonts in the PDF (looks the same everywhere)": '이 컴퓨터의 글꼴을 PDF에 넣기 (어디서나 똑같이 보임)',
  'Some content would be lost': '일부 내용이 사라집니다',
  'Save anyway': '그래도 저장',
  'Footnotes and endnotes': '각주와 미주',
  'Drawing objects and text boxes': '그리기 개체와 글상자',
  'Equations': '수식',
  'Charts': '차트',
  'Fields, form fields and hyperlinks': '필드, 양식 개체와 하이퍼링크',
  'Automatic numbers': '자동 번호',
  'Hidden comments': '숨은 설명',
  'Page hiding and page number changes': '감추기와 새 쪽 번호',
  'Paragraph numbering and bullets': '문단 번호와 글머리표',
  'Tracked changes (deletions are applied)': '변경 추적 (지운 내용은 반영됨)',
  'Other objects': '기타 개체',
};

export const UI_KO = { ...KO_CHROME, ...KO_COMMON, ...KO_FRAME, ...KO_ANNOT, ...KO_PAGES, ...KO_DECO, ...KO_FILES, ...KO_SECURITY, ...KO_MENU, ...KO_HWP };
