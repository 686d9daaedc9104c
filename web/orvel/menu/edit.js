// Undo and Copy serve text as well as the document: with the focus in a
// text field they do the field's own undo and copy.
import { state } from '../doc/state.js';
import { hooks } from '../doc/hooks.js';
import { undo } from '../app/history.js';

const TEXT_INPUTS = new Set(['text', 'search', 'email', 'number', 'password', 'tel', 'url', '']);

// Focus in a text field, a list or editable text: these take the keys
// themselves (a button, a slider or a check box do not).
export function typingTarget(t = document.activeElement) {
  if (!t || t === document.body || t.nodeType !== 1) return false;
  if (t.isContentEditable) return true;
  if (t.tagName === 'TEXTAREA' || t.tagName === 'SELECT') return true;
  return t.tagName === 'INPUT' && TEXT_INPUTS.has((t.getAttribute('type') || '').toLowerCase());
}

function selectedText() {
  const s = window.getSelection ? window.getSelection() : null;
  return s && !s.isCollapsed ? String(s) : '';
}

// which: "undo" or "copy". Copying a selected area of a page is the area
// tool's, and joins here when it exists.
export function editCmd(which) {
  if (which === 'undo') {
    if (typingTarget()) { document.execCommand('undo'); return; }
    if (hooks.slidesOpen()) return;
    if (state.history.length) undo();
    return;
  }
  if (which === 'copy') {
    if (typingTarget() || selectedText()) document.execCommand('copy');
  }
}
