// The shell's bridge script, run against a recording fetch: what each
// member sends, and how callbacks behave.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const SOURCE = readFileSync(new URL('../../src/main/bridge/bridge.js', import.meta.url), 'utf8');
const ORIGIN = 'http://orvel.localhost:41234';
const SECRET = 'ab'.repeat(32);

// A window with a fetch that records requests and answers from `replies`
// (command → value, Uint8Array for bytes, or {error: text}).
function load({ replies = {}, top = true, origin = ORIGIN, queryLocalFonts } = {}) {
  const requests = [];
  const logged = [];
  const win = {
    location: { origin },
    document: { title: 'Doc title' },
    console: { error: (...a) => logged.push(a) },
    ArrayBuffer, Uint8Array, Blob, JSON, Promise, Object, String, encodeURIComponent,
  };
  win.window = win;
  win.top = top ? win : {};
  if (queryLocalFonts) win.queryLocalFonts = queryLocalFonts;
  win.print = () => 'native print';
  win.fetch = async (url, init) => {
    const command = url.replace('/__invoke/', '');
    const isBytes = init.headers['content-type'] === 'application/octet-stream';
    requests.push({ command, headers: init.headers, body: isBytes ? init.body : JSON.parse(init.body) });
    let r = replies[command];
    if (typeof r === 'function') r = r(requests.at(-1));
    if (r && r.error) return new Response(r.error, { status: 500 });
    if (r instanceof Uint8Array) return new Response(r, { headers: { 'content-type': 'application/octet-stream' } });
    return new Response(JSON.stringify(r === undefined ? null : r), { headers: { 'content-type': 'application/json' } });
  };
  vm.createContext(win);
  vm.runInContext(SOURCE.replace('__ORVEL_SECRET__', JSON.stringify(SECRET))
    .replace('__ORVEL_ORIGIN__', JSON.stringify(ORIGIN)), win);
  return { win, requests, logged, sent: (c) => requests.filter((r) => r.command === c) };
}

// Values made inside the page's realm, as plain data of this one.
const plain = (v) => JSON.parse(JSON.stringify(v));
const settle = () => new Promise((r) => setTimeout(r, 10));
const INFO = { version: '0.1.0', os: 'linux', arch: 'x86_64', kind: 'portable', store: false, first: true };

test('the bridge is defined only in the top frame of our own origin', () => {
  assert.equal(typeof load().win.orvel, 'object');
  assert.equal(load({ top: false }).win.orvel, undefined);
  assert.equal(load({ origin: 'http://localhost:41234' }).win.orvel, undefined);
  const { win } = load();
  assert.equal(win.orvel.shell, true);
  assert.throws(() => { 'use strict'; win.orvel.save = null; });
});

test('every request carries the secret; failures reject with the shell\'s text', async () => {
  const { win, requests } = load({ replies: { reveal: { error: 'no such file' } } });
  await assert.rejects(win.orvel.reveal('/x'), (e) => e === 'no such file');
  assert.ok(requests.every((r) => r.headers['x-orvel-secret'] === SECRET));
});

test('info() asks the shell once: start-up\'s answer is kept', async () => {
  const { win, sent } = load({ replies: { app_info: INFO } });
  await settle();
  const a = await win.orvel.info();
  await win.orvel.info();
  await win.orvel.info();
  assert.equal(a.os, 'linux');
  assert.equal(sent('app_info').length, 1);
});

test('off Windows, print goes to the shell, settles when it answers, and its failure is swallowed', async () => {
  const { win, sent } = load({ replies: { app_info: INFO, print_page: { error: 'no printer' } } });
  await settle();
  assert.equal(await win.print(), undefined);
  await settle();
  assert.equal(sent('print_page').length, 1);
  const onWindows = load({ replies: { app_info: { ...INFO, os: 'windows' } } });
  await settle();
  assert.equal(onWindows.win.print(), 'native print');
});

