// The card the drag preview window shows while a tab is dragged: a small
// picture of the first page and the tab's name. The card travels to the
// shell as HTML text, so the name is escaped: it is the document's, never
// markup. A document that forbids screen capture shows no picture.
import { state } from '../doc/state.js';
import { hooks } from '../doc/hooks.js';

const W = 120;

export function escapeHtml(text) {
  return String(text).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c]));
}

// {html, w, h} for a card with the given name and an optional picture
// ({url, ratio}: a data: address we drew ourselves, height ÷ width).
export function cardHtml(name, picture, newTabLabel) {
  const label = escapeHtml(name || newTabLabel);
  const box = 'box-sizing:border-box;width:100%;height:100vh;padding:5px;background:#f4f6fb;border:2px solid #4f6bd8;'
    + 'font:12px system-ui,sans-serif;color:#223;overflow:hidden';
  const nameCss = 'margin-top:4px;white-space:nowrap;overflow:hidden;text-overflow:ellipsis';
  let pic;
  let ph;
  if (picture) {
    ph = Math.round(W * picture.ratio);
    pic = `<img src="${escapeHtml(picture.url)}" style="display:block;width:${W}px;height:${ph}px;border:1px solid #ccd;opacity:.85" alt="">`;
  } else {
    ph = 64;
    pic = `<div style="width:${W}px;height:64px;background:#d8dbe4;display:flex;align-items:center;justify-content:center;font-size:28px;color:#667">&#128462;</div>`;
  }
  return { html: `<div style="${box}">${pic}<div style="${nameCss}">${label}</div></div>`, w: W + 14, h: ph + 35 };
}

// The first page picture of this tab: the HWP editor's first canvas, else
// the first thumbnail, else the first page on the stage.
function firstPicture() {
  if (state.hwp) {
    try {
      const frame = document.querySelector('#hwpPane iframe');
      const c = frame && frame.contentDocument && frame.contentDocument.querySelector('#scroll-container canvas');
      if (c) return c;
    } catch { /* not ours to read */ }
  }
  return document.querySelector('#thumbs canvas, #thumbs img') || document.querySelector('#pages canvas');
}

function pictureOf(src) {
  const w = src.naturalWidth || src.width;
  const h = src.naturalHeight || src.height;
  if (!(w > 10 && h > 10)) return null;
  const ratio = Math.min(1.6, Math.max(0.5, h / w));
  const c = document.createElement('canvas');
  c.width = 240;
  c.height = Math.round(240 * ratio);
  const g = c.getContext('2d');
  g.fillStyle = '#fff';
  g.fillRect(0, 0, c.width, c.height);
  try {
    g.drawImage(src, 0, 0, c.width, c.height);
    return { url: c.toDataURL('image/jpeg', 0.82), ratio };
  } catch {
    return null;  // a tainted source gives no picture
  }
}

// tab: a tab list record. Only the shown tab has a picture to offer.
export function tabGhostCard(tab, newTabLabel) {
  let picture = null;
  if (tab && tab.active && !hooks.captureForbidden()) {
    const src = firstPicture();
    if (src) picture = pictureOf(src);
  }
  return cardHtml(tab && tab.name, picture, newTabLabel);
}
