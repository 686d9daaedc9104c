// A handle for the page tests, only present when the test harness asks for
// it before the page starts (window.__orvelWantTest).
import { state } from '../doc/state.js';
import { isDirty, markSaved } from '../doc/changes.js';
import { hooks, provide } from '../doc/hooks.js';
import { toast } from '../ui/toast.js';
import { updateUI } from '../ui/chrome.js';
import { openDialog, dialogOpen } from '../ui/dialog.js';
import { toggleTheme } from '../ui/theme.js';
import { reportDoc } from '../report.js';
import * as pages from '../stage/pages.js';
import * as zoom from '../stage/zoom.js';
import * as nav from '../stage/nav.js';
import { setView } from '../stage/view.js';
import { loadBytes } from './load.js';
import { pushHistory, dropHistory, undo } from './history.js';
import { openFiles, openTabFiles, desktopFiles, userCancelled, forgetUserCancel } from './open.js';
import { saveDoc, writeDoc, exportBytes, download } from './save.js';
import * as i18n from '../i18n/index.js';

export function exposeTestHooks() {
  window.__orvelTest = {
    state, isDirty, hooks,
    // What a successful save does to the bookkeeping.
    markSaved() { markSaved(); updateUI(); },
    provide, toast, openDialog, dialogOpen, toggleTheme, reportDoc,
    pages, zoom, nav, setView, loadBytes, pushHistory, dropHistory, undo, openFiles,
    openTabFiles, desktopFiles, userCancelled, forgetUserCancel, saveDoc, writeDoc, exportBytes, download, i18n,
    // Loads a file the test server serves.
    async loadUrl(url, name, opts) {
      const r = await fetch(url);
      return loadBytes(new Uint8Array(await r.arrayBuffer()), name, opts);
    },
  };
}
