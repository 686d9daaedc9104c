// An HWP document named on the command line opens in the editor inside the
// real shell's tab: the editor frame from the program's own assets, its
// pages drawn, the document's name in the window title, and an edit the
// shell hears of as unsaved.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync } from 'node:fs';
import { join } from 'node:path';
import { startOrvel, ROOT } from './lib/orvel.mjs';
import { waitFor } from './lib/cdp.mjs';

const DOC = join(ROOT, '../shared/corpus/hwpx/hwpxlib__SimpleCompose.hwpx');
let o;
after(async () => { if (o) await o.close(); });

test('an HWPX document opens in the editor in a tab of the shell and an edit is reported unsaved', async () => {
  o = await startOrvel(['보고서.hwpx'], { prepare: (dir) => copyFileSync(DOC, join(dir, '보고서.hwpx')) });
  const shown = await waitFor(() => o.page.evaluate(`(() => {
    const f = document.querySelector('#hwpPane iframe');
    const d = f && f.contentDocument;
    const canvases = d ? d.querySelectorAll('#scroll-container canvas').length : 0;
    return canvases && document.title !== 'Orvel' ? { canvases, frame: new URL(f.src).pathname, mode: document.body.classList.contains('hwpmode'),
      info: document.getElementById('docInfo').textContent, title: document.title } : null;
  })()`), { timeout: 60000, what: 'the editor to show the pages' });
  assert.deepEqual(shown, { canvases: 1, frame: '/rhwp/', mode: true, info: 'HWPX · 1 page', title: '보고서.hwpx — Orvel' });
  // A click into the first page's text and a typed letter, as the user would.
  const [x, y] = await o.page.evaluate(`(() => {
    const f = document.querySelector('#hwpPane iframe');
    const c = f.contentDocument.querySelector('#scroll-container canvas').getBoundingClientRect();
    const r = f.getBoundingClientRect();
    return [r.left + c.left + 120, r.top + c.top + 110];
  })()`);
  const { Input } = o.page.client;
  for (const type of ['mousePressed', 'mouseReleased']) await Input.dispatchMouseEvent({ type, x, y, button: 'left', clickCount: 1 });
  await Input.insertText({ text: 'x' });
  await waitFor(() => o.page.evaluate('window.__orvelState().dirty'), { timeout: 5000, what: 'the unsaved state' });
  await waitFor(async () => /^● 보고서\.hwpx — Orvel$/.test(await o.page.evaluate('document.title')), { timeout: 5000, what: 'the unsaved mark in the title' });
});
