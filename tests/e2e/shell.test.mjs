// The real shell under Xvfb: single instance, page serving, the bridge's
// reach, the command gate, the navigation policy and the window's limits.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { captureSecret, startOrvel, tabNames, visibleWindows } from './lib/orvel.mjs';
import { waitFor } from './lib/cdp.mjs';
import { rawRequest } from './lib/http.mjs';
import { tinyPdf } from './lib/pdf.mjs';

let o;
before(async () => { o = await startOrvel(); });
after(async () => { if (o) await o.close(); });

const host = () => `orvel.localhost:${o.port}`;

test('a second launch hands its file to the running instance and ends at once', async () => {
  const file = join(o.session.dir, 'second.pdf');
  writeFileSync(file, tinyPdf('second'));
  const started = Date.now();
  const second = o.session.launch(['second.pdf']);
  const code = await Promise.race([second.exited, sleep(2000).then(() => 'still running')]);
  assert.equal(code, 0, second.output());
  assert.ok(Date.now() - started < 2000);
  // Still one window; the file went to its empty tab.
  await waitFor(async () => (await tabNames(o.page)).includes('second.pdf'), { what: 'the file in the tab list' });
  const windows = await visibleWindows(o.session, o.app.proc.pid);
  assert.equal(windows.length, 1);
});

test('the bridge exists in the top frame only', async () => {
  const r = await o.page.evaluate(async () => {
    const f = document.createElement('iframe');
    f.src = '/index.html?frame';
    const loaded = new Promise((ok) => { f.onload = ok; });
    document.body.appendChild(f);
    await loaded;
    const out = { top: typeof window.orvel, shell: window.orvel && window.orvel.shell,
      frame: typeof f.contentWindow.orvel, frameCallbacks: typeof f.contentWindow.__orvelTabs };
    f.remove();
    return out;
  });
  assert.deepEqual(r, { top: 'object', shell: true, frame: 'undefined', frameCallbacks: 'undefined' });
});

test('the page is a secure context: the platform\'s WebCrypto is there for the password hashes', async () => {
  const r = await o.page.evaluate(`(async () => {
    const d = await crypto.subtle.digest('SHA-384', new TextEncoder().encode('abc'));
    return { secure: isSecureContext, first: new Uint8Array(d)[0] };
  })()`);
  assert.deepEqual(r, { secure: true, first: 0xcb });
});

test('Protect\'s compiled AES and SHA-2 run in the page: its R6 hash is WebCrypto\'s, and a file it protects reads in qpdf and pdftotext', async () => {
  const r = await o.page.evaluate(async (b64) => {
    const { wasmHash2B } = await import('/orvel/crypt/wasm.js');
    const { hash2BAsync } = await import('/orvel/crypt/hash2b.js');
    const { encryptPdf, newSecurityR6 } = await import('/orvel/crypt/encrypt.js');
    const pw = new TextEncoder().encode('pässwörd');
    const salt = Uint8Array.of(1, 2, 3, 4, 5, 6, 7, 8);
    const extra = new Uint8Array(48).fill(7);
    const compiled = wasmHash2B(pw, salt, extra);
    const platform = await hash2BAsync(pw, salt, extra);
    const bin = atob(b64);
    const { sec, key } = newSecurityR6('u', 'o', { print: true, modify: true, copy: true, annotate: true, assemble: true });
    const out = await encryptPdf(Uint8Array.from(bin, (c) => c.charCodeAt(0)), sec, key);
    let text = '';
    for (const b of out) text += String.fromCharCode(b);
    return { compiled: !!compiled, same: !!compiled && compiled.every((b, i) => b === platform[i]), file: btoa(text) };
  }, tinyPdf('protected in the page').toString('base64'));
  assert.deepEqual({ compiled: r.compiled, same: r.same }, { compiled: true, same: true });
  const file = join(o.session.dir, 'protected.pdf');
  writeFileSync(file, Buffer.from(r.file, 'base64'));
  execFileSync('qpdf', ['--check', '--password=u', file]);
  assert.match(execFileSync('qpdf', ['--password=o', '--show-encryption', file], { encoding: 'utf8' }), /^R = 6$[^]*owner password/m);
  assert.match(execFileSync('pdftotext', ['-upw', 'u', file, '-'], { encoding: 'utf8' }), /protected in the page/);
});

