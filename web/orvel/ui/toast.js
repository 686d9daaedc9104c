// Short status messages: one at a time at the bottom centre.
import { state } from '../doc/state.js';
import { $ } from './dom.js';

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

export function hideToast() {
  const box = $('toast');
  if (box) box.classList.remove('show');
  clearTimeout(timer);
}
