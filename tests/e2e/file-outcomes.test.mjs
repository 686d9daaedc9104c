// What a user sees for every kind of file, good or hostile, in the real
// shell: one running Orvel shows a control PDF; each file is then named on
// the command line of a later launch (or dropped on the control tab) and
// must end, within 10 s, in exactly one of
//   pages:   a new tab shows the file with N pages (N as qpdf counts them);
//   perPage: a new tab shows the file, with a message in each frame it
//            could not draw;
//   message: a message on the control tab, whose document is as it was;
// while no renderer of the program holds more than 1.5 GB.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startOrvel, makeSession } from './lib/orvel.mjs';
import { attach, waitFor } from './lib/cdp.mjs';
import { tinyPdf } from './lib/pdf.mjs';
import { watchRenderers } from './lib/renderers.mjs';
import { imageBomb, contentBomb, badXref, trailerWithoutRoot, pageTreeLoop, nestedArrays } from './lib/bad-pdfs.mjs';

const PYTHON = '/usr/bin/python3';
const OUTCOME_MS = 10000;
const RENDERER_LIMIT = 1.5 * 1024 ** 3;

const write = (dir, name, bytes) => { writeFileSync(join(dir, name), bytes); return name; };
const py = (dir, script) => execFileSync(PYTHON, ['-c', script], { cwd: dir });
const qpdfPages = (file) => Number(execFileSync('qpdf', ['--show-npages', file]).toString().trim());

// A PDF of `n` pages put together by qpdf from one-page files.
function pagesPdf(dir, name, n) {
  const one = write(dir, `one-${name}`, tinyPdf(name));
  execFileSync('qpdf', ['--empty', '--pages', ...Array(n).fill(one), '--', name], { cwd: dir });
  return name;
}

// A small Windows metafile: EMR_HEADER (88 bytes, " EMF" signature) and EMR_EOF.
function emfFile(dir) {
  py(dir, 'import struct\nh = struct.pack("<II4i4iIIIIHHIII2i2i", 1, 88, 0, 0, 99, 99, 0, 0, 2540, 2540, 0x464D4520, 0x10000, 108, 2, 1, 0, 0, 0, 0, 1024, 768, 320, 240)\n'
    + 'e = struct.pack("<IIIII", 14, 20, 0, 16, 20)\nopen("drawing.emf", "wb").write(h + e)');
  return 'drawing.emf';
}

// A two-page PDF with a text file attached, encrypted by qpdf with the
// user password `written` (options before --encrypt in pre, after the
// key length in args).
function protectedPdf(dir, name, written, bits, { pre = [], args = [] } = {}) {
  const plain = pagesPdf(dir, `plain-${name}`, 2);
  write(dir, 'note.txt', 'attached\n');
  execFileSync('qpdf', [plain, '--add-attachment', 'note.txt', '--', `att-${name}`], { cwd: dir });
  execFileSync('qpdf', [...pre, '--encrypt', written, 'owner', bits, ...args, '--', `att-${name}`, name], { cwd: dir });
  return name;
}

// Answers the tab's password prompt with `typed`; the file must then be
// shown and its plain copy made without an error message on the way.
const answerPassword = (typed, file) => async (tab) => {
  await waitFor(() => tab.evaluate(`!!document.getElementById('cryptPassword')`), { timeout: OUTCOME_MS, what: 'the password prompt' });
  await tab.evaluate(`(() => {
    const t = document.getElementById('toast');
    window.__errorsShown = [];
    new MutationObserver(() => { if (t.classList.contains('error')) window.__errorsShown.push(t.textContent); })
      .observe(t, { childList: true, characterData: true, subtree: true, attributes: true });
    document.getElementById('cryptPassword').value = ${JSON.stringify(typed)};
    document.querySelector('dialog.modal button[data-id="ok"]').click();
    return true;
  })()`);
  const end = await waitFor(() => tab.evaluate(`import('/orvel/doc/state.js').then(({ state }) =>
    document.querySelector('dialog.modal .crypt-wrong') ? 'refused' : state.name === ${JSON.stringify(file)} && state.bytes ? 'shown' : null)`),
  { timeout: OUTCOME_MS, what: 'the file shown after its password' });
  assert.equal(end, 'shown', 'the password opens the file');
  await tab.evaluate(`import('/orvel/doc/working.js').then((m) => m.bytesReady()).then(() => true)`);
  assert.deepEqual(await tab.evaluate('window.__errorsShown'), [], 'no error after the password');
};

// For rows whose file must also be drawn, not only counted: waits in the
// new tab until its first page is on screen (the renderer is watched
// meanwhile).
const firstPageDrawn = (tab) => waitFor(() => tab.evaluate(`import('/orvel/doc/state.js')
  .then(({ state }) => !!(state.pages[0] && state.pages[0].rendered))`), { timeout: OUTCOME_MS, what: 'the first page drawn' });

