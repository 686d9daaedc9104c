// The page's menus follow the mode: the editor's menus replace the PDF
// menus while an HWP document is open. The menus sit above the features and
// install themselves after them, so the host reaches them through hooks; a
// page without them keeps the shell's menu state only.
import { hooks, has, callHook } from '../doc/hooks.js';
import { defineCommand } from '../app/commands.js';
import { updateUI } from '../ui/chrome.js';

export async function rebuildMenus() {
  updateUI();
  try {
    if (has('buildMenus')) hooks.buildMenus();
    else callHook('syncDesktopMenu');
  } catch (e) {
    console.error('menus:', e);
  }
}

// The page's shortcuts (save, print, tabs) while the caret is in the
// editor's frame, where the page's own key handling never sees them.
export async function relayFrameKeys(doc) {
  doc.addEventListener('keydown', (e) => callHook('frameKeyDown', e), true);
}

// Page commands of the HWP host, for the menus and the ribbon.
export function defineHwpCommands(commands) {
  for (const [id, fn] of Object.entries(commands)) defineCommand(id, fn);
}

// A press inside the editor frame never reaches the page: the page's open
// menu and popped-out ribbon are closed from here.
export async function closePageMenus() {
  callHook('closeMenus');
}
