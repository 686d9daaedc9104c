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
  'Drop a PDF, pictures, an HWP/HWPX or a Word/Excel/PowerPoint file to open':
    'PDF, 그림, HWP/HWPX, Word/Excel/PowerPoint 파일을 끌어다 놓으면 열립니다',
  'Page number': '쪽 번호',
};

// Annotation tool bar, stamp, signature and note dialogs, overlay tips.
const KO_ANNOT = {
  'Annotate': '주석 달기',
  'Stamp…': '도장…',
  'Pen width': '펜 굵기',
  'Colour': '색',
  'Type custom text or pick a preset.': '글자를 직접 넣거나 준비된 도장을 고르세요.',
  'Import a signature image (PNG / JPG)': '서명 그림 가져오기 (PNG / JPG)',
  'Remove white background (for scanned / photographed signatures)': '흰 배경 없애기 (스캔하거나 사진 찍은 서명)',
  'Draw a signature below, or import an image of one. It drops onto the current page to drag & resize.':
    '아래에 서명을 그리거나 서명 그림을 가져오세요. 현재 쪽에 놓이며, 끌어서 옮기고 크기를 바꿀 수 있습니다.',
  'Use drawing': '그린 서명 사용',
  'Draw a signature or import an image.': '서명을 그리거나 그림을 가져오세요.',
  "Couldn't load that image.": '그림을 불러오지 못했습니다.',
  'Type your text, then click elsewhere': '글자를 입력한 뒤 다른 곳을 누르세요',
  'Drag over text, or drag a box around a picture or table': '글자 위를 끌거나, 그림이나 표 둘레에 상자를 끌어 그리세요',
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
  'Header & footer / Bates': '머리말·꼬리말 / Bates',
  'Type page numbers and ranges, e.g.': '쪽 번호나 범위를 입력하세요. 예:',
  '. The selection drives Extract, Delete, Rotate.': ' — 고른 쪽에 따로 저장, 지우기, 돌리기가 적용됩니다.',
  'No valid pages.': '올바른 쪽이 없습니다.',
  'All pages': '모든 쪽',
  'Tip: drag an area with the Select tool first to crop to it.': '도움말: 먼저 선택 도구로 영역을 끌어 고르면 그 영역에 맞춰 자릅니다.',
  'Cropping hides the margins (the page’s CropBox); Remove crop shows the whole page again.':
    '자르기는 여백을 가립니다(쪽의 CropBox). 자르기 없애기를 누르면 쪽 전체가 다시 보입니다.',
  'Top (mm)': '위 (mm)',
  'Bottom (mm)': '아래 (mm)',
  'Left (mm)': '왼쪽 (mm)',
  'Right (mm)': '오른쪽 (mm)',
  'Crop pages': '쪽 자르기',
  'Remove crop': '자르기 없애기',
  'Save the pages as several PDFs, downloaded together as one .zip file.': '쪽을 여러 PDF로 나누어 .zip 파일 하나로 저장합니다.',
  'Every': '매',
  'pages': '쪽마다',
  'Ranges, one file each': '범위마다 파일 하나씩',
  'At each top-level bookmark — this PDF has none': '맨 위 책갈피마다 — 이 PDF에는 책갈피가 없습니다',
  'Split document': '문서 나누기',
  'Split & download': '나누어 저장',
  'PNG (sharp text)': 'PNG (선명한 글자)',
  'JPEG (smaller files)': 'JPEG (작은 파일)',
  '72 dpi (screen)': '72 dpi (화면용)',
  '300 dpi (print)': '300 dpi (인쇄용)',
  'One picture per page, as the page looks now. Several pages download as one .zip file.':
    '쪽마다 지금 보이는 모습 그대로 그림 한 장을 만듭니다. 여러 쪽은 .zip 파일 하나로 저장됩니다.',
  'Export pages as pictures': '쪽을 그림으로 내보내기',
  'That gives one file with every page — nothing to split.': '모든 쪽이 파일 하나에 들어갑니다 — 나눌 것이 없습니다.',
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
  'Draw diagonal text across pages. You can change or remove it later.': '쪽 위에 비스듬히 글자를 넣습니다. 나중에 바꾸거나 없앨 수 있습니다.',
  'This document has page numbers. Change them or remove them. They are renumbered automatically when pages are deleted, moved or added.':
    '이 문서에는 쪽 번호가 있습니다. 바꾸거나 없앨 수 있습니다. 쪽을 지우거나 옮기거나 넣으면 번호가 저절로 다시 매겨집니다.',
  'Stamp a number on every page. You can change or remove them later.': '모든 쪽에 번호를 넣습니다. 나중에 바꾸거나 없앨 수 있습니다.',
  'Text at the top and bottom of every page. Use': '모든 쪽의 위와 아래에 넣는 글자입니다. 쓸 수 있는 값:',
  'Change or remove the header and footer. Use': '머리말과 꼬리말을 바꾸거나 없앱니다. 쓸 수 있는 값:',
  'page,': '쪽 번호,',
  'pages,': '전체 쪽 수,',
  '. Korean works.': ' — 한글도 쓸 수 있습니다.',
  'Date & file top': '날짜·파일 이름 (위)',
  '{n} starts at': '{n} 시작 번호',
  'Type text into at least one position.': '적어도 한 곳에 글자를 넣으세요.',
};

