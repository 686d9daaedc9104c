// The look of the page: themes, the narrow layout, modal dialogs, status
// messages and the floating bar.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, launchBrowser } from './lib/harness.mjs';

// One page serves every case here: starting a page costs seconds.
let browser;
let h;
before(async () => {
  browser = await launchBrowser();
  h = await openPage({ browser, testHooks: true, colorScheme: 'light' });
});
after(async () => {
  await h?.close();
  await browser?.close();
});

const colours = (h) => h.page.evaluate(() => {
  const cs = getComputedStyle(document.body);
  return [cs.backgroundColor, cs.color, getComputedStyle(document.documentElement).getPropertyValue('--accent').trim()];
});
const LIGHT = ['rgb(246, 247, 249)', 'rgb(23, 26, 33)', '#2b50e0'];
const DARK = ['rgb(19, 21, 26)', 'rgb(233, 236, 242)', '#718dff'];

// The theme command on the ribbon's View tab.
const themeButton = async () => {
  await h.page.click('#ribTabs [data-tab="View"] .rib-tab-name');
  await h.page.click('#ribbon [data-id="theme"]');
};

const restart = async () => {
  await h.page.reload();
  await h.page.waitForFunction(() => document.documentElement.dataset.ready === '1');
};

test('the theme follows the system until chosen; the choice is kept under "tesk-theme"', async () => {
  const stored = () => h.page.evaluate(() => localStorage.getItem('tesk-theme'));
  assert.deepEqual(await colours(h), LIGHT, 'light system, nothing chosen');
  assert.equal(await stored(), null);
  await h.page.emulateMedia({ colorScheme: 'dark' });
  assert.deepEqual(await colours(h), DARK, 'follows the system while nothing is chosen');
  await themeButton();
  assert.deepEqual(await colours(h), LIGHT, 'toggled against a dark system');
  assert.equal(await stored(), 'light');
  await restart();
  assert.deepEqual(await colours(h), LIGHT, 'the stored choice beats the dark system at start');
  await h.page.emulateMedia({ colorScheme: 'light' });
  await themeButton();
  assert.deepEqual(await colours(h), DARK);
  assert.equal(await stored(), 'dark');
  await restart();
  assert.deepEqual(await colours(h), DARK, 'the stored choice beats the light system at start');
  await h.page.evaluate(() => localStorage.removeItem('tesk-theme'));
  await restart();
  assert.deepEqual(await colours(h), LIGHT);
});

