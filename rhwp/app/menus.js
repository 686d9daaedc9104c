// The frame's menu bar and icon toolbar, built from one table. Items carry
// their command in data-cmd; labels come in Korean and English. Which
// commands can run, and which are toggled on, is asked of the command
// table each time a menu opens.

// [cmd, Korean, English, shortcut] | '-' (separator) | {sub, ko, en, items}
export const MENUS = [
  ['file', '파일', 'File', [
    ['file:new-doc', '새 문서', 'New', ''],
    ['file:open', '불러오기', 'Open', 'Ctrl+O'],
    ['file:save', '저장하기', 'Save', 'Ctrl+S'],
    '-',
    ['file:page-setup', '편집 용지', 'Page setup', 'F7'],
    ['file:print', '인쇄', 'Print', 'Ctrl+P'],
    ['file:export-html', 'HTML로 내보내기', 'Export as HTML', ''],
    '-',
    ['file:about', '정보', 'About', ''],
  ]],
  ['edit', '편집', 'Edit', [
    ['edit:undo', '되돌리기', 'Undo', 'Ctrl+Z'],
    ['edit:redo', '다시 실행', 'Redo', 'Ctrl+Y'],
    '-',
    ['edit:cut', '오려 두기', 'Cut', 'Ctrl+X'],
    ['edit:copy', '복사하기', 'Copy', 'Ctrl+C'],
    ['edit:paste', '붙이기', 'Paste', 'Ctrl+V'],
    ['edit:delete', '지우기', 'Delete', 'Del'],
    '-',
    ['edit:select-all', '모두 선택', 'Select all', 'Ctrl+A'],
    '-',
    ['edit:find', '찾기', 'Find', 'Ctrl+F'],
    ['edit:find-replace', '찾아 바꾸기', 'Replace', 'Ctrl+H'],
    ['edit:goto', '찾아가기', 'Go to', 'Alt+G'],
  ]],
  ['view', '보기', 'View', [
    ['view:zoom-in', '확대', 'Zoom in', ''],
    ['view:zoom-out', '축소', 'Zoom out', ''],
    ['view:zoom-100', '100%', '100%', ''],
    ['view:zoom-fit-width', '폭 맞춤', 'Fit width', ''],
    ['view:zoom-fit-page', '쪽 맞춤', 'Fit page', ''],
    { sub: 'zoom', ko: '배율', en: 'Zoom', items: [
      ['view:zoom-50', '50%', '50%', ''], ['view:zoom-75', '75%', '75%', ''], ['view:zoom-100', '100%', '100%', ''],
      ['view:zoom-125', '125%', '125%', ''], ['view:zoom-150', '150%', '150%', ''], ['view:zoom-200', '200%', '200%', ''],
      ['view:zoom-300', '300%', '300%', ''], ['view:zoom-500', '500%', '500%', ''],
    ] },
    '-',
    ['view:para-mark', '문단 부호', 'Paragraph marks', ''],
    ['view:ctrl-mark', '조판 부호', 'Control marks', ''],
  ]],
  ['insert', '입력', 'Insert', [
    ['insert:image', '그림', 'Picture', ''],
    ['table:create', '표', 'Table', 'Ctrl+N,T'],
    ['insert:footnote', '각주', 'Footnote', ''],
    ['insert:comment', '메모', 'Memo', ''],
    ['insert:symbols', '문자표', 'Symbols', 'Ctrl+F10'],
    ['insert:hyperlink', '하이퍼링크', 'Hyperlink', ''],
  ]],
  ['format', '서식', 'Format', [
    ['format:bold', '진하게', 'Bold', 'Ctrl+B'],
    ['format:italic', '기울임', 'Italic', 'Ctrl+I'],
    ['format:underline', '밑줄', 'Underline', 'Ctrl+U'],
    ['format:strikethrough', '취소선', 'Strikethrough', ''],
    '-',
    ['format:font-size-increase', '글자 크게', 'Larger text', 'Alt+Shift+E'],
    ['format:font-size-decrease', '글자 작게', 'Smaller text', 'Alt+Shift+R'],
    '-',
    ['format:align-justify', '양쪽 정렬', 'Justify', 'Ctrl+Shift+M'],
    ['format:align-left', '왼쪽 정렬', 'Align left', 'Ctrl+Shift+L'],
    ['format:align-center', '가운데 정렬', 'Center', 'Ctrl+Shift+C'],
    ['format:align-right', '오른쪽 정렬', 'Align right', 'Ctrl+Shift+R'],
    ['format:align-distribute', '배분 정렬', 'Distribute', 'Ctrl+Shift+T'],
    '-',
    ['format:char-shape', '글자 모양', 'Character', 'Alt+L'],
    ['format:para-shape', '문단 모양', 'Paragraph', 'Alt+T'],
  ]],
  ['page', '쪽', 'Page', [
    ['page:setup', '편집 용지', 'Page setup', 'F7'],
    ['page:break', '쪽 나누기', 'Page break', 'Ctrl+Enter'],
    ['page:header-create', '머리말', 'Header', ''],
    ['page:footer-create', '꼬리말', 'Footer', ''],
  ]],
  ['table', '표', 'Table', [
    ['table:create', '표 만들기', 'Insert table', ''],
    '-',
    ['table:insert-row-above', '위쪽에 줄 추가', 'Insert row above', ''],
    ['table:insert-row-below', '아래쪽에 줄 추가', 'Insert row below', ''],
    ['table:insert-col-left', '왼쪽에 칸 추가', 'Insert column left', ''],
    ['table:insert-col-right', '오른쪽에 칸 추가', 'Insert column right', ''],
    '-',
    ['table:delete-row', '줄 지우기', 'Delete row', ''],
    ['table:delete-col', '칸 지우기', 'Delete column', ''],
    '-',
    ['table:cell-merge', '셀 합치기', 'Merge cells', 'M'],
    ['table:cell-split', '셀 나누기', 'Split cells', 'S'],
  ]],
  ['tool', '도구', 'Tools', [
    ['tool:options', '환경 설정', 'Options', ''],
  ]],
];