test('commands answer through the bridge, and app_info says which tab came first', async () => {
  const info = await o.page.evaluate('window.orvel.info()');
  assert.equal(info.os, 'linux');
  assert.equal(info.arch, 'x86_64');
  assert.equal(info.store, false);
  assert.equal(info.first, true);
  assert.match(info.version, /^\d+\.\d+\.\d+$/);
  const later = await o.page.evaluate(`window.orvel.tabList().then((v) => v === null ? 'ok' : v, (e) => String(e))`);
  assert.equal(later, 'ok');
  assert.equal(await o.page.evaluate('window.orvel.docState({doc: true, title: "x.pdf — Orvel", name: "x.pdf"})'), null);
  await waitFor(() => {
    const names = execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(o.app.proc.pid), '--name', 'x.pdf'],
      { env: o.session.env }).toString();
    return names.trim().length > 0;
  }, { what: 'the window title' });
});

test('a command request without the tab secret, for another host or from another origin is refused', async () => {
  const secret = await captureSecret(o.page);
  assert.match(secret, /^[0-9a-f]{64}$/);

  const json = { 'content-type': 'application/json' };
  const ok = await rawRequest({ port: o.port, method: 'POST', path: '/__invoke/app_info', body: '{}',
    headers: { ...json, host: host(), origin: o.origin, 'x-orvel-secret': secret } });
  assert.equal(ok.status, 200);

  const refused = [
    { host: host(), origin: o.origin },
    { host: host(), origin: o.origin, 'x-orvel-secret': 'f'.repeat(64) },
    { host: 'evil.example', origin: o.origin, 'x-orvel-secret': secret },
    { host: `127.0.0.1:${o.port}`, origin: o.origin, 'x-orvel-secret': secret },
    { host: host(), origin: 'http://evil.example', 'x-orvel-secret': secret },
    { host: host(), 'x-orvel-secret': secret },
  ];
  for (const h of refused) {
    const r = await rawRequest({ port: o.port, method: 'POST', path: '/__invoke/doc_state',
      body: JSON.stringify({ doc: true, dirty: true, title: 'pwned', name: 'pwned' }), headers: { ...json, ...h } });
    assert.equal(r.status, 403, JSON.stringify(h));
  }
  // Nothing changed: the window title is not "pwned".
  const pwned = execFileSync('sh', ['-c', 'xdotool search --name pwned || true'], { env: o.session.env }).toString();
  assert.equal(pwned.trim(), '');

  // Bad input from our own page gets a clear answer and the shell runs on.
  const direct = await o.page.evaluate(`fetch('/__invoke/doc_state', { method: 'POST', body: '{}',
    headers: { 'content-type': 'application/json' } }).then((r) => r.status)`);
  assert.equal(direct, 403, 'a page script without the secret');
  const malformed = await rawRequest({ port: o.port, method: 'POST', path: '/__invoke/doc_state', body: '{"doc":',
    headers: { ...json, host: host(), origin: o.origin, 'x-orvel-secret': secret } });
  assert.equal(malformed.status, 400);
  assert.match(malformed.body.toString(), /^malformed JSON/);
  const bytes = await rawRequest({ port: o.port, method: 'POST', path: '/__invoke/save_file', body: '{}',
    headers: { ...json, host: host(), origin: o.origin, 'x-orvel-secret': secret } });
  assert.equal(bytes.body.toString(), 'expected bytes');
  const huge = await rawRequest({ port: o.port, method: 'POST', path: '/__invoke/app_info', body: '{}',
    headers: { ...json, host: host(), origin: o.origin, 'x-orvel-secret': secret, 'x-filler': 'a'.repeat(20000) } });
  assert.ok(huge.status >= 400 && huge.status < 500, `oversized header: ${huge.status}`);
  assert.equal(await o.page.evaluate('window.orvel.info().then((i) => i.os)'), 'linux');
});

test('paths that are no asset answer the page itself', async () => {
  const index = await rawRequest({ port: o.port, path: '/', headers: { host: host() } });
  assert.equal(index.status, 200);
  for (const path of ['/tsa', '/orvel/mian.js', '/vendor/nothing/here.js?x=1']) {
    const r = await rawRequest({ port: o.port, path, headers: { host: host() } });
    assert.equal(r.status, 200, path);
    assert.match(r.headers['content-type'], /^text\/html/, path);
    assert.deepEqual(r.body, index.body, path);
  }
  const js = await rawRequest({ port: o.port, path: '/orvel/main.js', headers: { host: host() } });
  assert.match(js.headers['content-type'], /^text\/javascript/);
  const foreign = await rawRequest({ port: o.port, path: '/', headers: { host: 'evil.example' } });
  assert.equal(foreign.status, 403);
});

