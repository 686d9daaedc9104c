// What each menu item does, by id. An item whose command is not here (its
// tool is not part of the page yet) stays in the menus, greyed, and its
// keys do nothing. Other parts of the page add theirs with defineCommand.
import { getPref, setPref } from '../prefs.js';
import { $ } from '../ui/dom.js';
import { openDialog } from '../ui/dialog.js';
import { toggleTheme } from '../ui/theme.js';
import { showRailTab, updateUI } from '../ui/chrome.js';
import { setView } from '../stage/view.js';
import { setFit, zoomStep } from '../stage/zoom.js';
import { selectAllPages } from '../stage/nav.js';
import { openCommand } from '../app/open.js';
import { saveDoc } from '../app/save.js';
import { rotate, del, move, insertBlank, insertCommand, appendCommand } from '../pages/ops.js';
import { extract } from '../pages/output.js';
import { openRange, openCrop, openSplit, openPageImages } from '../pages/dialogs.js';
import { openWatermark, openNumbers, openHeaderFooter } from '../deco/dialogs.js';
import { setTool } from '../annot/tools.js';
import { openStamp } from '../annot/stamp.js';
import { openSignature } from '../annot/signature.js';
import { ITEMS } from './menus.js';
import { editCmd } from './edit.js';
import { railShown } from './facts.js';
import { uiLang } from '../lang.js';

const COMMANDS = new Map();

export function defineCommand(id, fn) {
  COMMANDS.set(id, fn);
}

export const hasCommand = (id) => COMMANDS.has(id);

export function commandOf(id) {
  return COMMANDS.get(id);
}

// Shows the rail on a tab; with showNav the navigation pane toggle
// (toggleNavPane) owns the hidden state, so this only reveals it.
let revealRail = () => {};
export function setRailRevealer(fn) { revealRail = fn; }

function railTab(tab) {
  if (!railShown()) revealRail();
  showRailTab(tab);
  updateUI();
}

async function askAuthor() {
  const ko = uiLang() === 'ko';
  const now = getPref('author');
  const r = await openDialog({
    title: ko ? '주석 작성자 이름' : 'Comment author name',
    text: ko ? '새 주석에 붙는 이름입니다. 이 컴퓨터에만 저장됩니다.' : 'The name new comments carry. Kept on this computer only.',
    fields: [{ name: 'name', label: ko ? '이름' : 'Name', value: now }],
    buttons: [{ id: 'cancel', label: ko ? '취소' : 'Cancel', cancel: true }, { id: 'ok', label: ko ? '확인' : 'OK', primary: true }],
  });
  if (!r || r.button !== 'ok') return;
  const name = String(r.values.name || '').trim().slice(0, 200);
  setPref('author', name);
}

// The page number field of the floating bar takes the page to go to.
function goPage() {
  const input = $('pageNum');
  if (!input) return;
  input.focus();
  input.select();
}

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  else document.documentElement.requestFullscreen().catch(() => {});
}

const table = {
  open: () => openCommand(),
  merge: () => appendCommand(),
  save: () => saveDoc(false),
  saveAs: () => saveDoc(true),
  pageImages: () => openPageImages(),
  undo: () => editCmd('undo'),
  copy: () => editCmd('copy'),
  selAll: () => selectAllPages(),
  range: () => openRange(),
  vCont: () => setView('cont'),
  vSingle: () => setView('single'),
  vSpread: () => setView('spread'),
  vSpreadC: () => setView('spreadc'),
  fitPage: () => setFit('page'),
  fitWidth: () => setFit('width'),
  actual: () => setFit('actual'),
  zIn: () => zoomStep(1),
  zOut: () => zoomStep(-1),
  bookmarks: () => railTab('outline'),
  commentsPanel: () => railTab('comments'),
  goPage,
  fullscreen: toggleFullscreen,
  theme: () => toggleTheme(),
  rotate: () => rotate(90),
  rotateL: () => rotate(-90),
  up: () => move(-1),
  down: () => move(1),
  blank: () => insertBlank(),
  insert: () => insertCommand(),
  extract: () => extract(),
  split: () => openSplit(),
  delete: () => del(),
  crop: () => openCrop(),
  numbers: () => openNumbers(),
  watermark: () => openWatermark(),
  headerFooter: () => openHeaderFooter(),
  stamp: () => openStamp(),
  author: () => askAuthor(),
  sign: () => openSignature(),
};
for (const [id, fn] of Object.entries(table)) defineCommand(id, fn);

// The annotation tools the page draws with; "redact" and "edittext" make
// nothing yet, so their items stay greyed.
const DRAWN = new Set(['select', 'pen', 'text', 'highlight', 'underline', 'strike', 'marker', 'note', 'rect', 'ellipse', 'line', 'arrow']);
for (const x of ITEMS.values()) {
  if (x.o.tool && DRAWN.has(x.o.tool)) defineCommand(x.id, () => setTool(x.o.tool));
}
