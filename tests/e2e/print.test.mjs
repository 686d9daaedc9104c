// Printing in the real shell: Ctrl+P prepares the sheets, the system print
// dialog comes up, printing to a PDF file writes one sheet per page with
// the landscape page turned, and the sheets are gone once it is done; a
// cancelled dialog prints nothing.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { startOrvel } from './lib/orvel.mjs';
import { waitFor } from './lib/cdp.mjs';

let o;
after(async () => { if (o) await o.close(); });

// A portrait and a landscape page.
function twoPages(out) {
  execFileSync('/usr/bin/python3', ['-c', `import sys, pikepdf
p = pikepdf.new()
for w, h in ((595, 842), (842, 595)):
    p.add_blank_page(page_size=(w, h))
    p.pages[-1].Contents = p.make_stream(b'0 g 20 20 100 100 re f')
p.save(sys.argv[1])`, out]);
}

// Per sheet of a PDF, the corners (tl, tr, bl, br) holding dark pixels.
function darkCorners(pdf) {
  return JSON.parse(execFileSync('/usr/bin/python3', ['-c', `import sys, json, subprocess, io
from PIL import Image
out = []
for n in (1, 2):
    png = subprocess.run(['pdftoppm', '-r', '24', '-gray', '-png', '-f', str(n), '-l', str(n), sys.argv[1]], capture_output=True, check=True).stdout
    im = Image.open(io.BytesIO(png)).convert('L'); w, h = im.size; s = w // 4
    boxes = {'tl': (0, 0), 'tr': (w - s, 0), 'bl': (0, h - s), 'br': (w - s, h - s)}
    out.append([k for k, (x, y) in boxes.items() if min(im.crop((x, y, x + s, y + s)).getdata()) < 100])
print(json.dumps(out))`, pdf], { encoding: 'utf8' }));
}

async function pressCtrlP(page) {
  const { Input } = page.client;
  for (const type of ['rawKeyDown', 'keyUp']) {
    await Input.dispatchKeyEvent({ type, key: 'p', code: 'KeyP', windowsVirtualKeyCode: 80, modifiers: 2 });
  }
}

function printDialog(env) {
  return waitFor(() => execFileSync('sh', ['-c', 'xdotool search --onlyvisible --name "^Print$" || true'], { env })
    .toString().trim().split('\n')[0], { timeout: 30000, what: 'the Print dialog' });
}

function answer(env, id, key) {
  execFileSync('xdotool', ['windowactivate', '--sync', id], { env });
  execFileSync('xdotool', ['key', key], { env });
}

test('Ctrl+P prints every page through the system dialog, and a cancelled dialog prints nothing', async () => {
  o = await startOrvel(['a.pdf'], { prepare: (dir) => twoPages(join(dir, 'a.pdf')) });
  const { env } = o.session;
  await waitFor(() => o.page.evaluate("document.title === 'a.pdf — Orvel'"), { timeout: 30000, what: 'the document' });

  await pressCtrlP(o.page);
  const dialog = await printDialog(env);
  // The sheets are ready before the dialog asks.
  assert.equal(await o.page.evaluate("document.querySelectorAll('#printSet .print-sheet img').length"), 2);
  // With no printer installed the dialog prints to a PDF file named after the document.
  answer(env, dialog, 'Return');
  const out = join(env.HOME, 'a-print.pdf');
  await waitFor(() => existsSync(out) && readFileSync(out, 'latin1').trimEnd().endsWith('%%EOF'), { timeout: 30000, what: 'the printout' });
  await waitFor(() => o.page.evaluate("!document.getElementById('printSet')"), { what: 'the sheets to go' });
  const info = execFileSync('pdfinfo', [out], { encoding: 'utf8' });
  assert.match(info, /^Pages: +2$/m);
  const [w, h] = /^Page size: +([\d.]+) x ([\d.]+)/m.exec(info).slice(1).map(Number);
  assert.ok(h > w, 'portrait sheets');
  // Each page's square (drawn at its bottom left) where the sheet shows it:
  // the landscape page is turned clockwise, so its bottom left goes to the top left.
  assert.deepEqual(darkCorners(out), [['bl'], ['tl']]);

  const written = statSync(out).mtimeMs;
  await pressCtrlP(o.page);
  answer(env, await printDialog(env), 'Escape');
  await waitFor(() => o.page.evaluate("!document.getElementById('printSet')"), { what: 'the sheets to go after cancelling' });
  assert.equal(statSync(out).mtimeMs, written);
  assert.equal(await o.page.evaluate("document.getElementById('toast').classList.contains('error')"), false);
});
