// Every command of the page, as one table: eight menus in bar order, each
// item with its fixed id, its English and Korean labels, and its options.
// The in-page menus, the ribbon, the window's native menu and the keyboard
// shortcuts are all drawn from this table. No DOM here: conditions take
// the facts record (facts.js) and answer from it alone.
//
// Item options:
//   accel    "CmdOrCtrl+S", "Shift+CmdOrCtrl+S", "F4" or a single capital
//            letter (a tool key: shown, never bound by the native menu)
//   on       (facts) → enabled; absent = always enabled
//   check    (facts) → checked; makes the item checkable
//   danger   shown in the danger colour
//   role     "paste": the native menu makes it the system's Paste item
//   always   never greyed in the native menu, runs even when `on` is false
//            (outside HWP mode): undo, copy and the tab commands serve text
//            fields too
//   desktop / web / store   only in the desktop shell / only without it /
//            only in the store edition
//   hwp      also while an HWP document is open; hwpOnly: only then
//   tool     the annotation tool the item chooses
//   rib      the ribbon's short label [English, Korean]

const doc = (f) => f.doc;
const anyDoc = (f) => f.doc || f.hwp;
const withFields = (f) => f.doc && f.fields;

function it(id, en, ko, o = {}) {
  return { id, en, ko, o };
}
const sep = '-';
const sub = (en, ko, items) => ({ sub: [en, ko], items });

function toolItem(id, en, ko, tool, accel, rib) {
  return it(id, en, ko, { accel, tool, check: (f) => f.tool === tool, rib });
}

