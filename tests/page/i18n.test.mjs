// The interface in Korean and back: static markup, dialogs, messages and
// attributes are translated where they are shown, and English returns
// exactly; document content (file name, bookmarks, comments, text boxes)
// is never translated, even when it reads like an interface word.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, launchBrowser } from './lib/harness.mjs';
import { tempDir, pikepdf } from './lib/fixtures.mjs';

let browser;
let tmp;
before(async () => { browser = await launchBrowser(); tmp = tempDir(); });
after(async () => { await browser?.close(); tmp?.remove(); });

// Everything a user sees or hears of the page: its text and the three
// translated attributes (in any order: menus are rebuilt on a switch). The
// tab strip is left out: it draws itself in each language, from the shell's
// tab list.
function snapshot() {
  if (!document.getElementById('hideTabs')) {
    const st = document.createElement('style');
    st.id = 'hideTabs';
    st.textContent = '#docTabs { display: none !important; }';
    document.head.append(st);
  }
  const attrs = [];
  for (const el of document.body.querySelectorAll('[title], [placeholder], [aria-label]')) {
    if (el.closest('#docTabs')) continue;
    for (const a of ['title', 'placeholder', 'aria-label']) if (el.hasAttribute(a)) attrs.push(a + '=' + el.getAttribute(a));
  }
  return { text: document.body.innerText, attrs: attrs.sort() };
}

test('switching to Korean translates the interface as it changes, and English comes back unchanged', async () => {
  const h = await openPage({ browser, testHooks: true, storage: { 'orvel-lang': 'en' } });
  try {
    const { page } = h;
    await page.waitForFunction(() => document.querySelectorAll('.page-label').length > 0);
    await page.evaluate(() => {
      window.__langCalls = [];
      window.__orvelTest.i18n.onLangChange((l) => window.__langCalls.push(l));
      window.__orvelTest.toast('Saved report.pdf');
    });
    const english = await page.evaluate(snapshot);
    assert.match(english.text, /Bookmarks\n/);

    await page.evaluate(() => window.__orvelTest.i18n.setLang('ko'));
    const ko = await page.evaluate(() => ({
      lang: document.documentElement.lang,
      stored: [localStorage.getItem('orvel-lang'), localStorage.getItem('rhwp-locale')],
      calls: window.__langCalls,
      tab: document.querySelector('#railTabs [data-tab="outline"]').textContent,
      prev: document.getElementById('bPrev').getAttribute('aria-label'),
      label: document.querySelector('.page-label').textContent,
      toast: document.getElementById('toast').textContent,
    }));
    assert.deepEqual(ko, {
      lang: 'ko', stored: ['ko', 'ko'], calls: ['ko'], tab: '책갈피',
      prev: '이전 쪽', label: '1쪽', toast: 'report.pdf 저장했습니다',
    });

    // A dialog opened now appears in Korean at once; texts the code writes
    // later (new node, changed text, changed attribute) are translated from
    // their new English; a text with one unknown sentence stays English.
    await page.evaluate(() => {
      window.__orvelTest.openDialog({ title: 'Delete pages?', text: 'Removes 2 pages.',
        buttons: [{ id: 'cancel', label: 'Cancel', cancel: true }, { id: 'delete', label: 'Delete', danger: true }] });
    });
    const later = await page.evaluate(async () => {
      const settle = () => new Promise((r) => setTimeout(r, 0));
      const dlg = document.querySelector('dialog.modal');
      const out = { dialog: dlg.innerText.split('\n').filter(Boolean) };
      window.__orvelTest.toast('Rendering 3 pages…');
      await settle();
      out.progress = document.getElementById('toast').textContent;
      document.getElementById('toast').firstChild.data = 'Splitting into 4 files…';
      await settle();
      out.rewritten = document.getElementById('toast').textContent;
      document.getElementById('bNext').title = 'Previous page';
      await settle();
      out.tip = document.getElementById('bNext').title;
      window.__orvelTest.toast('Choose PDF or picture files. Then frobnicate them.');
      await settle();
      out.mixed = document.getElementById('toast').textContent;
      return out;
    });
    assert.deepEqual(later, {
      dialog: ['쪽을 지울까요?', '2쪽을 지웁니다.', '취소', '지우기'],
      progress: '3쪽 그리는 중…',
      rewritten: '파일 4개로 나누는 중…',
      tip: '이전 쪽',
      mixed: 'Choose PDF or picture files. Then frobnicate them.',
    });

    await page.keyboard.press('Escape');
    await page.evaluate(() => {
      document.getElementById('bNext').title = 'Next page';
      window.__orvelTest.toast('Saved report.pdf');
    });
    await page.evaluate(() => window.__orvelTest.i18n.setLang('en'));
    assert.deepEqual(await page.evaluate(snapshot), english);
    assert.deepEqual(await page.evaluate(() => [document.documentElement.lang, localStorage.getItem('orvel-lang'), window.__langCalls]),
      ['en', 'en', ['ko', 'en']]);
    assert.deepEqual(h.errors, []);
  } finally {
    await h.close();
  }
});

