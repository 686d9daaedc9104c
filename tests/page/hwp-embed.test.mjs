// The editor's host protocol end to end in Chromium: the real embed module
// in the page, the real channel module in a stand-in editor frame.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openPage, launchBrowser } from './lib/harness.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const FILES = {
  '/test-rhwp/embed.js': resolve(ROOT, 'rhwp/embed/index.js'),
  '/test-rhwp/channel.js': resolve(ROOT, 'rhwp/app/channel.js'),
  '/test-rhwp/frame.html': resolve(ROOT, 'tests/page/fixtures/hwp-frame.html'),
  '/test-rhwp/frame.js': resolve(ROOT, 'tests/page/fixtures/hwp-frame.js'),
  '/test-rhwp/foreign.html': resolve(ROOT, 'tests/page/fixtures/hwp-foreign.html'),
};

let browser;
let h;
before(async () => {
  browser = await launchBrowser();
  h = await openPage({ browser, files: FILES });
  await h.page.evaluate(async () => {
    window.__embed = await import('/test-rhwp/embed.js');
    const box = document.createElement('div');
    box.id = 'edBox';
    box.style.cssText = 'position:fixed;inset:0;width:600px;height:400px';
    document.body.append(box);
  });
});
after(async () => {
  await h.close();
  await browser.close();
});

// Starts an editor from the stand-in frame in `mode` as window.__made, then
// runs fn in the page (it finds the promise there and the box as #edBox).
async function withEditor(opts, fn) {
  await h.page.evaluate((opts) => {
    const { mode = '', ...rest } = opts;
    window.__made = window.__embed.createEditor(document.getElementById('edBox'),
      { studioUrl: '/test-rhwp/frame.html' + (mode ? '?mode=' + mode : ''), ...rest });
    window.__made.catch(() => {});
  }, opts);
  return h.page.evaluate(fn);
}

test('every operation answers through the channel, bytes crossing both ways', async () => {
  const r = await withEditor({}, async () => {
    const made = window.__made;
    const box = document.getElementById('edBox');
    const ed = await made;
    const out = { inBox: ed.element.parentNode === box && ed.element.tagName };
    const bytes = new Uint8Array([0x50, 0x4b, 3, 4, 9, 9]);
    out.load = await ed.loadFile(bytes, '보고서.hwpx', { skipUnsavedGuard: true });
    out.callerKeeps = bytes.length;
    out.pages = await ed.pageCount();
    out.svg = await ed.getPageSvg(1);
    const hwpx = await ed.exportHwpx();
    out.hwpx = [hwpx.constructor.name, ...hwpx];
    const hwp = await ed.exportHwp();
    out.hwp = [hwp.constructor.name, ...hwp];
    out.before = await ed.getDocumentState();
    out.notified = await ed.notifySaved('보고서-1.hwpx');
    out.after = await ed.getDocumentState();
    await ed.notifySaved();
    out.cleared = (await ed.getDocumentState()).saved;
    out.bad = await ed.loadFile(new Uint8Array(0), 'empty.hwpx').then(() => 'resolved', (e) => e.message);
    ed.destroy();
    out.gone = !box.querySelector('iframe');
    out.afterDestroy = await ed.pageCount().then(() => 'resolved', (e) => e.message);
    return out;
  });
  assert.equal(r.inBox, 'IFRAME');
  assert.deepEqual(r.load, { pageCount: 2, name: '보고서.hwpx', size: 6, first: 0x50, opts: { skipUnsavedGuard: true } });
  assert.equal(r.callerKeeps, 6, 'the caller\'s bytes are not detached by the transfer');
  assert.equal(r.pages, 2);
  assert.match(r.svg, /^<svg [^>]*data-page="1"/);
  assert.deepEqual(r.hwpx, ['Uint8Array', 0x50, 0x4b, 3, 4, 7]);
  assert.deepEqual(r.hwp, ['Uint8Array', 0xd0, 0xcf, 0x11, 0xe0]);
  assert.deepEqual(r.before, { dirty: true, pageCount: 2, name: '보고서.hwpx', saved: 'never' });
  assert.equal(r.notified, undefined);
  assert.deepEqual(r.after, { dirty: false, pageCount: 2, name: '보고서.hwpx', saved: '보고서-1.hwpx' });
  assert.equal(r.cleared, null, 'notifySaved() without a name passes none');
  assert.equal(r.bad, 'not an HWP document');
  assert.equal(r.gone, true);
  assert.match(r.afterDestroy, /closed \(pageCount\)/);
});