// Opening, saving and undo.
const KO_FILES = {
  'Open a PDF, pictures, an HWP/HWPX or a Word/Excel/PowerPoint file.': 'PDF, 그림, HWP/HWPX, Word/Excel/PowerPoint 파일을 여세요.',
  'Unsaved changes': '저장하지 않은 변경 사항',
  'has unsaved changes. Opening another file here discards them.': '파일에 저장하지 않은 변경 사항이 있습니다. 여기서 다른 파일을 열면 변경 사항이 사라집니다.',
  'Discard changes': '변경 사항 버리기',
  "Couldn't read this PDF — it may be encrypted or damaged.": '이 PDF를 읽지 못했습니다 — 암호가 걸렸거나 손상된 파일일 수 있습니다.',
  'Saving is unavailable.': '저장할 수 없습니다.',
  "Watermarks, page numbers and headers/footers become a permanent part of the pages and can't be edited after the file is reopened.":
    '워터마크, 쪽 번호, 머리말·꼬리말이 쪽에 굳어져, 파일을 다시 열면 고칠 수 없습니다.',
  "Your organization's protection on this document doesn't allow saving changes.": '조직의 보호 설정 때문에 이 문서의 변경 내용을 저장할 수 없습니다.',
  'The saved file is password-protected (AES-256 when set here).': '저장한 파일은 암호로 보호됩니다(여기서 설정하면 AES-256).',
  'This PDF is digitally signed — saving changes invalidates its signatures.': '디지털 서명된 PDF입니다 — 바꾼 내용을 저장하면 서명이 무효가 됩니다.',
  'Edited text covers the original line; the original text stays in the file underneath (Find and copy can still see it) — redact it if it must be gone.':
    '고친 글자는 원래 줄을 덮을 뿐, 원래 글자는 파일 안에 그대로 남습니다(찾기와 복사로 보입니다) — 꼭 없애야 하면 가리기를 쓰세요.',
  'This PDF has unsaved changes. Save a copy under a new name to keep the original, or replace':
    '이 PDF에 저장하지 않은 변경 사항이 있습니다. 원본을 남기려면 새 이름으로 사본을 저장하고, 아니면 원본을 바꿔 저장하세요:',
  'Save a copy of': '',
  'under a new name.': '파일의 사본을 새 이름으로 저장합니다.',
  'Flatten form fields (the filled-in values become plain page content)': '양식 필드 병합 (입력한 값이 일반 쪽 내용이 됩니다)',
  'Flatten comments into the pages (they can’t be edited afterwards). Otherwise they are saved as standard PDF comments that Acrobat and Orvel can edit.':
    '주석을 쪽에 병합 (나중에 고칠 수 없습니다). 병합하지 않으면 Acrobat과 Orvel에서 고칠 수 있는 표준 PDF 주석으로 저장됩니다.',
  'Save changes': '변경 내용 저장',
  'Replace original': '원본 바꾸기',
  'Save as new': '새 파일로 저장',
  "HWP documents can't be saved yet.": '한글 문서는 아직 저장할 수 없습니다.',
  'Enter a file name.': '파일 이름을 넣으세요.',
  'cancelled': '취소했습니다',
  'unknown error': '알 수 없는 오류',
  'no data': '데이터 없음',
  // What a document's author did not allow (the restrictions message).
  'printing': '인쇄',
  'changing the document': '문서 변경',
  'copying its text and pictures': '글자·그림 복사',
  'adding comments or signatures': '주석·서명 추가',
  'filling in forms': '양식 채우기',
  'inserting, deleting or rotating pages': '쪽 넣기·지우기·돌리기',
};

export const UI_KO = { ...KO_CHROME, ...KO_COMMON, ...KO_FRAME, ...KO_ANNOT, ...KO_PAGES, ...KO_DECO, ...KO_FILES };