test('the interface type is IBM Plex Sans, numbers in IBM Plex Mono, served from our assets', async () => {
  {
    await h.page.evaluate(() => document.fonts.ready);
    const r = await h.page.evaluate(() => ({
      sans: document.fonts.check('13px "IBM Plex Sans"'),
      mono: document.fonts.check('12px "IBM Plex Mono"'),
      body: getComputedStyle(document.body).fontFamily.split(',')[0],
      zoom: getComputedStyle(document.getElementById('zoomLabel')).fontFamily.split(',')[0],
      loaded: [...document.fonts].filter((f) => f.status === 'loaded').map((f) => f.family.replace(/"/g, '')),
    }));
    assert.ok(r.sans && r.mono);
    assert.equal(r.body, '"IBM Plex Sans"');
    assert.equal(r.zoom, '"IBM Plex Mono"');
    assert.ok(r.loaded.includes('IBM Plex Sans') && r.loaded.includes('IBM Plex Mono'), r.loaded.join());
  }
});

test('one modal dialog at a time, over a dimmed backdrop, and Ctrl+wheel does not zoom behind it', async () => {
  {
    const r = await h.page.evaluate(async () => {
      const t = window.__orvelTest;
      const first = t.openDialog({ title: 'Comment author', text: 'Kept in this browser only.', fields: [{ name: 'name', label: 'Name', value: '<b>x</b>' }],
        buttons: [{ id: 'cancel', label: 'Cancel', cancel: true }, { id: 'save', label: 'Save', primary: true }] });
      const second = t.openDialog({ title: 'Second', buttons: [{ id: 'ok', label: 'OK', primary: true }] });
      const d = document.querySelectorAll('dialog');
      const backdrop = getComputedStyle(d[0], '::backdrop').backgroundColor;
      return { count: d.length, modal: d[0].matches(':modal'), title: d[0].querySelector('h2').textContent, first: await first, backdrop, open: t.dialogOpen() };
    });
    assert.deepEqual(r, { count: 1, modal: true, title: 'Second', first: null, backdrop: 'rgba(10, 12, 16, 0.45)', open: true });
    const scale = await h.page.evaluate(() => window.__orvelTest.state.scale);
    await h.page.mouse.move(800, 400);
    await h.page.keyboard.down('Control');
    await h.page.mouse.wheel(0, -300);
    await h.page.keyboard.up('Control');
    assert.equal(await h.page.evaluate(() => window.__orvelTest.state.scale), scale);
    await h.page.keyboard.press('Escape');
    assert.equal(await h.page.evaluate(() => window.__orvelTest.dialogOpen() || document.querySelectorAll('dialog').length), 0);

  }
});

test('a dialog answers with its button and fields; Enter takes the primary button', async () => {
  {
    const answer = h.page.evaluate(() => window.__orvelTest.openDialog({ title: 'Comment author', fields: [{ name: 'name', label: 'Name' }],
      buttons: [{ id: 'cancel', label: 'Cancel', cancel: true }, { id: 'save', label: 'Save', primary: true }] }));
    await h.page.waitForSelector('dialog input');
    await h.page.keyboard.type('김 Kim');
    await h.page.keyboard.press('Enter');
    assert.deepEqual(await answer, { button: 'save', values: { name: '김 Kim' } });
    const cancelled = h.page.evaluate(() => window.__orvelTest.openDialog({ buttons: [{ id: 'cancel', label: 'Cancel', cancel: true }, { id: 'ok', label: 'OK', primary: true }] }));
    await h.page.click('dialog button:text("Cancel")');
    assert.equal(await cancelled, null);
  }
});

test('status messages: one at a time, errors in the danger colour, gone after their time', async () => {
  {
    const r = await h.page.evaluate(async () => {
      const t = window.__orvelTest;
      const box = document.getElementById('toast');
      t.toast('Saved');
      const plain = [box.textContent, box.classList.contains('error')];
      t.toast('OCR failed: no engine', true, 300);
      const err = [box.textContent, getComputedStyle(box).backgroundColor, t.state._lastErr];
      await new Promise((ok) => setTimeout(ok, 450));
      return { plain, err, shown: box.classList.contains('show') };
    });
    assert.deepEqual(r, { plain: ['Saved', false], err: ['OCR failed: no engine', 'rgb(197, 54, 43)', 'OCR failed: no engine'], shown: false });
  }
});

test('the floating bar fades when idle but stays while it has the focus', async () => {
  {
    await h.page.mouse.move(700, 300);
    await h.page.waitForFunction(() => document.getElementById('floatBar').classList.contains('idle'), null, { timeout: 4000 });
    await h.page.mouse.move(720, 320);
    assert.equal(await h.page.evaluate(() => document.getElementById('floatBar').classList.contains('idle')), false);
    await h.page.focus('#bZoomIn');
    await h.page.waitForTimeout(2900);
    assert.equal(await h.page.evaluate(() => document.getElementById('floatBar').classList.contains('idle')), false);
  }
});

test('at most 720 px wide the rail is a 124 px strip under the stage and pages start at fit width', async () => {
  await h.page.setViewportSize({ width: 700, height: 800 });
  await restart();
  {
    await h.page.waitForFunction(() => document.querySelector('#thumbs .thumb-img'));
    const r = await h.page.evaluate(() => {
      const rail = document.getElementById('rail').getBoundingClientRect();
      const stage = document.getElementById('stage').getBoundingClientRect();
      return { below: rail.top >= stage.bottom - 1, height: rail.height, thumb: document.querySelector('#thumbs .thumb-img').getBoundingClientRect().width,
        fit: window.__orvelTest.state.fit, scale: window.__orvelTest.state.scale, want: window.__orvelTest.zoom.fitScale('width') };
    });
    assert.deepEqual({ ...r, want: undefined, scale: undefined }, { below: true, height: 124, thumb: 80, fit: 'width', want: undefined, scale: undefined });
    assert.ok(Math.abs(r.scale - r.want) < 1e-6);
  }
});
