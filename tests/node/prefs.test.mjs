// The page's settings table (web/orvel/prefs.js): the only code that
// touches local storage, naming exactly the settings the page uses, under
// the keys and in the texts earlier versions stored.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { PREFS, getPref, setPref } from '../../web/orvel/prefs.js';

const ROOT = fileURLToPath(new URL('../../', import.meta.url));
const PAGE = join(ROOT, 'web/orvel');

function sources(dir, out = []) {
  for (const name of readdirSync(dir)) {
    const p = join(dir, name);
    if (statSync(p).isDirectory()) sources(p, out);
    else if (name.endsWith('.js')) out.push(p);
  }
  return out;
}

test('only the table touches local storage, and it names exactly the settings the page asks for', () => {
  const outside = [];
  const used = new Set();
  for (const file of sources(PAGE)) {
    const rel = relative(PAGE, file);
    const text = readFileSync(file, 'utf8');
    if (rel !== 'prefs.js' && /\blocalStorage\b/.test(text)) outside.push(rel);
    for (const m of text.matchAll(/\b(?:getPref|setPref|prefKey)\(\s*'([^']*)'/g)) used.add(m[1]);
  }
  assert.deepEqual(outside, []);
  assert.deepEqual([...used].sort(), Object.keys(PREFS).sort());
});

test('the keys stay those users have stored, shared with the start-up theme and the HWP editor frame', () => {
  assert.deepEqual(Object.values(PREFS).map((p) => p.key).sort(), [
    'orvel-author', 'orvel-flatten', 'orvel-lang', 'orvel-menustyle', 'orvel-norail', 'orvel-pdffonts',
    'orvel-ribfold', 'orvel-ribtab', 'orvel-sigpen', 'orvel-sync-scroll', 'orvel-tabmsg', 'rhwp-locale', 'tesk-theme',
  ]);
  // Code that cannot import the table reads its entries by key.
  const keysIn = (file) => [...readFileSync(join(ROOT, file), 'utf8').matchAll(/localStorage\.\w+\(\s*'([^']+)'/g)].map((m) => m[1]);
  assert.deepEqual([...new Set(keysIn('web/index.html'))], [PREFS.theme.key]);
  assert.deepEqual([...new Set(keysIn('rhwp/app/main.js'))], [PREFS.editorLang.key]);
});

// A stand-in for the browser's storage; `refuse` makes every call throw.
function fakeStorage() {
  const m = new Map();
  const st = {
    refuse: false,
    map: m,
    getItem(k) { if (st.refuse) throw new Error('off'); return m.has(k) ? m.get(k) : null; },
    setItem(k, v) { if (st.refuse) throw new Error('off'); m.set(k, String(v)); },
    removeItem(k) { if (st.refuse) throw new Error('off'); m.delete(k); },
  };
  return st;
}

function withStorage(fn) {
  const st = fakeStorage();
  Object.defineProperty(globalThis, 'localStorage', { value: st, configurable: true });
  try { fn(st); } finally { delete globalThis.localStorage; }
}

test('values are stored as the texts earlier versions wrote and read back from them', () => withStorage((st) => {
  // [setting, value set, text stored (null: no entry)]
  const writes = [
    ['flatten', true, '1'], ['flatten', false, ''],
    ['pdfFonts', true, '1'], ['pdfFonts', false, '0'],
    ['syncScroll', true, '1'], ['syncScroll', false, '0'],
    ['ribbonFolded', true, '1'], ['ribbonFolded', false, null],
    ['noRail', true, '1'], ['noRail', false, null],
    ['menuStyle', 'classic', 'classic'], ['menuStyle', 'ribbon', null],
    ['theme', 'dark', 'dark'], ['theme', 'light', 'light'],
    ['lang', 'ko', 'ko'], ['editorLang', 'en', 'en'],
    ['author', '김 지원', '김 지원'], ['author', '', null],
    ['ribbonTab', 'page', 'page'],
    ['sigPen', { col: '#1a3fb5', w: 3 }, '{"col":"#1a3fb5","w":3}'],
    ['tabMessage', null, null],
  ];
  for (const [name, value, stored] of writes) {
    st.map.set(PREFS[name].key, 'before');
    assert.equal(setPref(name, value), true, name);
    assert.equal(st.map.has(PREFS[name].key) ? st.map.get(PREFS[name].key) : null, stored, name + ' ' + value);
  }
  // [setting, text stored (null: no entry), value read]
  const reads = [
    ['flatten', null, false], ['flatten', '1', true], ['flatten', '', false], ['flatten', 'yes', false],
    ['pdfFonts', null, true], ['pdfFonts', '0', false], ['pdfFonts', '', true], ['pdfFonts', '1', true],
    ['syncScroll', null, false], ['syncScroll', '1', true],
    ['menuStyle', null, 'ribbon'], ['menuStyle', 'classic', 'classic'], ['menuStyle', 'CLASSIC', 'ribbon'],
    ['theme', null, null], ['theme', 'dark', 'dark'], ['theme', 'blue', null],
    ['lang', 'en', 'en'], ['lang', 'fr', null],
    ['author', null, ''], ['author', 'Kim', 'Kim'],
    ['ribbonTab', null, null],
    ['sigPen', '{"col":"#111111","w":2}', { col: '#111111', w: 2 }], ['sigPen', '{not json', null], ['sigPen', '', null],
  ];
  for (const [name, stored, value] of reads) {
    if (stored === null) st.map.delete(PREFS[name].key); else st.map.set(PREFS[name].key, stored);
    assert.deepEqual(getPref(name), value, name + ' ' + JSON.stringify(stored));
  }
}));

test('storage that refuses leaves the default, or the value this page set, in force', async () => {
  // A page of its own: nothing set yet.
  const { getPref, setPref } = await import('../../web/orvel/prefs.js?refusing');
  withStorage((st) => refusing(st, getPref, setPref));
});

function refusing(st, getPref, setPref) {
  st.refuse = true;
  assert.equal(getPref('pdfFonts'), true);
  assert.equal(getPref('author'), '');
  assert.equal(setPref('author', 'Kim'), false);
  assert.equal(getPref('author'), 'Kim');
  st.refuse = false;
  assert.equal(getPref('author'), '', 'storage that answers again is read');
  assert.throws(() => getPref('autor'), /unknown setting: autor/);
}