// Each row: name; make(dir) writes the fixture into dir (with real tools)
// and answers its file name; via: 'cli' (default: a later launch names it)
// or 'drop' (the file dropped on the control tab); args(file): the later
// launch's arguments, when not just the file; lang: 'ko' runs the row with
// the Korean interface; inTab(tab): run in the file's new tab once it is
// there (to answer a password prompt, say), tab.evaluate(expression)
// answering values; expect: {pages: N | 'qpdf'}, {perPage: true} or
// {message: the text as shown, or a RegExp}. Rows for further fixtures go
// at the end.
const CASES = [
  { name: 'a good PDF (control)', make: (dir) => pagesPdf(dir, 'good.pdf', 2), expect: { pages: 'qpdf' } },
  { name: 'a 0-byte PDF', make: (dir) => write(dir, 'empty.pdf', ''), expect: { message: 'This file is empty.' } },
  { name: 'a 0-byte HWP', make: (dir) => write(dir, 'empty.hwp', ''), expect: { message: 'This file is empty.' } },
  { name: 'a 0-byte HWPX, Korean interface', make: (dir) => write(dir, 'empty.hwpx', ''), lang: 'ko', expect: { message: '빈 파일입니다.' } },
  { name: 'a 0-byte PDF dropped on the page', make: (dir) => write(dir, 'dropped.pdf', ''), via: 'drop', expect: { message: 'This file is empty.' } },
  {
    name: 'a PDF whose page tree is empty (/Count 0, no kids)',
    make: (dir) => { py(dir, 'import pikepdf; pikepdf.Pdf.new().save("nopages.pdf")'); return 'nopages.pdf'; },
    expect: { message: 'This PDF has no pages.' },
  },
  {
    name: 'a PDF whose page tree holds nulls, Korean interface',
    make: (dir) => {
      py(dir, 'import pikepdf\np = pikepdf.Pdf.new()\np.Root.Pages.Kids = pikepdf.Array([None, None])\np.save("nullkids.pdf")');
      return 'nullkids.pdf';
    },
    lang: 'ko',
    expect: { message: '쪽이 없는 PDF입니다.' },
  },
  {
    name: 'an EMF picture (a kind the program does not take)',
    make: (dir) => emfFile(dir),
    expect: { message: 'Open a PDF, pictures, an HWP/HWPX or a Word/Excel/PowerPoint file.' },
  },
  {
    name: 'a flat OpenDocument presentation, Korean interface',
    make: (dir) => write(dir, 'slides.fodp', '<?xml version="1.0" encoding="UTF-8"?>\n<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      + 'office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation"><office:body><office:presentation/></office:body></office:document>\n'),
    lang: 'ko',
    expect: { message: 'PDF, 그림, HWP/HWPX 또는 Word·Excel·PowerPoint 파일을 여세요.' },
  },
  {
    name: 'an AES-256 PDF with an attached file, opened with its password',
    make: (dir) => protectedPdf(dir, 'att-aes256.pdf', 'u', '256'),
    inTab: answerPassword('u', 'att-aes256.pdf'),
    expect: { pages: 2 },
  },
  {
    name: 'an RC4-128 PDF with an attached file, opened with its password',
    make: (dir) => protectedPdf(dir, 'att-rc4.pdf', 'u', '128', { pre: ['--allow-weak-crypto'], args: ['--use-aes=n'] }),
    inTab: answerPassword('u', 'att-rc4.pdf'),
    expect: { pages: 2 },
  },
  {
    // qpdf prepares no password: given the SASLprep form of "pª\u00adw"
    // ("paw") as bytes, it writes what a writer that prepares it writes.
    name: 'an AES-256 PDF whose password holds "ª" and a soft hyphen, opened with the password as typed',
    make: (dir) => protectedPdf(dir, 'saslprep.pdf', 'paw', '256', { pre: ['--password-mode=bytes'] }),
    inTab: answerPassword('p\u00aa\u00adw', 'saslprep.pdf'),
    expect: { pages: 2 },
  },
  // Streams unpacking to gigabytes: the page shows without them.
  { name: 'a PDF whose picture unpacks to 1.5 GB', make: (dir) => imageBomb(dir, 'image-bomb.pdf', 1.5), inTab: firstPageDrawn, expect: { pages: 'qpdf' } },
  { name: 'a PDF whose content stream unpacks to 1 GB', make: (dir) => contentBomb(dir, 'content-bomb.pdf', 1), inTab: firstPageDrawn, expect: { pages: 'qpdf' } },
  // Damaged cross-reference sections, repaired from the objects in the file.
  { name: 'a PDF whose content stream\'s cross-reference entry points beside it', make: (dir) => badXref(dir), inTab: firstPageDrawn, expect: { pages: 'qpdf' } },
  { name: 'a PDF whose trailer names no catalog (qpdf gives up too)', make: (dir) => trailerWithoutRoot(dir), inTab: firstPageDrawn, expect: { pages: 1 } },
  // Pages pdf.js cannot draw.
  { name: 'a PDF whose page tree loops back to its root', make: (dir) => pageTreeLoop(dir), expect: { perPage: true } },
  { name: 'a PDF whose content stream nests arrays 100,000 deep', make: (dir) => nestedArrays(dir), expect: { perPage: true } },
  // Rows for further fixtures go here.
];

let o;
let dir;
let control;
let controlTab;

const pageTargets = async () => (await o.session.targets()).filter((t) => t.url.startsWith(o.origin));

// What a tab shows: its document, the message at the bottom, and the
// frames' own messages.
const VIEW = `import('/orvel/doc/state.js').then(({ state }) => {
  const toast = document.getElementById('toast');
  const stage = document.getElementById('stage');
  return {
    ready: document.documentElement.dataset.ready === '1', visible: document.visibilityState === 'visible',
    name: state.name, bytes: state.bytes ? state.bytes.length : 0, pages: state.numPages, frames: state.pages.length,
    sample: !!state.sample, hwp: !!state.hwp,
    message: toast && toast.classList.contains('show') ? toast.textContent : '',
    error: !!toast && toast.classList.contains('show') && toast.classList.contains('error'),
    perPage: stage ? stage.textContent.split("This page couldn't be drawn").length - 1 : 0,
  };
})`;

const tabList = (page) => page.evaluate('new Promise((ok) => window.orvel.onTabs((l) => ok(l)))');

const setLang = (page, lang) => page.evaluate(`import('/orvel/i18n/index.js').then((m) => { m.setLang(${JSON.stringify(lang)}); return true; })`);

// The file dropped on the control tab, as the system's drag would deliver it.
function dropOn(page, name, bytes) {
  return page.evaluate(`(() => {
    const bytes = Uint8Array.from(atob(${JSON.stringify(bytes.toString('base64'))}), (c) => c.charCodeAt(0));
    const dt = new DataTransfer();
    dt.items.add(new File([bytes], ${JSON.stringify(name)}));
    for (const type of ['dragenter', 'dragover', 'drop']) window.dispatchEvent(new DragEvent(type, { dataTransfer: dt, bubbles: true, cancelable: true }));
    return true;
  })()`);
}

before(async () => {
  o = await startOrvel(['control.pdf'], { prepare: (d) => pagesPdf(d, 'control.pdf', 3) });
  dir = o.session.dir;
  const pages = qpdfPages(join(dir, 'control.pdf'));
  control = await waitFor(async () => {
    const v = await o.page.evaluate(VIEW);
    return v.pages === pages && v.name === 'control.pdf' ? v : null;
  }, { timeout: 30000, what: 'the control document' });
  controlTab = (await tabList(o.page)).find((t) => t.active).id;
});

after(async () => { if (o) await o.close(); });

// Thumbnails are drawn in an offscreen canvas, made into PNG files in idle
// time and shown as images: all of that must hold in the program's engine.
test('the control document\'s thumbnails are images at the rail\'s device-pixel width', async () => {
  const THUMBS = `(() => {
    const imgs = [...document.querySelectorAll('#thumbs .thumb-img')];
    return { images: imgs.filter((i) => i.complete && i.naturalWidth > 0).length,
      placeholders: document.querySelectorAll('#thumbs .thumb-ph').length,
      widths: imgs.map((i) => i.naturalWidth), want: Math.round(imgs.length ? imgs[0].getBoundingClientRect().width * Math.min(devicePixelRatio, 2) : 0) };
  })()`;
  const r = await waitFor(async () => {
    const v = await o.page.evaluate(THUMBS);
    return v.images === control.pages ? v : null;
  }, { timeout: 15000, what: 'every thumbnail drawn' });
  assert.equal(r.placeholders, 0);
  for (const w of r.widths) assert.ok(Math.abs(w - r.want) <= 1, `a thumbnail ${w} px wide, the rail shows it ${r.want} device pixels wide`);
});

for (const c of CASES) {
  test(c.name, async () => {
    const file = c.make(dir);
    const known = new Set((await pageTargets()).map((t) => t.id));
    await o.page.evaluate(`(() => { const t = document.getElementById('toast'); t.textContent = ''; t.classList.remove('show', 'error'); return true; })()`);
    if (c.lang) await setLang(o.page, c.lang);
    const stopWatch = watchRenderers(o.app.proc.pid);
    const started = Date.now();
    let opened = null;
    try {
      if (c.via === 'drop') await dropOn(o.page, file, readFileSync(join(dir, file)));
      else assert.equal(await o.session.launch(c.args ? c.args(file) : [file]).exited, 0);
      const left = () => Math.max(1, OUTCOME_MS - (Date.now() - started));

      if (c.expect.message !== undefined) {
        // The control tab is shown again with the message, and nothing else
        // stays open.
        const m = c.expect.message;
        const said = (text) => (m instanceof RegExp ? m.test(text) : text === m);
        const seen = await waitFor(async () => {
          const v = await o.page.evaluate(VIEW);
          return v.visible && said(v.message) && (await pageTargets()).length === known.size ? v : null;
        }, { timeout: left(), what: `"${m}" on the control tab` });
        assert.equal(seen.error, true, 'shown as an error');
        assert.deepEqual([seen.name, seen.bytes, seen.pages, seen.frames], [control.name, control.bytes, control.pages, control.frames],
          'the control document is intact');
      } else {
        const pages = c.expect.pages === 'qpdf' ? qpdfPages(join(dir, file)) : c.expect.pages;
        const target = await waitFor(async () => (await pageTargets()).find((t) => !known.has(t.id)), { timeout: left(), what: 'a tab for the file' });
        opened = await attach(target);
        if (c.inTab) await c.inTab(opened);
        const seen = await waitFor(async () => {
          const v = await opened.evaluate(VIEW);
          if (!v.ready || !v.visible || v.name !== file || !v.bytes) return null;
          return c.expect.perPage ? (v.perPage > 0 ? v : null) : (v.pages === pages ? v : null);
        }, { timeout: left(), what: c.expect.perPage ? 'messages in the pages' : `${pages} pages` });
        if (!c.expect.perPage) {
          assert.equal(seen.frames, pages);
          assert.equal(seen.perPage, 0, 'no page messages');
          assert.equal(seen.error, false, 'no error message');
        }
      }
    } finally {
      const peak = stopWatch();
      // Whatever the row left open closes, so the next row starts from the
      // control tab alone.
      if (opened) await opened.close().catch(() => {});
      for (const t of await tabList(o.page)) {
        if (t.id !== controlTab) await o.page.evaluate(`window.orvel.tabClose(${JSON.stringify(t.id)}), true`);
      }
      await waitFor(async () => (await pageTargets()).length === known.size, { what: 'the other tabs to close' });
      if (c.lang) await setLang(o.page, 'en');
      assert.ok(peak > 0 && peak < RENDERER_LIMIT, `renderer peak ${(peak / 1024 ** 2).toFixed(0)} MB`);
    }
  });
}

// The first launch itself: a file of a kind not taken is reported by the
// tab that starts instead, which shows the example and counts as empty; a
// 0-byte file given to that tab ends in an empty tab that says why, and
// the next file still lands there.
test('a first launch naming only files it cannot open ends its start-up with an empty tab and a message', async () => {
  const s = await makeSession();
  try {
    const emf = emfFile(s.dir);
    write(s.dir, 'empty.pdf', '');
    const file = pagesPdf(s.dir, 'next.pdf', 2);
    const app = s.launch([emf]);
    const shown = async () => {
      for (const t of await s.targets()) {
        const p = await attach(t);
        try {
          const v = await p.evaluate(VIEW).catch(() => null);
          if (v && v.ready && v.visible) return { target: t, v, tabs: (await s.targets()).length };
        } finally { await p.close().catch(() => {}); }
      }
      return null;
    };
    const until = (what, ok) => waitFor(async () => { const r = await shown(); return r && ok(r) ? r : null; }, { timeout: 30000, what });
    const first = await until('the first tab with its message', (r) => r.v.message === 'Open a PDF, pictures, an HWP/HWPX or a Word/Excel/PowerPoint file.');
    assert.deepEqual([first.v.sample, first.tabs], [true, 1]);
    assert.equal(await s.launch(['empty.pdf']).exited, 0);
    const replaced = await until('an empty tab saying the file is empty',
      (r) => r.target.id !== first.target.id && r.v.message === 'This file is empty.');
    assert.deepEqual([replaced.v.sample, replaced.tabs], [true, 1]);
    assert.equal(await s.launch([file]).exited, 0);
    const next = await until('the next file in that tab', (r) => r.v.name === file && r.v.pages === qpdfPages(join(s.dir, file)));
    assert.deepEqual([next.target.id, next.tabs], [replaced.target.id, 1]);
    assert.equal(app.proc.exitCode, null);
  } finally { await s.close(); }
});
