// The page's keys, in a fixed order: text fields first, then the
// slide-deck maker, dialogs, the accelerators of the model in force, and
// the stage's own keys last. On Windows and Linux the window has no native
// menu bar, so every accelerator runs here; on macOS with the native menu,
// the menu takes those with Ctrl/Cmd or Alt and the function keys.
import { state } from '../doc/state.js';
import { hooks } from '../doc/hooks.js';
import { dialogOpen } from '../ui/dialog.js';
import { goto } from '../stage/nav.js';
import { zoomStep } from '../stage/zoom.js';
import { setTool } from '../annot/tools.js';
import { accelMatches, commandsOf } from './model.js';
import { cur, MAC } from './current.js';
import { typingTarget } from './edit.js';
import { menusOpen } from './panel.js';
import { closeFloating } from './ribbon.js';

let nativeMenu = false;
// The shell shows the model as a native menu (it offers setMenu).
export function setNativeMenu(on) { nativeMenu = on; }

// The model's command matching a key event, or null.
export function matchAccel(e, model = cur.model) {
  for (const x of commandsOf(model)) {
    const a = x.o && x.o.accel;
    if (a && accelMatches(a, e, MAC)) return x;
  }
  return null;
}

const leftToNativeMenu = (e) => MAC && nativeMenu && (e.metaKey || e.ctrlKey || e.altKey || /^F\d+$/.test(e.key));

const ZOOM_CODES = /^(Equal|Minus|NumpadAdd|NumpadSubtract|Digit\d|Numpad\d)$/;

function stageKey(e) {
  const plain = !e.ctrlKey && !e.metaKey && !e.altKey;
  if (!plain) return false;
  const single = state.view === 'single';
  if (state.doc) {
    if (e.key === '+' || e.code === 'NumpadAdd') { zoomStep(1); return true; }
    if (e.key === '-' || e.key === '−' || e.code === 'NumpadSubtract') { zoomStep(-1); return true; }
  }
  if (!state.numPages) return false;
  switch (e.key) {
    case 'ArrowLeft': goto(state.current - 1); return true;
    case 'ArrowRight': goto(state.current + 1); return true;
    case 'PageUp': if (single) { goto(state.current - 1); return true; } return false;
    case 'PageDown': if (single) { goto(state.current + 1); return true; } return false;
    case 'Home': goto(0); return true;
    case 'End': goto(state.numPages - 1); return true;
    default: return false;
  }
}

export function onKeyDown(e) {
  if (e.defaultPrevented || e.isComposing) return;
  // 1. Text fields keep their keys; Escape leaves the field.
  if (typingTarget(e.target)) {
    if (e.key === 'Escape' && e.target.blur) e.target.blur();
    return;
  }
  // 2. The slide-deck maker handles its own keys. 3. So does a dialog.
  if (hooks.slidesOpen() || dialogOpen() || menusOpen()) return;
  // 4. The accelerators of the model in force.
  const hit = matchAccel(e);
  if (hit) {
    if (leftToNativeMenu(e)) return;
    e.preventDefault();
    cur.run(hit.id);
    return;
  }
  // 5. Ctrl with zoom keys never reaches the web view's own zoom.
  if ((e.ctrlKey || e.metaKey) && ZOOM_CODES.test(e.code || '')) { e.preventDefault(); return; }
  // 7. With an HWP document open the editor takes the rest.
  if (state.hwp) return;
  // 8., 9. Zoom and page keys.
  if (stageKey(e)) { e.preventDefault(); return; }
  // 11. Escape: the annotation layer clears its selections; a floating
  // ribbon closes. 12. S is the sticky note too.
  if (e.key === 'Escape') { state.region = null; closeFloating(); return; }
  if (e.code === 'KeyS' && !e.ctrlKey && !e.metaKey && !e.altKey && !e.shiftKey) {
    e.preventDefault();
    setTool('note');
  }
}

// Keys pressed inside a frame of the page (the HWP editor's). The model's
// accelerators — in HWP mode the file, tab and print commands — run here,
// so Ctrl+S saves and Ctrl+P prints while the caret is in the document;
// every other key stays the frame's. → true when the page took the key.
export function onFrameKeyDown(e) {
  if (e.defaultPrevented || e.isComposing || dialogOpen() || menusOpen()) return false;
  const hit = matchAccel(e);
  if (!hit || leftToNativeMenu(e)) return false;
  e.preventDefault();
  e.stopPropagation();
  cur.run(hit.id);
  return true;
}

export function wireKeys() {
  window.addEventListener('keydown', onKeyDown);
}
