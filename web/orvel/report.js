// Telling the shell (and the window title) about this tab's document:
// whether it holds one, whether it has unsaved changes, and its title. Runs
// with the menu-state sync, 120 ms after any interface update, pointer
// release or key release.
import { state } from './doc/state.js';
import { isDirty } from './doc/changes.js';
import { callHook } from './doc/hooks.js';
import { docReport, baseName as baseOf } from './core/names.js';
import * as host from './host.js';

let last = null;
let timer = 0;

export { isDirty };

// Base of every output name: the document's name without ".pdf", or "document".
export const baseName = (name = state.name) => baseOf(name);

export function reportDoc() {
  const r = docReport(state, isDirty());
  document.title = r.windowTitle;
  if (last && last.doc === r.doc && last.dirty === r.dirty && last.title === r.title && last.name === r.name) return;
  if (host.docState({ doc: r.doc, dirty: r.dirty, title: r.windowTitle, name: r.name })) last = r;
}

export function scheduleSync() {
  clearTimeout(timer);
  timer = setTimeout(() => {
    callHook('syncDesktopMenu');
    reportDoc();
  }, 120);
}

export function wireSync() {
  window.addEventListener('pointerup', scheduleSync, true);
  window.addEventListener('keyup', scheduleSync, true);
  if (!('__orvelState' in window)) exposeCurrentState();
}

// The shell asks for this before it decides to close a tab or window: the
// report above runs a moment after a change, so an edit made just before
// a close could otherwise be lost without a question.
export function exposeCurrentState() {
  Object.defineProperty(window, '__orvelState', {
    value: () => {
      const r = docReport(state, isDirty());
      return { doc: r.doc, dirty: r.dirty, name: r.name };
    },
    configurable: false,
    writable: false,
  });
}
