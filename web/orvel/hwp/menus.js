// The page's menus follow the mode: the editor's menus replace the PDF
// menus while an HWP document is open. The menu module is optional here,
// so the host works (with the shell's menu state only) without it.
import { callHook } from '../doc/hooks.js';
import { updateUI } from '../ui/chrome.js';

let menus = null;

function menuModule() {
  if (!menus) menus = import('../menu/index.js').catch(() => null);
  return menus;
}

export async function rebuildMenus() {
  updateUI();
  const m = await menuModule();
  try {
    if (m && typeof m.buildMenus === 'function') m.buildMenus();
    else callHook('syncDesktopMenu');
  } catch (e) {
    console.error('menus:', e);
  }
}

// The page's shortcuts (save, print, tabs) while the caret is in the
// editor's frame, where the page's own key handling never sees them.
export async function relayFrameKeys(doc) {
  const m = await menuModule();
  if (!m || typeof m.onFrameKeyDown !== 'function') return;
  doc.addEventListener('keydown', (e) => m.onFrameKeyDown(e), true);
}

// Page commands of the HWP host, for the menus and the ribbon.
export async function defineHwpCommands(commands) {
  const m = await menuModule();
  if (!m || typeof m.defineCommand !== 'function') return;
  for (const [id, fn] of Object.entries(commands)) m.defineCommand(id, fn);
}

// A press inside the editor frame never reaches the page: the page's open
// menu and popped-out ribbon are closed from here.
export async function closePageMenus() {
  const [panel, ribbon] = await Promise.all([
    import('../menu/panel.js').catch(() => null), import('../menu/ribbon.js').catch(() => null)]);
  try {
    if (panel && typeof panel.closeMenus === 'function') panel.closeMenus();
    if (ribbon && typeof ribbon.closeFloating === 'function') ribbon.closeFloating();
  } catch (e) {
    console.error('menus:', e);
  }
}
