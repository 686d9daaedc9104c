// Panning the stage by hand: hold Space and drag, or drag with the middle
// button. The press is taken before tools and annotations see it.
import { state } from '../doc/state.js';
import { hooks } from '../doc/hooks.js';
import { focusTakesKeys } from '../ui/dom.js';
import { dialogOpen } from '../ui/dialog.js';
import { stageEl } from './pages.js';

let armed = false;
let draggedWhileArmed = false;
let drag = null;

function canArm(e) {
  return !e.ctrlKey && !e.metaKey && !e.altKey && !focusTakesKeys(e.target)
    && !dialogOpen() && !!state.doc && !state.hwp && !hooks.slidesOpen();
}

function disarm() {
  armed = false;
  const s = stageEl();
  if (s) s.classList.remove('hand');
}

export function wireHand() {
  const stage = stageEl();
  window.addEventListener('keydown', (e) => {
    if (e.code !== 'Space' && e.key !== ' ') return;
    if (!armed && !canArm(e)) return;
    e.preventDefault();
    if (!armed) {
      armed = true;
      draggedWhileArmed = false;
      stage.classList.add('hand');
    }
  });
  window.addEventListener('keyup', (e) => {
    if ((e.code !== 'Space' && e.key !== ' ') || !armed) return;
    e.preventDefault();
    const moved = draggedWhileArmed;
    disarm();
    // A tap of Space pages down (Shift: up), like a page key.
    if (!moved && !drag) stage.scrollBy(0, (e.shiftKey ? -0.9 : 0.9) * stage.clientHeight);
  });
  window.addEventListener('blur', disarm);
  document.documentElement.addEventListener('mouseleave', disarm);

  stage.addEventListener('pointerdown', (e) => {
    const middle = e.button === 1;
    if (!middle && !(e.button === 0 && armed)) return;
    e.preventDefault();
    e.stopPropagation();
    if (armed) draggedWhileArmed = true;
    drag = { id: e.pointerId, x: e.clientX, y: e.clientY, left: stage.scrollLeft, top: stage.scrollTop };
    try { stage.setPointerCapture(e.pointerId); } catch { /* pointer already gone */ }
    stage.classList.add('grabbing');
  }, true);
  stage.addEventListener('pointermove', (e) => {
    if (!drag || e.pointerId !== drag.id) return;
    stage.scrollLeft = drag.left - (e.clientX - drag.x);
    stage.scrollTop = drag.top - (e.clientY - drag.y);
  }, true);
  const end = (e) => {
    if (!drag || e.pointerId !== drag.id) return;
    drag = null;
    stage.classList.remove('grabbing');
  };
  stage.addEventListener('pointerup', end, true);
  stage.addEventListener('pointercancel', end, true);
  // The middle button never starts the system's own auto-scroll.
  stage.addEventListener('mousedown', (e) => { if (e.button === 1) e.preventDefault(); }, true);
  stage.addEventListener('auxclick', (e) => { if (e.button === 1) e.preventDefault(); });
}