test('web links go to the system handler and the tab stays; file: links do nothing', async () => {
  const before = await o.page.evaluate('location.href');
  const click = (href, target) => o.page.evaluate((h, t) => {
    const a = document.createElement('a');
    a.href = h;
    if (t) a.target = t;
    a.textContent = 'link';
    document.body.appendChild(a);
    a.click();
    a.remove();
    return true;
  }, href, target);
  await click('file:///etc/hostname');
  await click('https://example.org/same-tab');
  await click('https://example.org/new-window', '_blank');
  await waitFor(() => existsSync(o.session.openerLog) &&
    readFileSync(o.session.openerLog, 'utf8').trim().split('\n').length >= 2, { what: 'xdg-open calls' });
  await sleep(300);
  const calls = readFileSync(o.session.openerLog, 'utf8').trim().split('\n');
  assert.deepEqual(calls.sort(), ['https://example.org/new-window', 'https://example.org/same-tab']);
  assert.equal(await o.page.evaluate('location.href'), before);
  assert.equal((await o.session.targets()).filter((t) => t.url.startsWith('file:')).length, 0);
});

test('the window cannot be made smaller than 720 × 540', async () => {
  const [win] = await visibleWindows(o.session, o.app.proc.pid);
  const resize = async (w, h) => {
    execFileSync('xdotool', ['windowsize', win, String(w), String(h)], { env: o.session.env });
    await sleep(500);
    return o.page.evaluate('[window.innerWidth, window.innerHeight]');
  };
  const ordinary = await resize(1000, 700);
  assert.ok(Math.abs(ordinary[0] - 1000) <= 40 && Math.abs(ordinary[1] - 700) <= 40, `an ordinary resize reaches the page: ${ordinary}`);
  const size = await resize(300, 200);
  assert.ok(size[0] >= 720 && size[1] >= 540, `inner size ${size}`);
});

test('connections held open by other pages do not starve a new request', async () => {
  const { Agent } = await import('node:http');
  const { request } = await import('node:http');
  // Sixteen kept-alive connections, as several tabs' pages hold them.
  const agent = new Agent({ keepAlive: true, maxSockets: 16 });
  const get = (a) => new Promise((ok, fail) => {
    const r = request({ host: '127.0.0.1', port: o.port, path: '/orvel/main.js', agent: a, headers: { host: host() } },
      (res) => { res.resume(); res.on('end', () => ok(res.statusCode)); });
    r.on('error', fail);
    r.end();
  });
  await Promise.all(Array.from({ length: 16 }, () => get(agent)));
  const started = Date.now();
  assert.equal(await get(undefined), 200);
  assert.ok(Date.now() - started < 1000, `answered after ${Date.now() - started} ms`);
  agent.destroy();
});

test('a second Orvel of the same user (another session) gets a port of its own', async () => {
  const other = await startOrvel();
  try {
    assert.notEqual(other.port, o.port);
    assert.match(other.app.output() + o.app.output(), /server: port \d+ is taken; using another/);
    for (const x of [o, other]) {
      assert.equal(await x.page.evaluate('window.orvel.docState({}).then(() => "ok", (e) => String(e))'), 'ok');
    }
  } finally { await other.close(); }
});

test('installed fonts reach the page under their Korean and English names', async () => {
  const r = await o.page.evaluate(async () => {
    const fonts = await window.queryLocalFonts();
    const ko = fonts.find((f) => f.family === '나눔고딕' && f.style === 'Regular');
    const en = fonts.find((f) => f.family === 'NanumGothic' && f.postscriptName === (ko && ko.postscriptName));
    const blob = ko && await ko.blob();
    const head = blob && new Uint8Array(await blob.slice(0, 4).arrayBuffer());
    return { count: fonts.length, ko: !!ko, en: !!en, size: blob && blob.size, head: head && [...head] };
  });
  assert.ok(r.ko && r.en, JSON.stringify(r));
  const { statSync } = await import('node:fs');
  assert.equal(r.size, statSync('/usr/share/fonts/truetype/nanum/NanumGothic.ttf').size);
  assert.deepEqual(r.head, [0, 1, 0, 0]);  // a TrueType file
  const { commandCaller } = await import('./lib/command.mjs');
  const call = commandCaller(o, await captureSecret(o.page));
  const list = (await call('system_fonts')).value;
  assert.deepEqual(await call('font_bytes', { id: list.length }).then((x) => [x.status, x.value]), [500, 'no such font']);
});
