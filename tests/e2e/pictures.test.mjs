// A phone's HEIC picture named on the command line opens in the real shell
// as one page of the picture's proportions. The shell's engine refuses to
// compile WebAssembly over 4 KB synchronously on the page's main thread, as
// libheif's web build does: only this layer runs that engine.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { startOrvel } from './lib/orvel.mjs';
import { waitFor } from './lib/cdp.mjs';
import { writeHeic } from './lib/picture.mjs';

let o;
after(async () => { if (o) await o.close(); });

test('a HEIC picture named on the command line opens as one page of its proportions', async () => {
  o = await startOrvel(['photo.heic'], { prepare: (dir) => writeHeic(join(dir, 'photo.heic'), 64, 32) });
  // Either the page or the error the open ended with.
  const shown = await waitFor(() => o.page.evaluate(`(() => {
    const toast = document.getElementById('toast');
    if (toast.classList.contains('error')) return { error: toast.textContent };
    if (!window.__orvelState().doc) return null;
    const frames = [...document.querySelectorAll('#pages .page-frame')];
    const sized = frames.filter((f) => f.style.getPropertyValue('--w'));
    if (!frames.length || sized.length !== frames.length) return null;
    return { frames: frames.length, w: Number(sized[0].style.getPropertyValue('--w')), h: Number(sized[0].style.getPropertyValue('--h')),
      name: document.getElementById('docName').textContent };
  })()`), { timeout: 60000, what: "the picture's page or an error" });
  assert.deepEqual(shown, { frames: 1, w: 842, h: 421, name: 'photo.pdf' });
});
