// The ribbon's tabs: key, names in both languages, the menu the tab's
// chevron opens, and groups of item ids (a rule between groups). "@colours"
// and "@zoom" are the colours-and-pen-width and zoom-list widgets.
export const RIB_TABS = [
  { key: 'File', en: 'File', ko: '파일', menu: 'File', groups: [
    ['open', 'newTab', 'newWin', 'merge'], ['slides'], ['save', 'saveAs', 'print', 'printOpts'],
    ['export', 'pageImages', 'text'], ['protect', 'pdfa', 'compress'], ['info', 'compare', 'ocr']] },
  { key: 'Home', en: 'Home', ko: '홈', menu: 'Edit', groups: [
    ['undo'], ['tSelect', 'copy', 'paste'], ['zIn', 'zOut', 'fitPage', 'fitWidth'], ['rotateL', 'rotate'],
    ['tText', 'tHighlight', 'sign', 'stamp'], ['find', 'goPage']] },
  { key: 'Comment', en: 'Comment', ko: '주석', menu: 'Comment', groups: [
    ['tSelect'], ['tHighlight', 'tUnderline', 'tStrike'], ['tText', 'tNote'], ['tPen', 'tMarker'],
    ['tRect', 'tEllipse', 'tLine', 'tArrow'], ['@colours'], ['stamp', 'tRedact'], ['commentsPanel', 'author']] },
  { key: 'View', en: 'View', ko: '보기', menu: 'View', groups: [
    ['vCont', 'vSingle', 'vSpread', 'vSpreadC'], ['fitPage', 'fitWidth', 'actual', 'zIn', 'zOut', '@zoom'],
    ['navPane', 'bookmarks', 'commentsPanel', 'goPage'], ['syncScroll', 'fullscreen', 'theme']] },
  { key: 'Page', en: 'Pages', ko: '페이지', menu: 'Page', groups: [
    ['rotateL', 'rotate'], ['blank', 'insert', 'merge'], ['extract', 'split', 'delete'], ['up', 'down', 'selAll', 'range'],
    ['crop', 'numbers', 'watermark', 'headerFooter'], ['editText', 'ocr']] },
  { key: 'Sign', en: 'Protect & Sign', ko: '보호·서명', menu: 'Sign', groups: [
    ['sign', 'stamp'], ['certify', 'sigPanel'], ['formHi', 'formReset'], ['protect', 'tRedact', 'redact']] },
  { key: 'AI', en: 'AI Assistant', ko: 'AI 도우미', menu: 'AI', ai: true, groups: [
    ['aiChat'], ['aiSummary', 'aiTranslate', 'aiTranslateEn'], ['aiSettings']] },
  { key: 'Help', en: 'Help', ko: '도움말', menu: 'Help', groups: [
    ['guide', 'keys'], ['update', 'about'], ['home']] },
];

export const DEFAULT_TAB = 'Home';

// The tab to show: the stored one when it is available, else Home, else
// the first.
export function pickTab(stored, keys) {
  if (keys.includes(stored)) return stored;
  if (keys.includes(DEFAULT_TAB)) return DEFAULT_TAB;
  return keys[0] || null;
}

// The groups of a tab as the ribbon draws them: ids whose item is not in
// the model are dropped, then empty groups. `inModel(id)` tells.
export function tabGroups(tab, inModel) {
  return tab.groups
    .map((g) => g.filter((id) => id.startsWith('@') || inModel(id)))
    .filter((g) => g.length);
}
