// The page server holds hostile peers on loopback to the head of their
// requests: a request is judged (host, origin, secret, command, declared
// size) before its body is read, a streamed body is held to its command's
// limit, and connections that trickle or flood their head are ended, while
// the real page's bridge calls keep answering.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { connect } from 'node:net';
import { once } from 'node:events';
import { setTimeout as sleep } from 'node:timers/promises';
import { captureSecret, startOrvel } from './lib/orvel.mjs';

let o;
let secret;
before(async () => {
  o = await startOrvel();
  secret = await captureSecret(o.page);
});
after(async () => { if (o) await o.close(); });

const host = () => `orvel.localhost:${o.port}`;
const rssMb = () => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${o.app.proc.pid}/status`, 'utf8'))[1]) / 1024;

function head(method, path, headers) {
  return `${method} ${path} HTTP/1.1\r\n${Object.entries(headers).map(([k, v]) => `${k}: ${v}\r\n`).join('')}\r\n`;
}

// Sends `first`, then up to `total` bytes of body (as chunks when `chunked`)
// until the server answers or stops taking them, looking for an answer
// after every block as an HTTP client does. Answers the status the server
// sent, how much had been sent when it came, and whether the server ended
// the connection.
async function flood(first, { chunked = false, total = 64 << 20 } = {}) {
  const s = connect(o.port, '127.0.0.1');
  await once(s, 'connect');
  let answer = '';
  let ended = false;
  let sentAtAnswer = null;
  let sent = 0;
  s.on('data', (d) => {
    if (!answer) sentAtAnswer = sent;
    answer += d.toString('latin1');
  });
  s.on('error', () => {});
  // Ended by the server: its end of the stream, or the connection gone.
  const gone = new Promise((ok) => {
    const end = () => { ended = true; ok(); };
    s.once('end', end);
    s.once('close', end);
  });
  s.write(first);
  await sleep(50);
  const block = Buffer.alloc(256 << 10, 0x61);
  const frame = chunked ? Buffer.concat([Buffer.from(`${block.length.toString(16)}\r\n`), block, Buffer.from('\r\n')]) : block;
  while (!ended && !answer && sent < total) {
    const more = s.write(frame);
    sent += block.length;
    await new Promise((ok) => setImmediate(ok));
    // A server that reads no more lets the write wait: stop there.
    if (!more && await Promise.race([new Promise((ok) => s.once('drain', () => ok(true))), gone.then(() => false),
      sleep(2000).then(() => false)]) === false) break;
  }
  await Promise.race([gone, sleep(5000)]);
  s.destroy();
  const status = /^HTTP\/1\.1 (\d{3})/.exec(answer);
  return { status: status ? Number(status[1]) : null, ended, sent, sentAtAnswer };
}

test('a request is refused on its head before its body is read, and a streamed body is held to its command\'s limit', async () => {
  const json = { host: host(), origin: o.origin, 'content-type': 'application/json' };
  const bytes = { host: host(), origin: o.origin, 'content-type': 'application/octet-stream' };
  const chunked = { 'transfer-encoding': 'chunked' };
  const cases = [
    { what: 'chunked body without the secret', head: head('POST', '/__invoke/doc_state', { ...json, ...chunked }), chunked: true, status: 403 },
    { what: '2 GiB declared without the secret', head: head('POST', '/__invoke/save_file', { ...bytes, 'content-length': 2 ** 31 }), status: 403 },
    { what: 'for another host', head: head('POST', '/__invoke/save_file', { ...bytes, host: 'evil.example', 'x-orvel-secret': secret, 'content-length': 2 ** 31 }), status: 403 },
    { what: '2 GiB declared for a file', head: head('POST', '/__invoke/save_file', { ...bytes, 'x-orvel-secret': secret, 'content-length': 2 ** 31 }), status: 413 },
    { what: 'a body for a command that takes none', head: head('POST', '/__invoke/app_info', { ...json, 'x-orvel-secret': secret, 'content-length': 100000 }), status: 413 },
    { what: 'chunked JSON beyond its limit', head: head('POST', '/__invoke/doc_state', { ...json, ...chunked, 'x-orvel-secret': secret }), chunked: true, status: 413 },
    { what: 'a method nobody serves', head: head('PUT', '/__invoke/save_file', { ...bytes, ...chunked, 'x-orvel-secret': secret }), chunked: true, status: 405 },
    { what: 'a page request with a body', head: head('GET', '/', { host: host(), ...chunked }), chunked: true, status: 400 },
    { what: 'a request line without end', head: 'GET /', status: null },
  ];
  const before = rssMb();
  for (const c of cases) {
    const r = await flood(c.head, { chunked: c.chunked });
    assert.equal(r.status, c.status, c.what);
    assert.ok(r.ended, `${c.what}: the connection ends`);
    if (c.status) assert.ok(r.sentAtAnswer < 16 << 20, `${c.what}: answered after ${r.sentAtAnswer >> 20} MiB of body`);
    assert.ok(r.sent < 32 << 20, `${c.what}: the server took ${r.sent >> 20} MiB before it stopped`);
  }
  assert.ok(rssMb() - before < 100, `the shell grew from ${before.toFixed(0)} to ${rssMb().toFixed(0)} MB`);
  // The page's own calls go on.
  assert.equal(await o.page.evaluate("window.orvel.tabList().then(() => 'answered')"), 'answered');
});

test('slow request heads are ended at their deadline, and the bridge answers while 200 of them are open', async () => {
  const SLOW = 200;
  const sockets = [];
  let ended = 0;
  for (let i = 0; i < SLOW; i++) {
    const s = connect(o.port, '127.0.0.1');
    s.on('error', () => {});
    s.once('close', () => { ended++; });
    sockets.push(s);
  }
  await Promise.all(sockets.map((s) => once(s, 'connect')));
  const opened = Date.now();
  for (const s of sockets) s.write(`POST /__invoke/tab_list HTTP/1.1\r\nHost: ${host()}\r\n`);
  // One header line a second from each, for at most 20 s.
  let stop = false;
  const trickle = (async () => {
    for (let line = 0; line < 20 && !stop; line++) {
      await sleep(1000);
      for (const s of sockets) if (!s.destroyed) s.write(`X-Slow-${line}: ${'b'.repeat(20)}\r\n`);
    }
  })();
  try {
    await sleep(1500);
    for (let i = 0; i < 4; i++) {
      const t = Date.now();
      const n = await o.page.evaluate(`Promise.race([window.orvel.tabList().then(() => 'answered'),
        new Promise((ok) => setTimeout(() => ok('timed out'), 5000))])`);
      assert.equal(n, 'answered', `bridge call ${i + 1} while ${SLOW} slow heads are open`);
      assert.ok(Date.now() - t < 5000);
    }
    while (ended < SLOW && Date.now() - opened < 16000) await sleep(100);
    assert.equal(ended, SLOW, 'every slow head was ended by the server');
    assert.ok(Date.now() - opened >= 9000, 'not before the deadline');
  } finally {
    stop = true;
    await trickle;
    for (const s of sockets) s.destroy();
  }
});
