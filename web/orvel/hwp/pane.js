// The HWP layout of the page: the pane that holds the editor frame, the
// cover with a status line shown while the editor opens, and the `hwpmode`
// class that hides the PDF workbench around it.
import { $, el } from '../ui/dom.js';

// The pane sits in the stage's place, so the page's drop overlay still
// shows above it.
export function hwpPane() {
  let pane = $('hwpPane');
  if (pane) return pane;
  pane = el('section', 'hwp-pane notr');
  pane.id = 'hwpPane';
  pane.hidden = true;
  const wait = el('div', 'hwp-wait');
  wait.id = 'hwpWait';
  wait.hidden = true;
  wait.append(el('span', 'hwp-wait-text', 'Opening the HWP editor…'));
  pane.append(wait);
  const host = $('stageWrap') || document.body;
  host.insertBefore(pane, $('dropTarget') && $('dropTarget').parentNode === host ? $('dropTarget') : null);
  return pane;
}

export function enterHwpLayout() {
  document.body.classList.add('hwpmode');
  hwpPane().hidden = false;
}

export function leaveHwpLayout() {
  document.body.classList.remove('hwpmode');
  hwpPane().hidden = true;
  hideWait();
}

export function showWait(text) {
  hwpPane();
  const wait = $('hwpWait');
  wait.firstChild.textContent = text;
  wait.hidden = false;
}

export function hideWait() {
  const wait = $('hwpWait');
  if (wait) wait.hidden = true;
}

// A box in the pane for one editor frame; a staged box lays the frame out
// at full size but unseen, until it takes over from the shown one.
export function newHolder(staged) {
  const box = el('div', 'hwp-holder' + (staged ? ' staged' : ''));
  hwpPane().insertBefore(box, $('hwpWait'));
  return box;
}

export function showHolder(box) {
  box.classList.remove('staged');
}

export function focusFrame(ed) {
  try { if (ed && ed.element) ed.element.focus(); } catch { /* not focusable now */ }
}