test('takeOpenFiles reads each staged file once, in order, as bytes', async () => {
  const { win, sent } = load({
    replies: {
      take_open_files: [{ token: 'a', name: 'a.pdf', dir: '/d' }, { token: 'b', name: 'b.hwp', dir: '' }],
      read_open_file: (req) => new Uint8Array([req.body.token.charCodeAt(0)]),
    },
  });
  const files = await win.orvel.takeOpenFiles();
  assert.deepEqual(plain(files.map((f) => [f.name, f.dir, [...f.data]])), [['a.pdf', '/d', [97]], ['b.hwp', '', [98]]]);
  assert.deepEqual(sent('read_open_file').map((r) => r.body.token), ['a', 'b']);
});

test('a file that cannot be read is reported on its own; the others still arrive', async () => {
  const { win } = load({
    replies: {
      take_open_files: [{ token: 'a', name: 'gone.pdf', dir: '/d' }, { token: 'b', name: 'ok.pdf', dir: '' }],
      read_open_file: (req) => (req.body.token === 'a' ? { error: 'No such file or directory' } : new Uint8Array([1])),
    },
  });
  const files = await win.orvel.takeOpenFiles();
  assert.deepEqual(plain(files.map((f) => [f.name, f.data && f.data.length, f.error || null])),
    [['gone.pdf', null, 'No such file or directory'], ['ok.pdf', 1, null]]);
});

test('a file the shell refused for its kind comes through as its name and reason, with nothing read', async () => {
  const { win, sent } = load({
    replies: {
      take_open_files: [{ token: 'a', name: 'a.pdf', dir: '/d' }, { name: 'drawing.emf', reason: 'kind' }],
      read_open_file: new Uint8Array([1]),
    },
  });
  const files = await win.orvel.takeOpenFiles();
  assert.deepEqual(plain(files.map((f) => [f.name, f.data && f.data.length, f.refused || null, f.error || null])),
    [['a.pdf', 1, null, null], ['drawing.emf', null, 'kind', null]]);
  assert.deepEqual(sent('read_open_file').map((r) => r.body.token), ['a']);
});

test('tabNew stages every file in order, then opens one tab with all tokens', async () => {
  let n = 0;
  const { win, requests } = load({ replies: { stage_file: () => `tok${++n}` } });
  await settle();
  requests.length = 0;
  const bytes = (s) => new TextEncoder().encode(s);
  await win.orvel.tabNew([
    { name: '보고서 1.pdf', data: bytes('1'), dir: '/home/a b' },
    { name: 'b.pdf', data: bytes('2') },
    { name: 'c.pdf', data: bytes('3'), dir: '' },
  ]);
  assert.deepEqual(requests.map((r) => r.command), ['stage_file', 'stage_file', 'stage_file', 'tab_new']);
  assert.equal(requests[0].headers['x-filename'], encodeURIComponent('보고서 1.pdf'));
  assert.equal(requests[0].headers['x-dir'], encodeURIComponent('/home/a b'));
  assert.equal(requests[1].headers['x-dir'], undefined);
  assert.deepEqual(requests[3].body, { tokens: ['tok1', 'tok2', 'tok3'] });
});

test('byte commands send their headers; x-token travels unencoded', async () => {
  const { win, sent } = load({ replies: { mip_open: { ok: true, token: 'T1' }, mip_data: new Uint8Array([7]) } });
  await win.orvel.save('a b.pdf', new Uint8Array([1]), '/tmp/x y');
  await win.orvel.mipSave('T1', 'c.docx', new Uint8Array([2]));
  const opened = await win.orvel.mipOpen('d.docx', new Uint8Array([3]));
  const [save] = sent('save_file');
  assert.equal(save.headers['x-filename'], 'a%20b.pdf');
  assert.equal(save.headers['x-dir'], '%2Ftmp%2Fx%20y');
  assert.equal(sent('mip_save')[0].headers['x-token'], 'T1');
  assert.deepEqual([...opened.data], [7]);
});