test('a frame that never shakes hands is rejected within the timeout and removed', async () => {
  for (const [mode, expect] of [['silent', /did not start within 1 s/], ['fail', /^fonts could not be loaded$/]]) {
    const r = await withEditor({ mode, handshakeTimeoutMs: 800 }, async () => {
    const made = window.__made;
    const box = document.getElementById('edBox');
      const t0 = performance.now();
      const seen = await new Promise((ok) => setTimeout(() => ok(!!box.querySelector('iframe')), 100));
      const msg = await made.then(() => 'resolved', (e) => e.message);
      return { msg, ms: performance.now() - t0, seen, left: box.querySelectorAll('iframe').length };
    });
    assert.match(r.msg, expect, mode);
    assert.ok(r.ms < 2500, mode + ': rejected after ' + r.ms + ' ms');
    if (mode === 'silent') assert.equal(r.seen, true, 'the frame was there while waiting');
    assert.equal(r.left, 0, mode + ': frame removed');
  }
});

test('a request timeout names its operation; destroy rejects what is pending', async () => {
  const r = await withEditor({ requestTimeoutMs: 400 }, async () => {
    const made = window.__made;
    const ed = await made;
    const t0 = performance.now();
    const timedOut = await ed.getPageSvg(99).then(() => 'resolved', (e) => e.message);
    const ms = performance.now() - t0;
    const stillWorks = await ed.pageCount();
    ed.destroy();
    return { timedOut, ms, stillWorks };
  });
  assert.match(r.timedOut, /getPageSvg/);
  assert.ok(r.ms >= 350 && r.ms < 2000, 'timed out after ' + r.ms + ' ms');
  assert.equal(r.stillWorks, 2, 'a timed-out request leaves the channel working');

  const d = await withEditor({}, async () => {
    const made = window.__made;
    const box = document.getElementById('edBox');
    const ed = await made;
    const hanging = ed.getPageSvg(99).then(() => 'resolved', (e) => e.message);
    const load = ed.loadFile(new Uint8Array([1]), 'a.hwpx');
    ed.destroy();
    return { hanging: await hanging, load: await load.then(() => 'resolved', (e) => e.message), left: box.querySelectorAll('iframe').length };
  });
  assert.match(d.hanging, /closed \(getPageSvg\)/);
  assert.match(d.load, /closed \(loadFile\)|^resolved$/);
  assert.equal(d.left, 0);
});

test('handshake messages from another window or origin are ignored', async () => {
  // Another same-origin frame, and the page itself, say hello (and that the
  // editor failed) while the editor's own frame stays silent: neither may
  // decide how the start ends.
  const r = await withEditor({ mode: 'silent', handshakeTimeoutMs: 1200 }, async () => {
    const made = window.__made;
    const other = document.createElement('iframe');
    other.src = '/test-rhwp/foreign.html';
    document.body.append(other);
    await new Promise((ok) => { other.onload = ok; });
    const s = other.contentDocument.createElement('script');
    s.textContent = "parent.postMessage({type: 'rhwp:hello', protocol: 1}, location.origin);"
      + "parent.postMessage({type: 'rhwp:failed', message: 'spoofed'}, location.origin)";
    other.contentDocument.body.append(s);
    window.postMessage({ type: 'rhwp:hello', protocol: 1 }, location.origin);
    window.postMessage({ type: 'rhwp:failed', message: 'spoofed' }, location.origin);
    const msg = await made.then(() => 'resolved', (e) => e.message);
    other.remove();
    return msg;
  });
  assert.match(r, /did not start/);

  // The frame's end: a parent of another origin (localhost vs 127.0.0.1)
  // that hands over a port gets no answer, and never hears the hello.
  const port = new URL(h.origin).port;
  const page = await h.page.context().newPage();
  try {
    await page.goto('http://localhost:' + port + '/test-rhwp/foreign.html');
    const got = await page.evaluate(async (src) => {
      const heard = [];
      window.addEventListener('message', (e) => heard.push(e.data && e.data.type));
      const f = document.createElement('iframe');
      f.src = src;
      document.body.append(f);
      await new Promise((ok) => { f.onload = ok; });
      await new Promise((ok) => setTimeout(ok, 300));
      const ch = new MessageChannel();
      const answers = [];
      ch.port1.onmessage = (e) => answers.push(e.data);
      f.contentWindow.postMessage({ type: 'rhwp:connect', protocol: 1 }, '*', [ch.port2]);
      ch.port1.postMessage({ id: 1, op: 'pageCount', args: [] });
      await new Promise((ok) => setTimeout(ok, 600));
      return { heard, answers };
    }, h.origin + '/test-rhwp/frame.html');
    assert.deepEqual(got, { heard: [], answers: [] });
  } finally { await page.close(); }
});
