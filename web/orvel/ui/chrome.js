// The frame around the stage: the document name and details in the title
// bar, the tool row, the rail's tabs, and updateUI, which brings them all in
// line with the state.
import { state } from '../doc/state.js';
import { callHook } from '../doc/hooks.js';
import { docLine } from '../core/names.js';
import { $ } from './dom.js';
import { scheduleSync } from '../report.js';

// What follows the state along with the frame: the stage's selection marks
// and page number register here (the stage sits above ui/ and imports it,
// so ui/ cannot call into the stage).
const followers = [];
export function onUpdateUI(fn) { followers.push(fn); }

export function updateUI() {
  const name = $('docName');
  const info = $('docInfo');
  if (state.hwp) {
    if (name) name.textContent = state.hwp.name || '';
    if (info) info.textContent = callHook('hwpMeta') || '';
  } else {
    if (name) name.textContent = state.bytes ? state.name : '';
    if (info) info.textContent = state.bytes ? docLine(state) : '';
  }
  const undo = $('bUndo');
  if (undo) undo.disabled = !state.history.length;
  for (const fn of followers) fn();
  scheduleSync();
  callHook('refreshRibbon');
}

export function showRailTab(tab) {
  state.railTab = tab;
  for (const b of document.querySelectorAll('#railTabs [data-tab]')) {
    const on = b.dataset.tab === tab;
    b.classList.toggle('on', on);
    b.setAttribute('aria-selected', String(on));
  }
  for (const p of document.querySelectorAll('#rail .rail-panel')) p.hidden = p.dataset.tab !== tab;
  if (tab === 'outline') callHook('buildOutline');
  if (tab === 'comments') callHook('drawComments');
}
