// The workbench's own commands: opening and saving (app/), views, zoom and
// the page selection (stage/), the rail, full screen and the theme (ui/),
// and the menus' undo and copy. These rooms install nothing of their own,
// so the menus define their commands; every feature defines its own where
// it installs itself (app/commands.js).
import { $ } from '../ui/dom.js';
import { toggleTheme } from '../ui/theme.js';
import { showRailTab, updateUI } from '../ui/chrome.js';
import { setView } from '../stage/view.js';
import { setFit, zoomStep } from '../stage/zoom.js';
import { selectAllPages } from '../stage/nav.js';
import { openCommand } from '../app/open.js';
import { saveDoc } from '../app/save.js';
import { defineCommand } from '../app/commands.js';
import { editCmd } from './edit.js';
import { railShown } from './facts.js';

// Shows the rail on a tab; with showNav the navigation pane toggle
// (toggleNavPane) owns the hidden state, so this only reveals it.
let revealRail = () => {};
export function setRailRevealer(fn) { revealRail = fn; }

function railTab(tab) {
  if (!railShown()) revealRail();
  showRailTab(tab);
  updateUI();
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
  save: () => saveDoc(false),
  saveAs: () => saveDoc(true),
  undo: () => editCmd('undo'),
  copy: () => editCmd('copy'),
  selAll: () => selectAllPages(),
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
};
for (const [id, fn] of Object.entries(table)) defineCommand(id, fn);
