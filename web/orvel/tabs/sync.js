// Synchronized scrolling between windows: a scroll of this window's
// document is sent to the others in pages (a fraction), and a message from
// another window scrolls this one by as many of its own pages. The move a
// message causes is recognised when its scroll event arrives and is not
// sent back.
import { state } from '../doc/state.js';
import { hasDocument } from '../app/open.js';
import { scheduleSync } from '../report.js';
import { toast } from '../ui/toast.js';
import { uiLang } from '../lang.js';
import * as host from '../host.js';
import { getPref, setPref, prefKey } from '../prefs.js';

let scroller = null;
let lastTop = 0;
let expected = null;
let expectTimer = 0;
let acc = 0;
const changeCbs = [];

export const syncOn = () => getPref('syncScroll');

export function onSyncChange(cb) { changeCbs.push(cb); }

// The element that scrolls this tab's document: the HWP editor's page
// column, the stage, or none.
export function syncScroller() {
  if (state.hwp) {
    try {
      const frame = document.querySelector('#hwpPane iframe');
      return (frame && frame.contentDocument && frame.contentDocument.getElementById('scroll-container')) || null;
    } catch { return null; }
  }
  return hasDocument() ? document.getElementById('stage') : null;
}

// One page of the scroller, in pixels.
export function syncUnit(el) {
  let h = 0;
  if (el && el.id === 'stage') {
    const page = state.pages[state.current];
    h = page && page.frame ? page.frame.offsetHeight + 18 : 0;
  } else if (el) {
    const c = el.querySelector('canvas');
    h = c ? c.offsetHeight + 10 : 0;
  }
  return h > 40 ? h : (el ? el.clientHeight : 0);
}

export function syncOnScroll() {
  const el = scroller;
  if (!el) return;
  const top = el.scrollTop;
  const dy = top - lastTop;
  lastTop = top;
  if (expected !== null && Math.abs(top - expected) <= 2) {
    expected = null;
    return;
  }
  expected = null;
  if (!syncOn() || dy === 0) return;
  const unit = syncUnit(el);
  if (unit > 0) host.syncScroll({ dy: dy / unit }).catch(() => {});
}

function onMessage(msg) {
  const el = scroller;
  if (!syncOn() || !el || !msg || typeof msg.dy !== 'number' || !Number.isFinite(msg.dy)) return;
  acc += msg.dy * syncUnit(el);
  const px = Math.round(acc);
  if (!px) return;
  acc -= px;
  const max = Math.max(0, el.scrollHeight - el.clientHeight);
  const target = Math.min(max, Math.max(0, el.scrollTop + px));
  if (Math.abs(target - el.scrollTop) < 1) return;
  expected = target;
  clearTimeout(expectTimer);
  expectTimer = setTimeout(() => { expected = null; }, 300);
  el.scrollTop = target;
}

// (Re)attaches the scroll listener when the scroller changed.
export function syncHook() {
  const el = syncScroller();
  if (el === scroller) return;
  if (scroller) scroller.removeEventListener('scroll', syncOnScroll);
  scroller = el;
  acc = 0;
  expected = null;
  lastTop = el ? el.scrollTop : 0;
  if (el) el.addEventListener('scroll', syncOnScroll, { passive: true });
}

function changed() {
  syncHook();
  lastTop = scroller ? scroller.scrollTop : 0;
  for (const cb of changeCbs) { try { cb(syncOn()); } catch (e) { console.error(e); } }
  scheduleSync();
}

export function setSyncScroll(on) {
  setPref('syncScroll', on);
  changed();
  const ko = uiLang() === 'ko';
  toast(on
    ? (ko ? '동시 스크롤 켬 — 한 창을 스크롤하면 다른 Orvel 창의 문서도 같이 움직입니다.'
      : 'Synchronized scrolling on — scrolling one window scrolls the documents in the other Orvel windows too.')
    : (ko ? '동시 스크롤 끔' : 'Synchronized scrolling off'));
}

export function wireSyncScroll() {
  if (!host.onSync(onMessage)) return;
  // Other windows turn it on or off through the shared setting.
  window.addEventListener('storage', (e) => { if (e.key === prefKey('syncScroll')) changed(); });
  syncHook();
  setInterval(syncHook, 1000);
}
