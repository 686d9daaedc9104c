// Files dragged over the HWP editor land in its frame, where the page's
// own drop handling never sees them. The relay takes them there first:
// the page's drop target shows, and a drop goes to the page's opener (which
// opens it in a new tab, since this one holds a document). The editor's own
// drop handling never runs.
import { openFiles } from '../app/open.js';
import { carriesFiles, showDropTarget, pageDragDepth, resetPageDrag } from '../app/drop.js';

export function hwpDropRelay(doc) {
  const win = doc && doc.defaultView;
  if (!win || win._orvelDrop) return;
  win._orvelDrop = true;
  const over = (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    e.stopPropagation();
    e.dataTransfer.dropEffect = 'copy';
    showDropTarget(true);
  };
  win.addEventListener('dragenter', over, true);
  win.addEventListener('dragover', over, true);
  win.addEventListener('dragleave', (e) => {
    if (!carriesFiles(e)) return;
    e.stopPropagation();
    // Out of the frame altogether (not into one of its elements): the
    // page's own drag events take over if the pointer is on the page.
    if (!e.relatedTarget) setTimeout(() => { if (pageDragDepth() <= 0) showDropTarget(false); }, 50);
  }, true);
  win.addEventListener('drop', (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    e.stopPropagation();
    resetPageDrag();
    showDropTarget(false);
    const files = Array.from(e.dataTransfer.files || []);
    if (files.length) openFiles(files);
  }, true);
}