// Toolbar: [cmd, sprite index, Korean, English, extra class]
export const TOOLBAR = [
  ['edit:undo', 0, '되돌리기', 'Undo'],
  ['edit:redo', 1, '다시 실행', 'Redo'],
  '-',
  ['edit:cut', 2, '오려 두기', 'Cut', 'icon-cut'],
  ['edit:copy', 3, '복사하기', 'Copy', 'icon-copy'],
  ['edit:paste', 4, '붙이기', 'Paste', 'icon-paste'],
  '-',
  ['format:bold', 5, '진하게', 'Bold'],
  ['format:italic', 6, '기울임', 'Italic'],
  ['format:underline', 7, '밑줄', 'Underline'],
  ['format:strikethrough', 8, '취소선', 'Strikethrough'],
  '-',
  ['format:align-justify', 9, '양쪽 정렬', 'Justify'],
  ['format:align-left', 10, '왼쪽 정렬', 'Align left'],
  ['format:align-center', 11, '가운데 정렬', 'Center'],
  ['format:align-right', 12, '오른쪽 정렬', 'Align right'],
  '-',
  ['format:font-size-decrease', 13, '글자 작게', 'Smaller text'],
  ['format:font-size-increase', 14, '글자 크게', 'Larger text'],
  '-',
  ['table:insert-row-below', 15, '아래쪽에 줄 추가', 'Insert row below'],
  ['table:insert-col-right', 16, '오른쪽에 칸 추가', 'Insert column right'],
  ['table:delete-row', 17, '줄 지우기', 'Delete row'],
  ['table:delete-col', 18, '칸 지우기', 'Delete column'],
];

function el(tag, cls, text) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text != null) e.textContent = text;
  return e;
}

function item(def, lang) {
  const [cmd, ko, en, key] = def;
  const it = el('div', 'md-item');
  it.dataset.cmd = cmd;
  it.appendChild(el('span', 'md-label', lang === 'ko' ? ko : en));
  if (key) it.appendChild(el('span', 'md-shortcut', key));
  return it;
}

function fill(dropdown, items, lang) {
  for (const def of items) {
    if (def === '-') dropdown.appendChild(el('div', 'md-sep'));
    else if (def.sub) {
      const sub = el('div', 'md-sub');
      sub.appendChild(el('span', 'md-label', lang === 'ko' ? def.ko : def.en));
      const panel = el('div', 'md-sub-panel');
      fill(panel, def.items, lang);
      sub.appendChild(panel);
      dropdown.appendChild(sub);
    } else dropdown.appendChild(item(def, lang));
  }
}

/** Builds #menu-bar's menus (replacing what it held). */
export function buildMenuBar(bar, lang) {
  bar.textContent = '';
  for (const [key, ko, en, items] of MENUS) {
    const m = el('div', 'menu-item');
    m.dataset.menu = key;
    m.appendChild(el('div', 'menu-title', lang === 'ko' ? ko : en));
    const dd = el('div', 'menu-dropdown');
    fill(dd, items, lang);
    m.appendChild(dd);
    bar.appendChild(m);
  }
}

/** Builds #icon-toolbar's buttons. */
export function buildToolbar(bar, lang) {
  bar.textContent = '';
  for (const def of TOOLBAR) {
    if (def === '-') { bar.appendChild(el('span', 'tb-sep')); continue; }
    const [cmd, idx, ko, en, extra] = def;
    const b = el('button', 'tb-btn');
    b.type = 'button';
    b.dataset.cmd = cmd;
    b.title = lang === 'ko' ? ko : en;
    const s = el('span', 'tb-sprite' + (extra ? ' ' + extra : ''));
    s.style.backgroundPosition = `${-idx * 16}px 0`;
    b.appendChild(s);
    bar.appendChild(b);
  }
}

/** Brings the enabled/active state of the items under `root` up to date. */
export function refreshStates(root, commands) {
  for (const it of root.querySelectorAll('[data-cmd]')) {
    const c = commands.get(it.dataset.cmd);
    const enabled = !!c && c.enabled();
    it.classList.toggle('disabled', !enabled);
    if (it.tagName === 'BUTTON') it.disabled = !enabled;
    it.classList.toggle('active', !!c && !!c.active && c.active());
  }
}