// One page with a bookmark "Open", a typed-text comment "Open" and a note
// "Open" by an author called "Open".
function openWords(out) {
  pikepdf(`
pdf = pikepdf.new()
pdf.add_blank_page(page_size=(400, 300))
page = pdf.pages[0]
def annot(**kw):
    return pdf.make_indirect(pikepdf.Dictionary(Type=pikepdf.Name.Annot, **kw))
page.obj.Annots = pikepdf.Array([
    annot(Subtype=pikepdf.Name.FreeText, Rect=[40, 200, 200, 240], Contents='Open', DA='0 0 0 rg /Helv 14 Tf'),
    annot(Subtype=pikepdf.Name.Text, Rect=[300, 200, 320, 220], Contents='Open', T='Open'),
])
with pdf.open_outline() as o:
    o.root.append(pikepdf.OutlineItem('Open', 0))
pdf.save(sys.argv[1])
`, out);
}

test('a document whose name, bookmark and comments say "Open" shows them unchanged in Korean', async () => {
  const file = tmp.path('open-words.pdf');
  openWords(file);
  const h = await openPage({ browser, testHooks: true, storage: { 'orvel-lang': 'ko' } });
  try {
    const { page } = h;
    // Bookmark titles land in the outline panel as its builder writes them.
    await page.evaluate(() => window.__orvelTest.provide('buildOutline', async () => {
      const box = document.getElementById('outline');
      const items = (await window.__orvelTest.state.doc.getOutline()) || [];
      box.textContent = '';
      for (const it of items) {
        const row = document.createElement('div');
        row.textContent = it.title;
        row.title = it.title;
        box.append(row);
      }
    }));
    await page.evaluate((u) => window.__orvelTest.loadUrl(u, 'Open', { fresh: true }), h.serve('/__fx/open-words.pdf', file));
    await page.click('#railTabs [data-tab="outline"]');
    await page.waitForFunction(() => document.querySelector('#outline div') && document.querySelector('.anno-note'));
    const shown = await page.evaluate(() => ({
      name: document.getElementById('docName').textContent,
      bookmark: [document.querySelector('#outline div').textContent, document.querySelector('#outline div').title],
      textBox: document.querySelector('.anno-text').firstChild.data,
      noteTip: document.querySelector('.anno-note').title,
      // The same word as interface text.
      word: window.__orvelTest.i18n.trString('Open'),
    }));
    assert.deepEqual(shown, { name: 'Open', bookmark: ['Open', 'Open'], textBox: 'Open', noteTip: 'Open: Open', word: '열기' });

    // The note's dialog: the author stays as written, and so does its text.
    await page.evaluate(() => window.__orvelAnnot.setTool('select'));
    await page.evaluate(() => document.querySelector('.anno-note').dispatchEvent(new MouseEvent('dblclick', { bubbles: true })));
    await page.waitForSelector('dialog.modal textarea');
    const dialog = await page.evaluate(() => ({
      by: document.querySelector('dialog.modal .modal-text').textContent,
      text: document.querySelector('dialog.modal textarea').value,
      hint: document.querySelector('dialog.modal textarea').placeholder,
    }));
    assert.deepEqual(dialog, { by: '작성자: Open', text: 'Open', hint: '주석 입력' });
    assert.deepEqual(h.errors, []);
  } finally {
    await h.close();
  }
});
