// Hover tips: a dark box under an element, 220 ms after the pointer
// enters, in the interface language of the moment. They replace the
// element's title (which the system would show as well).
import { el } from '../ui/dom.js';
import { uiLang } from '../lang.js';

const DELAY = 220;
const GAP = 6;
const MARGIN = 8;

let box = null;
let timer = 0;
let owner = null;

// en and ko: the tip in each language.
export function setTip(target, en, ko) {
  if (!target) return;
  target.dataset.tipEn = en;
  target.dataset.tipKo = ko;
  target.removeAttribute('title');
}

export const tipText = (target, lang = uiLang()) => (lang === 'ko' ? target.dataset.tipKo : target.dataset.tipEn) || '';

function hide() {
  clearTimeout(timer);
  owner = null;
  if (box) box.hidden = true;
}

function show(target) {
  if (!target.isConnected) return;
  if (!box) {
    box = el('div', 'hover-tip notr');
    box.setAttribute('role', 'tooltip');
    document.body.appendChild(box);
  }
  box.textContent = tipText(target);
  box.hidden = false;
  const r = target.getBoundingClientRect();
  const w = box.offsetWidth;
  const h = box.offsetHeight;
  const left = Math.max(MARGIN, Math.min(r.left + r.width / 2 - w / 2, window.innerWidth - w - MARGIN));
  let top = r.bottom + GAP;
  if (top + h > window.innerHeight - MARGIN) top = Math.max(MARGIN, r.top - GAP - h);
  box.style.left = Math.round(left) + 'px';
  box.style.top = Math.round(top) + 'px';
}

export function wireTips() {
  document.addEventListener('pointerover', (e) => {
    const t = e.target && e.target.closest ? e.target.closest('[data-tip-en]') : null;
    if (!t || t === owner) return;
    hide();
    owner = t;
    timer = setTimeout(() => { if (owner === t) show(t); }, DELAY);
  });
  document.addEventListener('pointerout', (e) => {
    if (!owner) return;
    const to = e.relatedTarget;
    if (to && owner.contains(to)) return;
    hide();
  });
  document.addEventListener('pointerdown', hide, true);
  document.addEventListener('scroll', hide, true);
  setTip(document.getElementById('zoomSel'), 'Zoom — fit page / fit width / actual size (100%) / scale', '확대 — 페이지 맞춤 / 너비 맞춤 / 실제 크기(100%) / 배율');
  setTip(document.getElementById('bFitWidth'), 'Fit width', '너비 맞춤');
  setTip(document.getElementById('zoomLabel'), 'Actual size (100%)', '실제 크기(100%)로');
}
