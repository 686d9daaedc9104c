// The one editor of this page: made on first use, reused for every later
// HWP document, dropped or replaced when the interface language changes.
import { callHook } from '../doc/hooks.js';
import { uiLang } from '../lang.js';
import { studioUrl, HANDSHAKE_MS, REQUEST_MS } from './names.js';
import { newHolder } from './pane.js';
import { hwpDropRelay } from './drop.js';
import { closePageMenus, relayFrameKeys } from './menus.js';

const EMBED_URL = new URL('../../vendor/rhwp-editor/index.js', import.meta.url).href;

let making = null;
// The page's editor and the box of the pane it lives in (null: none yet).
let current = null;
let currentBox = null;

// The page's editor as it is now, or null (none is made).
export const editorNow = () => current;

// The editor that now holds the page's HWP document (a reload's new one).
export function setEditor(ed, box) {
  current = ed;
  currentBox = box;
}

// Makes an editor in a new box of the pane (staged: unseen until shown).
// Resolves to {ed, box}; on failure the box is gone again.
export async function makeEditor(staged = false) {
  if (!/^https?:$/.test(location.protocol)) {
    throw new Error('The HWP editor needs Orvel served over HTTP or HTTPS (its message channel requires it).');
  }
  const { createEditor } = await import(EMBED_URL);
  const box = newHolder(staged);
  try {
    const ed = await createEditor(box, {
      studioUrl: studioUrl(uiLang(), location.href),
      handshakeTimeoutMs: HANDSHAKE_MS,
      requestTimeoutMs: REQUEST_MS,
    });
    adjustFrame(ed);
    return { ed, box };
  } catch (e) {
    box.remove();
    throw e;
  }
}

// The page's editor, made when first asked for.
export async function hwpEditor() {
  if (current) return current;
  if (!making) {
    making = makeEditor(false).then(({ ed, box }) => {
      setEditor(ed, box);
      return ed;
    }).finally(() => { making = null; });
  }
  return making;
}

// Destroys an editor and its box.
export function dropEditor(ed = current, box = currentBox) {
  if (!ed) return;
  try { ed.destroy(); } catch { /* already gone */ }
  if (box) box.remove();
  if (current === ed) setEditor(null, null);
}

// The page's adjustments inside the frame, each on its own: one that fails
// leaves the editor as it is (with its own menu bar, say).
function adjustFrame(ed) {
  const steps = [
    (doc) => {
      // Its menus appear in the page's; its own bar goes.
      const style = doc.createElement('style');
      style.textContent = '#menu-bar{display:none!important}';
      doc.head.appendChild(style);
    },
    (doc) => {
      // Clicks inside the frame never reach the page: a press there closes
      // the page's open menu or popped-out ribbon.
      doc.addEventListener('pointerdown', () => { closePageMenus(); }, true);
    },
    (doc) => hwpDropRelay(doc),
    (doc) => { relayFrameKeys(doc).catch((e) => console.error('HWP editor keys:', e)); },
    (doc) => {
      let keyTimer = 0;
      doc.addEventListener('pointerup', () => setTimeout(() => callHook('hwpRibRefresh'), 120), true);
      doc.addEventListener('keyup', () => {
        clearTimeout(keyTimer);
        keyTimer = setTimeout(() => callHook('hwpRibRefresh'), 300);
      }, true);
    },
  ];
  for (const step of steps) {
    try { step(ed.element.contentDocument); } catch (e) { console.error('HWP editor frame:', e); }
  }
}
