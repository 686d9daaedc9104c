// The HWP editor host installs itself: opening HWP documents in the editor
// frame, leaving and saving them, the document line and the shell's
// unsaved-changes state, and the reload on a change of language.
import { provide } from '../doc/hooks.js';
import { state } from '../doc/state.js';
import { openHwp, leaveHwp, closeHwp, hwpConfirmDiscard } from './document.js';
import { saveHwp, saveHwpDialog, savableFormats } from './save.js';
import { hwpMeta, hwpRefresh, startRefreshTimer } from './refresh.js';
import { hwpReloadEditor } from './reload.js';
import { hwpEditor, editorNow } from './editor.js';
import { hwpPane } from './pane.js';
import { hwpDropRelay } from './drop.js';
import { defineHwpCommands } from './menus.js';
// Save as PDF, Print and Convert to PDF: the page's SVG-to-PDF maker.
import './pdf-commands.js';

provide('openHwp', openHwp);
provide('leaveHwp', leaveHwp);
provide('saveHwp', () => saveHwpDialog());
provide('hwpMeta', () => hwpMeta());
hwpPane();
startRefreshTimer();
defineHwpCommands({ hwpClose: closeHwp });

// The editor picks its language only when it loads: a language switch
// reloads it (or drops an editor that holds no document).
import('../i18n/index.js')
  .then((m) => { if (m && typeof m.onLangChange === 'function') m.onLangChange(() => hwpReloadEditor()); })
  .catch(() => {});

if (window.__orvelWantTest) {
  window.__orvelHwp = {
    state, openHwp, leaveHwp, closeHwp, hwpConfirmDiscard, saveHwp, saveHwpDialog, savableFormats,
    hwpMeta, hwpRefresh, hwpReloadEditor, hwpEditor, editorNow, hwpDropRelay,
  };
}
