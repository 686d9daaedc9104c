// The floating page/zoom bar at the bottom of the stage. It fades out when
// nothing has happened for a while, unless the pointer or the keyboard
// focus is on it.
import { state } from '../doc/state.js';
import { $ } from '../ui/dom.js';
import { goto } from './nav.js';
import { zoomStep, setFit, fitWidth } from './zoom.js';

const IDLE_MS = 2500;

export function wireFloatBar() {
  const bar = $('floatBar');
  const stage = $('stage');
  $('bPrev').addEventListener('click', () => goto(state.current - 1));
  $('bNext').addEventListener('click', () => goto(state.current + 1));
  $('bZoomOut').addEventListener('click', () => zoomStep(-1));
  $('bZoomIn').addEventListener('click', () => zoomStep(1));
  $('zoomLabel').addEventListener('click', () => setFit('actual'));
  $('bFitWidth').addEventListener('click', () => fitWidth());
  const num = $('pageNum');
  num.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') {
      const n = parseInt(num.value, 10);
      if (Number.isFinite(n)) goto(n - 1);
      num.blur();
    } else if (e.key === 'Escape') {
      num.value = String(state.current + 1);
      num.blur();
    }
  });
  num.addEventListener('blur', () => { num.value = state.numPages ? String(state.current + 1) : ''; });

  let timer = 0;
  const hold = () => bar.matches(':hover') || bar.contains(document.activeElement);
  const wake = () => {
    bar.classList.remove('idle');
    clearTimeout(timer);
    timer = setTimeout(function fade() {
      if (hold()) { timer = setTimeout(fade, IDLE_MS); return; }
      bar.classList.add('idle');
    }, IDLE_MS);
  };
  for (const ev of ['pointermove', 'pointerdown', 'keydown', 'wheel', 'touchstart']) {
    window.addEventListener(ev, wake, { passive: true, capture: true });
  }
  stage.addEventListener('scroll', wake, { passive: true });
  wake();
}
