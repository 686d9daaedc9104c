// Wiring of the page's controls and keys to the stage.
import { state } from '../doc/state.js';
import { $, focusTakesKeys } from '../ui/dom.js';
import { dialogOpen } from '../ui/dialog.js';
import { toggleTheme, applyStoredTheme } from '../ui/theme.js';
import { showRailTab } from '../ui/chrome.js';
import { wireFloatBar } from '../ui/floatbar.js';
import { stageEl, rerenderVisible } from '../stage/pages.js';
import { wireZoomGestures, zoomStep, setFit, applyFit } from '../stage/zoom.js';
import { setView, wireSingleViewWheel } from '../stage/view.js';
import { wireScrollTracking, selectAllPages } from '../stage/nav.js';
import { wireThumbs } from '../stage/thumbs.js';
import { wireHand } from '../stage/hand.js';
import { wireSync } from '../report.js';
import { undo } from './history.js';
import { openCommand } from './open.js';
import { saveDoc } from './save.js';
import { wireDrop } from './drop.js';

function wireToolRow() {
  $('bOpen').addEventListener('click', () => openCommand());
  $('bSave').addEventListener('click', () => saveDoc(false));
  $('bUndo').addEventListener('click', () => undo());
  $('viewSel').addEventListener('change', (e) => setView(e.target.value));
  $('zoomSel').addEventListener('change', (e) => setFit(e.target.value));
  $('bTheme').addEventListener('click', () => toggleTheme());
  for (const b of document.querySelectorAll('#railTabs [data-tab]')) {
    b.addEventListener('click', () => showRailTab(b.dataset.tab));
  }
}

// Open, Save and Save as work from anywhere, text fields included.
function wireFileKeys() {
  window.addEventListener('keydown', (e) => {
    if (dialogOpen() || !(e.ctrlKey || e.metaKey) || e.altKey) return;
    const k = e.key.toLowerCase();
    if (k === 'o' && !e.shiftKey) { e.preventDefault(); openCommand(); }
    if (k === 's') { e.preventDefault(); saveDoc(e.shiftKey); }
  });
}

function wireKeys() {
  window.addEventListener('keydown', (e) => {
    if (dialogOpen() || focusTakesKeys(e.target) || !state.doc) return;
    if (!e.ctrlKey && !e.metaKey && !e.altKey) {
      if (e.key === '+' || e.code === 'NumpadAdd') { e.preventDefault(); zoomStep(1); return; }
      if (e.key === '-' || e.key === '−' || e.code === 'NumpadSubtract') { e.preventDefault(); zoomStep(-1); return; }
    }
  });
  // Select all while the thumbnails have the focus selects every page.
  $('thumbs').addEventListener('keydown', (e) => {
    if ((e.ctrlKey || e.metaKey) && !e.altKey && e.key.toLowerCase() === 'a') {
      e.preventDefault();
      selectAllPages();
    }
  });
}

// Fits follow the stage's size (rail, ribbon or window changes); bitmaps
// catch up with a window resize once it settles.
function wireResize() {
  let fitTimer = 0;
  let renderTimer = 0;
  new ResizeObserver(() => {
    clearTimeout(fitTimer);
    fitTimer = setTimeout(() => { if (state.fit !== 'custom') applyFit(); }, 120);
  }).observe(stageEl());
  window.addEventListener('resize', () => {
    clearTimeout(renderTimer);
    renderTimer = setTimeout(rerenderVisible, 150);
  });
}

function wireSystemTheme() {
  const q = window.matchMedia && window.matchMedia('(prefers-color-scheme: dark)');
  if (q && q.addEventListener) q.addEventListener('change', applyStoredTheme);
}

export function wirePage() {
  wireToolRow();
  wireFileKeys();
  wireKeys();
  wireDrop();
  wireResize();
  wireSystemTheme();
  wireFloatBar();
  wireZoomGestures();
  wireSingleViewWheel();
  wireScrollTracking();
  wireThumbs();
  wireHand();
  wireSync();
  showRailTab(state.railTab);
}
