// Dropping a picture or a stamp onto the middle of the current page.
import { state } from '../doc/state.js';
import { toast } from '../ui/toast.js';
import { pushHistory } from '../app/history.js';
import { sizePage, stageEl } from '../stage/pages.js';
import { applyViewMode } from '../stage/frames.js';
import { nextAnnoId, centreOn } from './records.js';
import { addRecord, pageSize } from './store.js';
import { renderOverlay } from './render.js';
import { selectAnno } from './select.js';
import { setTool, allowed } from './tools.js';

// desc: a record without id and position ({type: "image", w, h, dataUrl}
// or {type: "stamp", w, h, label, color}). Resolves the record, or null.
export async function placeOnCurrent(desc) {
  if (!allowed('annotate')) return null;
  const i = state.current;
  if (!state.doc || !state.pages[i]) {
    toast('Open a page first.', true);
    return null;
  }
  await sizePage(i);
  const { W, H } = pageSize(i);
  pushHistory(desc.type);
  const r = addRecord(i, { ...desc, id: nextAnnoId(), ...centreOn(desc.w, desc.h, W, H) });
  if (state.view === 'single') applyViewMode();
  setTool('select');
  renderOverlay(i);
  selectAnno(r.id);
  const stage = stageEl();
  const ov = state.pages[i].overlay;
  const box = ov && ov.querySelector(`:scope > .anno-box[data-id="${r.id}"]`);
  if (stage && box) {
    const sr = stage.getBoundingClientRect();
    const br = box.getBoundingClientRect();
    stage.scrollTo({ top: stage.scrollTop + br.top + br.height / 2 - (sr.top + sr.height / 2), behavior: 'smooth' });
  }
  toast((r.type === 'image' ? 'Signature' : 'Stamp') + ' placed on page ' + (i + 1) + ' — drag to position');
  return r;
}