test('JSON members are normalised as the shell expects', async () => {
  const { win, sent } = load();
  await win.orvel.docState({ doc: 1, dirty: 0, name: 5 });
  await win.orvel.docState({});
  await win.orvel.tabClose('');
  await win.orvel.dragGhost(true, '<b>x</b>');
  await win.orvel.setMenu({ a: 1 });
  await win.orvel.syncScroll({ dy: 0.5 });
  await win.orvel.pickFiles();
  assert.deepEqual(sent('doc_state').map((r) => r.body), [
    { doc: true, dirty: false, title: 'Doc title', name: '5' },
    { doc: false, dirty: false, title: 'Doc title', name: '' },
  ]);
  assert.deepEqual(sent('tab_close')[0].body, { id: null });
  assert.deepEqual(sent('drag_ghost')[0].body, { on: true, html: '<b>x</b>', w: null, h: null });
  assert.deepEqual(sent('menu_set')[0].body, { model: '{"a":1}' });
  assert.deepEqual(sent('sync_scroll')[0].body, { msg: '{"dy":0.5}' });
  assert.deepEqual(sent('pick_files')[0].body, { images: false });
});

test('onTabs: before a list arrives it asks once; after, it answers at once', async () => {
  const { win, sent } = load();
  const got = [];
  win.orvel.onTabs((l) => got.push(['first', l.length]));
  await settle();
  assert.equal(sent('tab_list').length, 1);
  win.__orvelTabs([{ id: 't2' }, { id: 't3' }]);
  win.orvel.onTabs((l) => got.push(['late', l.length]));
  await settle();
  assert.equal(sent('tab_list').length, 1);
  assert.deepEqual(got, [['first', 2], ['late', 2]]);
});

test('a throwing callback does not stop the others; bad sync text is ignored', () => {
  const { win, logged } = load();
  const seen = [];
  win.orvel.onMenu(() => { throw new Error('boom'); });
  win.orvel.onMenu((id) => seen.push(id));
  win.__orvelMenu('file.open');
  win.orvel.onSync((m) => seen.push(m.dy));
  win.__orvelSync('{"dy":0.25}');
  win.__orvelSync('not json');
  assert.deepEqual(seen, ['file.open', 0.25]);
  assert.equal(logged.length, 1);
});

test('__orvelOpen hands only a non-empty list to the open-files callbacks', async () => {
  let pending = [];
  const { win } = load({ replies: { take_open_files: () => pending, read_open_file: new Uint8Array([1]) } });
  const lists = [];
  win.orvel.onOpenFiles((l) => lists.push(l.map((f) => f.name)));
  await win.__orvelOpen();
  pending = [{ token: 'x', name: 'x.pdf', dir: '' }];
  await win.__orvelOpen();
  assert.deepEqual(plain(lists), [['x.pdf']]);
});

test('without Local Font Access, fonts come from the shell under every family name', async () => {
  const { win, sent } = load({
    replies: {
      system_fonts: [
        { id: 3, families: ['NanumGothic', '나눔고딕'], postscriptName: 'NanumGothic', style: 'Regular' },
        { id: 4, families: ['NanumGothic'], postscriptName: 'NanumGothicBold', style: 'Bold' },
      ],
      font_bytes: new Uint8Array([0, 1, 0, 0]),
    },
  });
  const fonts = await win.queryLocalFonts();
  assert.deepEqual(plain(fonts.map((f) => [f.family, f.fullName, f.postscriptName])), [
    ['NanumGothic', 'NanumGothic', 'NanumGothic'],
    ['나눔고딕', '나눔고딕', 'NanumGothic'],
    ['NanumGothic', 'NanumGothic Bold', 'NanumGothicBold'],
  ]);
  const blob = await fonts[2].blob();
  assert.equal(blob.size, 4);
  assert.deepEqual(sent('font_bytes')[0].body, { id: 4 });

  const own = async () => ['own'];
  assert.equal(load({ queryLocalFonts: own }).win.queryLocalFonts, own);
});