export const MENUS = [
  {
    key: 'File', en: 'File', ko: '파일',
    items: [
      it('newTab', 'New tab', '새 탭', { accel: 'CmdOrCtrl+T', desktop: true, hwp: true, always: true, rib: ['New tab', '새 탭'] }),
      it('newWin', 'New window', '새 창', { accel: 'CmdOrCtrl+N', desktop: true, hwp: true, rib: ['New window', '새 창'] }),
      it('closeTab', 'Close tab', '탭 닫기', { accel: 'CmdOrCtrl+W', desktop: true, hwp: true, always: true }),
      it('tabToWin', 'Move tab to new window', '탭을 새 창으로 옮기기', { on: (f) => f.tabs > 1, desktop: true, hwp: true }),
      it('open', 'Open… (PDF, pictures, HWP/HWPX, Word/Excel/PowerPoint)', '열기… (PDF, 그림, HWP/HWPX, Word·Excel·PowerPoint)',
        { accel: 'CmdOrCtrl+O', hwp: true, rib: ['Open', '열기'] }),
      it('merge', 'Append PDFs / pictures…', 'PDF·그림 이어 붙이기…', { on: doc, rib: ['Append', '이어 붙이기'] }),
      it('slides', 'Slides from photos (beta)…', '사진으로 슬라이드 만들기 (베타)…', { hwp: true, rib: ['Slides from photos', '사진→슬라이드'] }),
      sep,
      it('save', 'Save', '저장', { accel: 'CmdOrCtrl+S', on: doc, hwp: true, rib: ['Save', '저장'] }),
      it('saveAs', 'Save As…', '다른 이름으로 저장…', { accel: 'Shift+CmdOrCtrl+S', on: doc, hwp: true, rib: ['Save as', '다른 이름'] }),
      it('hwpPdf', 'Save HWP document as PDF…', 'PDF로 저장…', { hwpOnly: true, rib: ['Save as PDF', 'PDF로 저장'] }),
      it('hwpPrint', 'Print…', '인쇄…', { accel: 'CmdOrCtrl+P', hwpOnly: true, rib: ['Print', '인쇄'] }),
      it('hwpWork', 'Convert to PDF and edit here', 'PDF로 바꿔서 여기서 편집', { hwpOnly: true, rib: ['Edit as PDF', 'PDF로 편집'] }),
      it('hwpClose', 'Close HWP document', '한글 문서 닫기', { hwpOnly: true, rib: ['Close', '닫기'] }),
      sep,
      it('print', 'Print…', '인쇄…', { accel: 'CmdOrCtrl+P', on: doc, rib: ['Print', '인쇄'] }),
      it('printOpts', 'Print with options (pages, quality, preview)…', '옵션을 골라 인쇄 (쪽·품질·미리 보기)…', { on: doc, rib: ['Print options', '인쇄 옵션'] }),
      it('protect', 'Protect (password)…', '암호로 보호…', { on: doc, rib: ['Password', '암호'] }),
      it('pdfa', 'Save as PDF/A (archive)…', 'PDF/A(보존용)로 저장…', { on: doc, rib: ['PDF/A', 'PDF/A'] }),
      it('compress', 'Reduce file size…', '파일 크기 줄이기…', { on: doc, rib: ['Reduce size', '크기 줄이기'] }),
      it('mipSetup', 'Company protection (Microsoft Purview / AIP)…', '회사 보호 문서 (Microsoft Purview / AIP)…', { desktop: true, hwp: true }),
      sep,
      it('export', 'Export to Word / Excel / PowerPoint…', 'Word / Excel / PowerPoint로 내보내기…', { on: doc, rib: ['To Office', 'Office로'] }),
      it('pageImages', 'Export pages as pictures…', '쪽을 그림으로 내보내기…', { on: doc, rib: ['As pictures', '그림으로'] }),
      it('text', 'Extract text (.txt)', '글자 추출(.txt)', { on: doc, rib: ['Text (.txt)', '글자 추출'] }),
      it('ocr', 'Recognize text (OCR)…', '글자 인식(OCR)…', { on: doc, rib: ['OCR', '글자 인식'] }),
      it('info', 'Document info…', '문서 정보…', { accel: 'CmdOrCtrl+D', on: doc, rib: ['Info', '문서 정보'] }),
      it('compare', 'Compare with another PDF…', '다른 PDF와 비교…', { on: doc, rib: ['Compare', '비교'] }),
      sep,
      it('home', 'Orvel home page', '오르벨 홈페이지', { on: (f) => f.served, web: true, hwp: true, rib: ['Website', '홈페이지'] }),
    ],
  },
  {
    key: 'Edit', en: 'Edit', ko: '편집',
    items: [
      it('undo', 'Undo', '되돌리기', { accel: 'CmdOrCtrl+Z', on: (f) => (f.slides ? f.slidesUndo : f.undo), always: true, rib: ['Undo', '되돌리기'] }),
      sep,
      it('find', 'Find…', '찾기…', { accel: 'CmdOrCtrl+F', on: doc, rib: ['Find', '찾기'] }),
      it('editText', 'Edit text (cover & retype)', '글자 고치기(덮고 다시 쓰기)', { on: doc, check: (f) => f.tool === 'edittext', rib: ['Edit text', '글자 고치기'] }),
      sep,
      it('copy', 'Copy selected area', '선택 영역 복사', { accel: 'CmdOrCtrl+C', on: (f) => f.region, always: true, rib: ['Copy', '복사'] }),
      it('copyText', 'Copy text of selected area', '선택 영역의 글자 복사', { on: (f) => f.region, rib: ['Copy text', '글자 복사'] }),
      it('paste', 'Paste', '붙이기', { accel: 'CmdOrCtrl+V', on: doc, role: 'paste', rib: ['Paste', '붙이기'] }),
      sep,
      it('selAll', 'Select all pages', '모든 쪽 선택', { on: doc, rib: ['All pages', '모든 쪽'] }),
      it('range', 'Select page range…', '쪽 범위 선택…', { on: doc, rib: ['Page range', '쪽 범위'] }),
    ],
  },
  {
    key: 'View', en: 'View', ko: '보기',
    items: [
      it('vCont', 'Continuous scroll', '이어서 보기', { check: (f) => f.view === 'cont', rib: ['Continuous', '연속'] }),
      it('vSingle', 'Single page', '한 쪽씩', { check: (f) => f.view === 'single', rib: ['Single', '한 쪽'] }),
      it('vSpread', 'Two pages', '두 쪽씩', { check: (f) => f.view === 'spread', rib: ['Two pages', '두 쪽'] }),
      it('vSpreadC', 'Two pages, cover alone', '두 쪽씩(표지는 따로)', { check: (f) => f.view === 'spreadc', rib: ['Cover alone', '표지 따로'] }),
      sep,
      it('fitPage', 'Fit page', '쪽 맞춤', { accel: 'CmdOrCtrl+0', check: (f) => f.fit === 'page', rib: ['Fit page', '쪽 맞춤'] }),
      it('fitWidth', 'Fit width', '폭 맞춤', { accel: 'CmdOrCtrl+2', check: (f) => f.fit === 'width', rib: ['Fit width', '너비 맞춤'] }),
      it('actual', 'Actual size (100%)', '실제 크기(100%)', { accel: 'CmdOrCtrl+1', check: (f) => f.fit === 'actual', rib: ['100%', '실제 크기'] }),
      it('zIn', 'Zoom in', '확대', { accel: 'CmdOrCtrl+=', rib: ['Zoom in', '확대'] }),
      it('zOut', 'Zoom out', '축소', { accel: 'CmdOrCtrl+-', rib: ['Zoom out', '축소'] }),
      sep,
      it('bookmarks', 'Bookmarks panel', '책갈피 창', { check: (f) => f.rail && f.railTab === 'outline', rib: ['Bookmarks', '책갈피'] }),
      it('navPane', 'Navigation pane', '탐색 창', { accel: 'F4', check: (f) => f.rail, rib: ['Side panel', '탐색 창'] }),
      it('goPage', 'Go to page…', '쪽으로 이동…', { accel: 'Shift+CmdOrCtrl+N', on: doc, rib: ['Go to page', '쪽 이동'] }),
      it('fullscreen', 'Full screen', '전체 화면', { accel: 'CmdOrCtrl+L', web: true, check: (f) => f.full, rib: ['Full screen', '전체 화면'] }),
      sep,
      it('syncScroll', 'Synchronized scrolling (other windows)', '동시 스크롤 (다른 창과 함께)', { desktop: true, hwp: true, check: (f) => f.sync, rib: ['Sync scroll', '동시 스크롤'] }),
      it('theme', 'Dark / light theme', '어두운 / 밝은 화면', { hwp: true, rib: ['Dark/light', '어둡게/밝게'] }),
    ],
  },
  {
    key: 'Page', en: 'Page', ko: '쪽',
    items: [
      it('rotate', 'Rotate clockwise', '시계 방향으로 돌리기', { accel: 'Shift+CmdOrCtrl+=', on: doc, rib: ['Rotate right', '오른쪽 회전'] }),
      it('rotateL', 'Rotate counterclockwise', '시계 반대 방향으로 돌리기', { accel: 'Shift+CmdOrCtrl+-', on: doc, rib: ['Rotate left', '왼쪽 회전'] }),
      it('up', 'Move page up', '쪽을 위로', { on: (f) => f.doc && f.sel <= 1 && f.current > 0, rib: ['Move up', '위로'] }),
      it('down', 'Move page down', '쪽을 아래로', { on: (f) => f.doc && f.sel <= 1 && f.current < f.pages - 1, rib: ['Move down', '아래로'] }),
      sep,
      it('blank', 'Insert blank page', '빈 쪽 넣기', { on: doc, rib: ['Blank page', '빈 쪽'] }),
      it('insert', 'Insert PDFs / pictures after this page…', '이 쪽 뒤에 PDF·그림 넣기…', { accel: 'Shift+CmdOrCtrl+I', on: doc, rib: ['Insert', '넣기'] }),
      sep,
      it('extract', 'Extract selected pages…', '선택한 쪽 따로 저장…', { accel: 'Shift+CmdOrCtrl+E', on: doc, rib: ['Extract', '꺼내기'] }),
      it('split', 'Split into several PDFs…', '여러 PDF로 나누기…', { on: doc, rib: ['Split', '나누기'] }),
      it('delete', 'Delete selected pages…', '선택한 쪽 지우기…', { accel: 'Shift+CmdOrCtrl+D', on: (f) => f.doc && f.pages > 1, danger: true, rib: ['Delete', '지우기'] }),
      sep,
      it('crop', 'Crop pages…', '쪽 자르기…', { accel: 'Shift+CmdOrCtrl+T', on: doc, rib: ['Crop', '자르기'] }),
      sep,
      it('numbers', 'Page numbers…', '쪽 번호…', { on: doc, rib: ['Page numbers', '쪽 번호'] }),
      it('watermark', 'Watermark…', '워터마크…', { on: doc, rib: ['Watermark', '워터마크'] }),
      it('headerFooter', 'Header & footer / Bates…', '머리말·꼬리말 / Bates 번호…', { on: doc, rib: ['Header/footer', '머리말·꼬리말'] }),
    ],
  },
  {
    key: 'Comment', en: 'Comment', ko: '주석',
    items: [
      toolItem('tSelect', 'Select', '선택', 'select', 'V', ['Select', '선택']),
      toolItem('tPen', 'Pen', '펜', 'pen', 'P', ['Pen', '펜']),
      toolItem('tText', 'Text', '글상자', 'text', 'T', ['Text', '글상자']),
      toolItem('tHighlight', 'Highlight', '형광펜', 'highlight', 'H', ['Highlight', '형광펜']),
      toolItem('tUnderline', 'Underline text', '글자 밑줄', 'underline', 'U', ['Underline', '밑줄']),
      toolItem('tStrike', 'Strike out text', '글자 취소선', 'strike', 'K', ['Strikeout', '취소선']),
      toolItem('tMarker', 'Marker', '마커', 'marker', 'M', ['Marker', '마커']),
      toolItem('tNote', 'Sticky note', '메모', 'note', 'N', ['Note', '메모']),
      sep,
      toolItem('tRect', 'Rectangle', '사각형', 'rect', 'R', ['Rectangle', '사각형']),
      toolItem('tEllipse', 'Ellipse', '타원', 'ellipse', 'O', ['Ellipse', '타원']),
      toolItem('tLine', 'Line', '선', 'line', 'L', ['Line', '선']),
      toolItem('tArrow', 'Arrow', '화살표', 'arrow', 'A', ['Arrow', '화살표']),
      sep,
      it('stamp', 'Stamp…', '도장…', { on: doc, rib: ['Stamp', '도장'] }),
      sep,
      toolItem('tRedact', 'Redact area (mark)', '가릴 영역 표시', 'redact', undefined, ['Redact area', '가리기']),
      it('redact', 'Redact… (find, mark, apply)', '가리기… (찾기, 표시, 적용)', { on: doc, rib: ['Redact…', '가리기 도구'] }),
      sep,
      it('commentsPanel', 'Comments panel', '주석 창', { check: (f) => f.rail && f.railTab === 'comments', rib: ['Comments', '주석 목록'] }),
      it('author', 'Comment author name…', '주석 작성자 이름…', { rib: ['Author', '작성자'] }),
    ],
  },
  {
    key: 'Sign', en: 'Sign', ko: '서명',
    items: [
      it('sign', 'Draw signature…', '서명 그리기…', { on: doc, rib: ['Sign', '서명'] }),
      it('certify', 'Digitally sign with certificate…', '인증서로 디지털 서명…', { on: doc, rib: ['Certify', '인증서 서명'] }),
      it('sigPanel', 'Signature panel (verify)…', '서명 창(확인)…', { on: doc, rib: ['Signatures', '서명 확인'] }),
      sep,
      it('formHi', 'Highlight form fields', '양식 칸 강조', { on: withFields, check: (f) => f.formHi, rib: ['Form fields', '양식 칸'] }),
      it('formReset', 'Clear form', '양식 지우기', { on: withFields, rib: ['Clear form', '양식 지우기'] }),
    ],
  },
  {
    key: 'AI', en: 'AI', ko: 'AI 도우미',
    items: [
      it('aiChat', 'AI Assistant panel', 'AI 도우미 창', { hwp: true, check: (f) => f.ai, rib: ['AI chat', 'AI 대화'] }),
      sep,
      it('aiSummary', 'Summarize this document', '이 문서 요약', { on: anyDoc, hwp: true, rib: ['Summarize', '요약'] }),
      it('aiTranslate', 'Translate this document into Korean', '이 문서를 한국어로 번역', { on: anyDoc, hwp: true, rib: ['To Korean', '한국어로'] }),
      it('aiTranslateEn', 'Translate this document into English', '이 문서를 영어로 번역', { on: anyDoc, hwp: true, rib: ['To English', '영어로'] }),
      sep,
      it('aiSettings', 'AI account (Claude API key)…', 'AI 계정 (Claude API 키)…', { hwp: true, rib: ['AI account', 'AI 계정'] }),
    ],
  },
  {
    key: 'Help', en: 'Help', ko: '도움말',
    items: [
      it('guide', 'Orvel guide (how to use)', '오르벨 사용 안내', { hwp: true, rib: ['Guide', '사용 안내'] }),
      it('keys', 'Keyboard shortcuts', '단축키', { hwp: true, rib: ['Shortcuts', '단축키'] }),
      it('update', 'Check for updates…', '업데이트 확인…', { desktop: true, hwp: true, rib: ['Updates', '업데이트'] }),
      it('locks', 'Padlocks in File Explorer…', '탐색기 자물쇠 표시…', { desktop: true, hwp: true, store: true }),
      sep,
      it('about', 'About Orvel (version, licenses)', '오르벨 정보(버전, 라이선스)', { hwp: true, rib: ['About', '정보'] }),
    ],
  },
];

