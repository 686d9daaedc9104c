// Short status messages: one at a time at the bottom centre.
import { state } from '../doc/state.js';
import { $ } from './dom.js';
import { messageOf } from '../core/message.js';
import { isCancel } from '../core/cancel.js';

let timer = 0;

export function toast(message, error = false, ms = 2400) {
  const box = $('toast');
  if (!box) return;
  const text = String(message);
  if (error) state._lastErr = text;
  box.textContent = text;
  box.classList.toggle('error', !!error);
  box.classList.add('show');
  clearTimeout(timer);
  timer = setTimeout(() => box.classList.remove('show'), ms > 0 ? ms : 2400);
}

// A failed operation as every failure is reported: an error toast of its
// name, " failed: " and the error's text (or `detail`, when given). A
// cancellation shows nothing. → false, for `return failToast(…)`.
export function failToast(what, e, detail = messageOf(e)) {
  if (isCancel(e)) return false;
  toast(what + ' failed' + (detail ? ': ' + detail : ''), true);
  return false;
}

export function hideToast() {
  const box = $('toast');
  if (box) box.classList.remove('show');
  clearTimeout(timer);
}
