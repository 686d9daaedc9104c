// Wiring of the page's controls to the stage. Commands and their keys are
// the menus' (menu/).
import { state } from '../doc/state.js';
import { $ } from '../ui/dom.js';
import { applyStoredTheme } from '../ui/theme.js';
import { showRailTab } from '../ui/chrome.js';
import { wireFloatBar } from '../stage/floatbar.js';
import { stageEl, rerenderVisible } from '../stage/pages.js';
import { wireZoomGestures, setFit, applyFit } from '../stage/zoom.js';
import { wireSingleViewWheel } from '../stage/view.js';
import { wireScrollTracking, selectAllPages } from '../stage/nav.js';
import { wireThumbs } from '../stage/thumbs.js';
import { wireHand } from '../stage/hand.js';
import { wireSync } from '../report.js';
import { wireDrop } from './drop.js';

function wireControls() {
  $('zoomSel').addEventListener('change', (e) => setFit(e.target.value));
  for (const b of document.querySelectorAll('#railTabs [data-tab]')) {
    b.addEventListener('click', () => showRailTab(b.dataset.tab));
  }
}

function wireKeys() {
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
  wireControls();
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
