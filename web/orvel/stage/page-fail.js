// A page pdf.js cannot draw says so in its frame: "This page couldn't be
// drawn", with pdf.js's reason as the note's tooltip, and the first such
// page of a document says it once as a message as well.
//
// pdf.js draws past errors in a page's content (it logs them in its worker
// and keeps what it drew), so some pages fail without an error: a content
// stream of arrays nested 100,000 deep overflows its parser's stack and
// the page comes out empty. A page whose drawing held nothing at all,
// while pdf.js reported an error it drew past in it, failed for that
// reason (see errorDrawnPast). A page that is empty draws nothing and
// reports nothing.
import { state } from '../doc/state.js';
import { errorDrawnPast } from '../doc/pdfjs.js';
import { el } from '../ui/dom.js';
import { toast } from '../ui/toast.js';
import { messageOf } from '../core/message.js';

export const PAGE_FAILED = "This page couldn't be drawn";

// Documents whose failed page has been told as a message.
const told = new WeakSet();

export const isRenderCancel = (e) => !!e && e.name === 'RenderingCancelledException';


// Page i of the shown document failed to draw with error e.
export function pageFailed(i, e) {
  const p = state.pages[i];
  if (!p || !p.frame) return;
  let note = p.frame.querySelector('.page-failed');
  if (!note) {
    note = el('div', 'page-failed');
    note.appendChild(el('span', 'tr-ui', PAGE_FAILED));
    p.frame.appendChild(note);
  }
  // Set as text: the reason may quote the file.
  note.title = messageOf(e);
  if (state.doc && !told.has(state.doc)) {
    told.add(state.doc);
    toast(PAGE_FAILED, true);
  }
}

// Page i (pdf.js page `page`) has just been drawn by a render that
// started at `since` (performance.now()).
// pdf.js keeps a page's operations: a drawing again (at another zoom)
// reports no error again, and the note stays.
export function pageDrawn(i, page, since) {
  const p = state.pages[i];
  if (!drewNothing(page)) {
    const note = p && p.frame && p.frame.querySelector('.page-failed');
    if (note) note.remove();
    return;
  }
  const why = errorDrawnPast(i, since);
  if (why) pageFailed(i, why);
}

// Whether pdf.js's drawing of the page held no operation at all. pdf.js
// 3.11 keeps the operator list of each drawing intent of a page on the
// page's _intentStates; without it nothing is looked into.
function drewNothing(page) {
  const states = page && page._intentStates;
  if (!states || typeof states.values !== 'function') return false;
  let any = false;
  for (const s of states.values()) {
    const ops = s && s.operatorList;
    if (!ops || !ops.lastChunk) return false;
    if (ops.fnArray.length) return false;
    any = true;
  }
  return any;
}
