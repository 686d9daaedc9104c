// The signature dialog: a drawing pad or an imported picture (with its
// white background taken out), dropped onto the current page.
import { el } from '../ui/dom.js';
import { openDialog, closeDialog } from '../ui/dialog.js';
import { toast } from '../ui/toast.js';
import { placeOnCurrent } from './place.js';
import { getPref, setPref } from '../prefs.js';

export const PAD_W = 880;
export const PAD_H = 360;
export const SIG_WIDTH = 180;
const PEN_COLOURS = [['Black', '#111111'], ['Blue', '#1a3fb5'], ['Navy', '#0b2a6f'], ['Red', '#c5362b']];
const WHITE = 232;

function loadPen() {
  const v = getPref('sigPen');
  if (v && /^#[0-9a-f]{6}$/i.test(v.col) && v.w >= 1 && v.w <= 10) return { col: v.col, w: Number(v.w) };
  return { col: '#111111', w: 2.4 };
}

function savePen(pen) {
  setPref('sigPen', pen);
}

// Every pixel whose red, green and blue are all above 232 becomes
// transparent (scanned and photographed signatures). Works in place.
export function clearWhite(data) {
  for (let k = 0; k < data.length; k += 4) {
    if (data[k] > WHITE && data[k + 1] > WHITE && data[k + 2] > WHITE) data[k + 3] = 0;
  }
  return data;
}

function readAsDataUrl(file) {
  return new Promise((ok, fail) => {
    const fr = new FileReader();
    fr.onload = () => ok(String(fr.result));
    fr.onerror = () => fail(fr.error);
    fr.readAsDataURL(file);
  });
}

async function pictureOf(file, removeWhite) {
  const url = URL.createObjectURL(file);
  try {
    const img = new Image();
    img.src = url;
    await img.decode();
    const w = img.naturalWidth;
    const h = img.naturalHeight;
    if (!w || !h) throw new Error('empty picture');
    let dataUrl;
    if (removeWhite) {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const px = g.getImageData(0, 0, w, h);
      clearWhite(px.data);
      g.putImageData(px, 0, 0);
      dataUrl = c.toDataURL('image/png');
    } else if (/^image\/(png|jpe?g)$/i.test(file.type)) {
      dataUrl = await readAsDataUrl(file);
    } else {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      c.getContext('2d').drawImage(img, 0, 0);
      dataUrl = c.toDataURL('image/png');
    }
    return { dataUrl, w, h };
  } finally {
    URL.revokeObjectURL(url);
  }
}

export async function openSignature() {
  const pen = loadPen();
  const body = el('div', 'sig-body');
  const pad = el('canvas', 'sig-pad');
  pad.width = PAD_W;
  pad.height = PAD_H;
  const g = pad.getContext('2d');
  let inked = false;
  const tools = el('div', 'sig-tools');
  for (const [name, col] of PEN_COLOURS) {
    const b = el('button', 'sig-col', '');
    b.type = 'button';
    b.title = name;
    b.setAttribute('aria-label', name);
    b.style.background = col;
    b.addEventListener('click', () => { pen.col = col; other.value = col; savePen(pen); });
    tools.appendChild(b);
  }
  const other = el('input');
  other.type = 'color';
  other.title = 'Other colour';
  other.value = pen.col;
  other.addEventListener('input', () => { pen.col = other.value; savePen(pen); });
  const width = el('input');
  width.type = 'range';
  width.min = '1';
  width.max = '10';
  width.step = '0.5';
  width.value = String(pen.w);
  width.title = 'Width';
  width.addEventListener('input', () => { pen.w = Number(width.value); savePen(pen); });
  const clear = el('button', 'btn', 'Clear');
  clear.type = 'button';
  clear.addEventListener('click', () => { g.clearRect(0, 0, PAD_W, PAD_H); inked = false; });
  tools.append(other, width, clear);

  pad.addEventListener('pointerdown', (e) => {
    const r = pad.getBoundingClientRect();
    const at = (ev) => [(ev.clientX - r.left) * PAD_W / r.width, (ev.clientY - r.top) * PAD_H / r.height];
    try { pad.setPointerCapture(e.pointerId); } catch { /* synthetic */ }
    g.strokeStyle = pen.col;
    g.lineWidth = pen.w * 2;
    g.lineCap = 'round';
    g.lineJoin = 'round';
    let [x, y] = at(e);
    g.beginPath();
    g.moveTo(x, y);
    g.lineTo(x + 0.01, y);
    g.stroke();
    inked = true;
    const move = (ev) => {
      const [nx, ny] = at(ev);
      g.beginPath();
      g.moveTo(x, y);
      g.lineTo(nx, ny);
      g.stroke();
      [x, y] = [nx, ny];
    };
    const up = () => { pad.removeEventListener('pointermove', move); pad.removeEventListener('pointerup', up); };
    pad.addEventListener('pointermove', move);
    pad.addEventListener('pointerup', up);
  });

  let imported = null;
  const file = el('input');
  file.type = 'file';
  file.accept = 'image/png,image/jpeg,.png,.jpg,.jpeg';
  const fileLabel = el('label', 'sig-import');
  fileLabel.append(el('span', '', 'Import a signature image (PNG / JPG)'), file);
  const white = el('input');
  white.type = 'checkbox';
  white.checked = true;
  const whiteLabel = el('label', 'sig-white');
  whiteLabel.append(white, el('span', '', 'Remove white background (for scanned / photographed signatures)'));
  file.addEventListener('change', async () => {
    const f = file.files && file.files[0];
    if (!f) return;
    try {
      imported = await pictureOf(f, white.checked);
      closeDialog();
    } catch {
      toast("Couldn't load that image.", true);
    }
  });
  body.append(pad, tools, fileLabel, whiteLabel);

  const res = await openDialog({
    title: 'Signature',
    text: 'Draw a signature below, or import an image of one. It drops onto the current page to drag & resize.',
    body,
    buttons: [{ id: 'cancel', label: 'Cancel', cancel: true }, { id: 'use', label: 'Use drawing', primary: true }],
  });
  if (imported) {
    return placeOnCurrent({ type: 'image', w: SIG_WIDTH, h: Math.max(30, SIG_WIDTH * imported.h / imported.w), dataUrl: imported.dataUrl });
  }
  if (!res || res.button !== 'use') return null;
  if (!inked) {
    toast('Draw a signature or import an image.', true);
    return null;
  }
  return placeOnCurrent({ type: 'image', w: SIG_WIDTH, h: SIG_WIDTH * PAD_H / PAD_W, dataUrl: pad.toDataURL('image/png') });
}
