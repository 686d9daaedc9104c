import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, launchBrowser } from './lib/harness.mjs';

test('the workspace page loads as ES modules and shows the title bar', async () => {
  const h = await openPage();
  try {
    assert.equal(await h.page.textContent('#titleBar .app-name'), 'Orvel');
    assert.deepEqual(h.errors, []);
  } finally { await h.close(); }
});

// The page's own window buttons stand in for a system frame only where there
// is none (Windows); elsewhere the system's buttons are the only ones.
test('the page\'s window buttons show and work only where the window has no system frame', async () => {
  const browser = await launchBrowser();
  try {
    // Shown = laid out with a size: neither display none nor squeezed away.
    const look = (page) => page.$$eval('#winCtl button', (bs) => bs.map((b) => {
      const r = b.getBoundingClientRect();
      return getComputedStyle(b.parentElement).display !== 'none' && r.width > 0 && r.height > 0;
    }));
    const none = [false, false, false];
    for (const [os, cls] of [['linux', 'tb-linux'], ['macos', 'tb-mac'], ['', 'tb-linux']]) {
      const h = await openPage({ browser, replies: { app_info: { version: '0.1.0', os, arch: 'x86_64', kind: 'portable', store: false, first: true } } });
      try {
        await h.page.waitForFunction((c) => document.body.classList.contains(c), cls);
        assert.deepEqual(await look(h.page), none, os || 'no os');
      } finally { await h.close(); }
    }
    const plain = await openPage({ browser, noShell: true });
    try {
      assert.deepEqual(await look(plain.page), none, 'plain browser');
    } finally { await plain.close(); }

    const h = await openPage({ browser, replies: { app_info: { version: '0.1.0', os: 'windows', arch: 'x86_64', kind: 'portable', store: false, first: true } } });
    try {
      await h.page.waitForFunction(() => document.body.classList.contains('tb-win'));
      assert.deepEqual(await look(h.page), [true, true, true]);
      for (const w of ['min', 'max', 'close']) await h.page.click(`#winCtl [data-win="${w}"]`);
      const sent = (await h.calls()).filter((c) => c.name === 'win_control').map((c) => c.args.action);
      assert.deepEqual(sent, ['min', 'max', 'close']);
    } finally { await h.close(); }
  } finally { await browser.close(); }
});
