// View modes: continuous, single page, and the two spreads.
import { state } from '../doc/state.js';
import { VIEW_MODES } from '../core/layout.js';
import { wheelPixels } from '../core/zoom.js';
import { stageEl, sizePage, rerenderVisible } from './pages.js';
import { applyViewMode } from './frames.js';
import { applyFit } from './zoom.js';
import { scrollToPage, goto } from './nav.js';
import { updateUI } from '../ui/chrome.js';

export async function setView(view) {
  if (!VIEW_MODES.includes(view)) return;
  // Single page and spreads show whole pages unless a fit is already chosen.
  if (view !== 'cont' && state.fit === 'custom') state.fit = 'page';
  state.view = view;
  applyViewMode();
  const sel = document.getElementById('viewSel');
  if (sel) sel.value = view;
  await sizePage(state.current);
  if (state.fit !== 'custom') await applyFit();
  else rerenderVisible();
  scrollToPage(state.current, false);
  updateUI();
}

// In single view, turning the wheel on past the top or bottom of the page
// turns to the previous or next page, at most once per 350 ms.
export function wireSingleViewWheel() {
  const stage = stageEl();
  let last = 0;
  stage.addEventListener('wheel', (e) => {
    if (state.view !== 'single' || e.ctrlKey || e.metaKey || !state.numPages) return;
    const d = wheelPixels(e.deltaY, e.deltaMode);
    const atTop = stage.scrollTop <= 2;
    const atBottom = stage.scrollTop + stage.clientHeight >= stage.scrollHeight - 2;
    const now = performance.now();
    if (now - last < 350) return;
    if (d >= 4 && atBottom && state.current < state.numPages - 1) { last = now; goto(state.current + 1); }
    else if (d <= -4 && atTop && state.current > 0) { last = now; goto(state.current - 1); }
  }, { passive: true });
}
