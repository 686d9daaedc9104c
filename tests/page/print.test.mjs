// Printing on paper as the page looks now: one picture per page on its
// own sheet, landscape pages turned clockwise onto portrait sheets, only
// the print set printed, and the set gone afterwards. The printout is
// Chromium's own print to PDF, read back with poppler.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync, readdirSync } from 'node:fs';
import { openPage, launchBrowser } from './lib/harness.mjs';
import { tempDir, pikepdf } from './lib/fixtures.mjs';

let browser;
let tmp;
before(async () => { browser = await launchBrowser(); tmp = tempDir(); });
after(async () => { await browser?.close(); tmp?.remove(); });

// Page 1 portrait A4, page 2 landscape A4, page 3 portrait A4 shown turned
// by /Rotate 90; each with a black square in its shown top-left corner.
function marked(out) {
  pikepdf(`
p = pikepdf.new()
def page(w, h, box, rotate=0):
    p.add_blank_page(page_size=(w, h))
    pg = p.pages[-1]
    pg.Contents = p.make_stream(box.encode())
    if rotate: pg.Rotate = rotate
page(595, 842, '0 g 0 742 100 100 re f')
page(842, 595, '0 g 0 495 100 100 re f')
page(595, 842, '0 g 0 0 100 100 re f', 90)
p.save(sys.argv[1])`, out);
}

// Darkness (0 white … 255 black) of the picture's four corner squares.
function corners(png) {
  return JSON.parse(execFileSync('/usr/bin/python3', ['-c', `
import sys, json
from PIL import Image
im = Image.open(sys.argv[1]).convert('L'); w, h = im.size; s = max(4, w // 20)
def dark(x, y):
    box = im.crop((x, y, x + s, y + s)); px = list(box.getdata())
    return round(255 - sum(px) / len(px))
print(json.dumps({'w': w, 'h': h, 'tl': dark(0, 0), 'tr': dark(w - s, 0), 'bl': dark(0, h - s), 'br': dark(w - s, h - s)}))`, png], { encoding: 'utf8' }));
}

test('Print puts each page on its own sheet, landscape pages turned clockwise, and leaves the page as it was', async () => {
  const file = tmp.path('marked.pdf');
  marked(file);
  const h = await openPage({ browser, testHooks: true });
  try {
    const url = h.serve('/fixture/marked.pdf', file);
    await h.page.evaluate(async (u) => {
      await window.__orvelTest.loadUrl(u, 'marked.pdf', { fresh: true });
      // Printing waits here until the test has taken its printout.
      window.print = () => new Promise((done) => { window.__printDone = done; });
    }, url);
    const before = await h.page.evaluate(() => Array.from(window.__orvelTest.state.bytes.slice(0, 64)).join());
    await h.page.keyboard.press('Control+P');
    await h.page.waitForFunction(() => typeof window.__printDone === 'function', null, { timeout: 30000 });
    const sheets = await h.page.evaluate(() => [...document.querySelectorAll('#printSet .print-sheet img')]
      .map((i) => [i.naturalWidth, i.naturalHeight, i.complete]));
    // 200 dpi: 595 × 842 pt is 1653 × 2339 pixels; turned pages become portrait too.
    assert.deepEqual(sheets, [[1653, 2339, true], [1653, 2339, true], [1653, 2339, true]]);

    const printed = tmp.path('printed.pdf');
    writeFileSync(printed, await h.page.pdf({ format: 'A4', printBackground: true }));
    const info = execFileSync('pdfinfo', [printed], { encoding: 'utf8' });
    assert.match(info, /^Pages: +3$/m, 'one sheet per page, no blank sheet after the last');
    const dir = tmp.path('imgs');
    execFileSync('mkdir', ['-p', dir]);
    execFileSync('pdfimages', ['-png', printed, dir + '/p']);
    const pics = readdirSync(dir).sort().map((f) => corners(dir + '/' + f));
    assert.equal(pics.length, 3, 'only the print set is on paper');
    const dark = (c) => Object.keys(c).filter((k) => k.length === 2 && c[k] > 128);
    // Portrait page: as it is. Landscape pages: their top-left corner ends up top right.
    assert.deepEqual(pics.map(dark), [['tl'], ['tr'], ['tr']]);

    await h.page.evaluate(() => window.__printDone());
    await h.page.waitForFunction(() => !document.getElementById('printSet'));
    const after = await h.page.evaluate(() => Array.from(window.__orvelTest.state.bytes.slice(0, 64)).join());
    assert.equal(after, before);
    assert.equal(await h.page.evaluate(() => document.getElementById('stage').offsetHeight > 0), true);
    assert.deepEqual(h.errors.map(String), []);
  } finally { await h.close(); }
});
