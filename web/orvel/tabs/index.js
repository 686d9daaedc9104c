// Tabs and windows on the page: the tab strip, files that go to new tabs,
// synchronized scrolling and the title bar's platform look.
import { provide, hooks } from '../doc/hooks.js';
import { readBytes } from '../files/read.js';
import { toast } from '../ui/toast.js';
import * as host from '../host.js';
import { openFiles, hasDocument } from '../app/open.js';
import { planTabs } from './route.js';
import { wireTabStrip } from './strip.js';
import { wireSyncScroll } from './sync.js';

export { tabToNewWindow, tabList } from './strip.js';
export { setSyncScroll, syncOn } from './sync.js';

// The tab holds a document of its own (an HWP document, or any PDF but the example).
export const tabHasDoc = () => hasDocument();

export function tabsOn() {
  return host.tabsOn();
}

// Files for this tab or new tabs; false when the caller opens them here.
export async function openInTabs(files, opts = {}) {
  if (!host.tabsOn()) return false;
  const plan = planTabs(files, { hasDoc: tabHasDoc(), here: !!opts.here, slidesOpen: hooks.slidesOpen() });
  if (!plan) return false;
  if (plan.here) await openFiles(plan.here, { ...opts, here: true });
  for (const group of plan.elsewhere) {
    try {
      const records = [];
      for (const f of group) records.push({ name: f.name, data: await readBytes(f), dir: f._dir || '' });
      await host.tabNew(records);
    } catch (e) {
      toast(String((e && e.message) || e), true);
    }
  }
  return true;
}

// The title bar's look follows the system the shell runs on; Linux keeps
// the system's own window frame and buttons.
async function markPlatform() {
  const info = await host.info();
  if (!info) return;
  const os = String(info.os || '');
  const cls = os === 'windows' ? 'tb-win' : os === 'macos' ? 'tb-mac' : 'tb-linux';
  document.body.classList.add(cls);
  const ctl = document.getElementById('winCtl');
  if (ctl && os === 'windows') {
    ctl.hidden = false;
    for (const b of ctl.querySelectorAll('[data-win]')) {
      b.addEventListener('click', () => host.winControl(b.dataset.win).catch(() => {}));
    }
  }
}

function install() {
  provide('openInTabs', openInTabs);
  const strip = document.getElementById('docTabs');
  if (strip) wireTabStrip(strip);
  wireSyncScroll();
  if (host.inShell()) markPlatform();
}

install();