// The end of the View menu in every mode: the menu style and the language.
export const STYLE_AND_LANGUAGE = [
  sub('Menu style', '메뉴 모양', [
    it('styleRibbon', 'Ribbon (big buttons)', '리본 (큰 단추)', { hwp: true, check: (f) => f.style !== 'classic' }),
    it('styleClassic', 'Classic menus', '클래식 메뉴', { hwp: true, check: (f) => f.style === 'classic' }),
  ]),
  sub('Language (언어)', '언어 (Language)', [
    it('langKo', '한국어', '한국어', { hwp: true, check: (f) => f.lang === 'ko' }),
    it('langEn', 'English', 'English', { hwp: true, check: (f) => f.lang === 'en' }),
  ]),
];

// While an HWP document is open, File is the page's own list in this order
// (editor commands join it once the editor is hosted).
export const HWP_FILE = ['newTab', 'newWin', 'open', sep, 'closeTab', 'tabToWin', sep, 'save', 'saveAs', 'hwpPdf', 'hwpWork',
  sep, 'hwpPrint', sep, 'hwpClose', sep, 'home'];
export const HWP_AI = ['aiChat', sep, 'aiSummary', 'aiTranslate', 'aiTranslateEn', sep, 'aiSettings'];
export const HWP_HELP = ['guide', 'keys', 'update', sep, 'about'];

// Every item of the table by id.
export const ITEMS = new Map();
for (const m of MENUS) for (const x of m.items) if (x !== sep) ITEMS.set(x.id, x);
for (const s of STYLE_AND_LANGUAGE) for (const x of s.items) ITEMS.set(x.id, x);
