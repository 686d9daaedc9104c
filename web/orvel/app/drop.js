// Files dropped on the window open through openFiles. While files are
// dragged over it the stage shows a drop target; enter and leave events of
// nested elements are counted, so it hides only when the drag really
// leaves. Dragging a thumbnail carries text, not files, and shows nothing.
import { $ } from '../ui/dom.js';
import { openFiles } from './open.js';

export const carriesFiles = (e) => !!e.dataTransfer && Array.from(e.dataTransfer.types || []).includes('Files');

let depth = 0;

// The drop target, also for drags the HWP editor's frame relays.
export function showDropTarget(on) {
  const target = $('dropTarget');
  if (target) target.hidden = !on;
}

// Drags over the page itself that have not left it yet.
export const pageDragDepth = () => depth;
export function resetPageDrag() { depth = 0; }

export function wireDrop() {
  const show = showDropTarget;
  window.addEventListener('dragenter', (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    depth += 1;
    show(true);
  });
  window.addEventListener('dragover', (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = 'copy';
  });
  window.addEventListener('dragleave', (e) => {
    if (!carriesFiles(e)) return;
    depth = Math.max(0, depth - 1);
    if (!depth) show(false);
  });
  window.addEventListener('drop', (e) => {
    if (!carriesFiles(e)) return;
    // The page never navigates to a dropped file.
    e.preventDefault();
    depth = 0;
    show(false);
    const files = Array.from(e.dataTransfer.files || []);
    if (files.length) openFiles(files);
  });
}
