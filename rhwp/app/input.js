// Keyboard, input method and mouse. All typing goes through one hidden
// textarea kept at the caret: plain input arrives as `input` events; Korean
// (and other) composition shows in the textarea itself while it lasts and is
// inserted once, at compositionend. Clipboard events carry plain text.

import { unitSkeleton } from './engine/layout/units.js';

const MOVES = {
  ArrowLeft: 'left', ArrowRight: 'right', ArrowUp: 'up', ArrowDown: 'down', Home: 'home', End: 'end',
};

export function attachInput(app, ime) {
  let composing = false;
  const s = () => app.session;

  const type = (text) => {
    if (!s() || !text) return;
    app.after(s().typeText(text));
  };

  ime.addEventListener('compositionstart', () => {
    composing = true;
    ime.classList.add('composing');
  });
  ime.addEventListener('compositionend', (e) => {
    composing = false;
    ime.classList.remove('composing');
    const text = e.data || ime.value;
    ime.value = '';
    type(text);
  });
  ime.addEventListener('input', (e) => {
    if (composing || e.isComposing) return;
    const text = ime.value;
    ime.value = '';
    if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') return;
    type(text);
  });

  ime.addEventListener('keydown', (e) => {
    try {
      onKey(e);
    } catch (err) {
      e.preventDefault();
      app.status(String((err && err.message) || err));
    }
  });
  function onKey(e) {
    if (!s() || composing || e.isComposing || e.keyCode === 229) return;
    const ctrl = e.ctrlKey || e.metaKey;
    const k = e.key;
    let handled = true;
    if (MOVES[k]) {
      let dir = MOVES[k];
      if (ctrl && (k === 'Home' || k === 'End')) dir = k === 'Home' ? 'docStart' : 'docEnd';
      s().move(dir, e.shiftKey);
      app.showCaret(true);
      app.refreshToolbar();
    } else if (k === 'Enter') {
      if (ctrl) app.run('page:break');
      else if (e.shiftKey) app.after(s().lineBreak());
      else app.after(s().enter());
    } else if (k === 'Backspace') app.after(s().backspace());
    else if (k === 'Delete') app.after(s().del());
    else if (k === 'Tab' && !ctrl) app.after(s().typeText('\t'));
    else if (ctrl && !e.altKey) {
      const c = k.toLowerCase();
      if (c === 'z' && !e.shiftKey) app.run('edit:undo');
      else if (c === 'y' || (c === 'z' && e.shiftKey)) app.run('edit:redo');
      else if (c === 'b') app.run('format:bold');
      else if (c === 'i') app.run('format:italic');
      else if (c === 'u') app.run('format:underline');
      else if (c === 'a') app.run('edit:select-all');
      else if (e.shiftKey && c === 'l') app.run('format:align-left');
      else if (e.shiftKey && c === 'c') app.run('format:align-center');
      else if (e.shiftKey && c === 'r') app.run('format:align-right');
      else if (e.shiftKey && c === 'm') app.run('format:align-justify');
      else if (e.shiftKey && c === 't') app.run('format:align-distribute');
      else handled = false; // copy, cut and paste arrive as clipboard events
    } else handled = false;
    if (handled) e.preventDefault();
  }

  ime.addEventListener('copy', (e) => {
    const text = app.clipboardText != null ? app.clipboardText : (s() ? s().selectedText() : '');
    app.clipboardText = null;
    if (!text) return;
    e.clipboardData.setData('text/plain', text);
    e.preventDefault();
  });
  ime.addEventListener('cut', (e) => {
    if (!s() || !s().hasSelection) return;
    e.clipboardData.setData('text/plain', s().selectedText());
    e.preventDefault();
    app.after(s().cut());
  });
  ime.addEventListener('paste', (e) => {
    const text = e.clipboardData.getData('text/plain');
    e.preventDefault();
    if (text) type(text);
  });

  // Mouse: click places the caret, drag or shift-click selects.
  const pages = app.view.pagesEl;
  let dragging = false;
  const at = (e) => {
    const pt = app.view.pointAt(e.clientX, e.clientY);
    return pt && s() ? s().hit(pt.page, pt.x, pt.y) : null;
  };
  pages.addEventListener('mousedown', (e) => {
    if (e.button !== 0 || !s()) return;
    const pos = at(e);
    e.preventDefault();
    ime.focus({ preventScroll: true });
    if (!pos) return;
    s().setCaret(pos, e.shiftKey);
    if (e.detail === 2) selectWord();
    dragging = true;
    app.showCaret(false);
    app.refreshToolbar();
  });
  window.addEventListener('mousemove', (e) => {
    if (!dragging || !s()) return;
    const pos = at(e);
    if (pos) { s().setCaret(pos, true); app.showCaret(false); }
  });
  window.addEventListener('mouseup', () => {
    if (dragging) { dragging = false; app.refreshToolbar(); }
  });

  function selectWord() {
    const c = s().caret;
    const u = unitSkeleton(c.para);
    let a = c.off;
    let b = c.off;
    const word = (x) => x && x.k === 'c' && /[\p{L}\p{N}_]/u.test(x.ch);
    while (a > 0 && word(u[a - 1])) a--;
    while (b < u.length && word(u[b])) b++;
    s().setCaret({ para: c.para, off: a });
    s().setCaret({ para: c.para, off: b }, true);
  }

  // Keep the hidden textarea under the caret while the view scrolls.
  app.view.container.addEventListener('scroll', () => { if (s()) app.placeIme(s().caretRect()); }, { passive: true });
  window.addEventListener('resize', () => { if (s()) app.placeIme(s().caretRect()); });
}
