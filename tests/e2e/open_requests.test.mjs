// Files named on command lines, the staging store, and the Save dialog, in
// the real shell.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { captureSecret, startOrvel, tabNames } from './lib/orvel.mjs';
import { waitFor } from './lib/cdp.mjs';
import { commandCaller } from './lib/command.mjs';
import { tinyPdf } from './lib/pdf.mjs';

function files(dir, names) {
  for (const n of names) {
    if (n.endsWith('/')) mkdirSync(join(dir, n), { recursive: true });
    else writeFileSync(join(dir, n), n.endsWith('.txt') ? 'notes' : tinyPdf(n));
  }
}

test('command-line files become one tab each; other arguments are dropped', async () => {
  const o = await startOrvel(['a.pdf', 'notes.txt', 'missing.pdf', 'folder.pdf', '--flag', 'B.PDF'], {
    prepare: (dir) => files(dir, ['a.pdf', 'notes.txt', 'folder.pdf/', 'B.PDF']),
  });
  try {
    assert.deepEqual(await tabNames(o.page), ['a.pdf', 'B.PDF']);
    // A later launch while the active tab holds a document opens another tab.
    files(o.session.dir, ['c.pdf']);
    const second = o.session.launch(['c.pdf']);
    assert.equal(await second.exited, 0);
    await waitFor(async () => (await o.session.targets()).length === 3, { what: 'a third tab' });
  } finally { await o.close(); }
});

test('a later launch\'s file goes into an empty active tab and the page is told', async () => {
  const o = await startOrvel();
  try {
    files(o.session.dir, ['d.pdf']);
    await o.page.evaluate(`window.__opened = []; window.orvel.onOpenFiles((l) => window.__opened.push(...l.map((f) => f.name))); true`);
    const second = o.session.launch(['d.pdf']);
    assert.equal(await second.exited, 0);
    await waitFor(() => o.page.evaluate('window.__opened.length > 0'), { what: 'the open callback' });
    assert.deepEqual(await o.page.evaluate('window.__opened'), ['d.pdf']);
    assert.equal((await o.session.targets()).length, 1);
  } finally { await o.close(); }
});

test('staged bytes read once, with the name made safe; the Save dialog writes the file', async () => {
  const o = await startOrvel();
  try {
    const call = commandCaller(o, await captureSecret(o.page));
    const staged = await call('stage_file', Buffer.from('%PDF-1.7 staged'), {
      'x-filename': '..%2F..%2Fevil%3A.pdf', 'x-dir': '%2Ftmp',
    });
    assert.equal(staged.status, 200);
    assert.match(staged.value, /^t\d+-\d+$/);
    const records = await o.page.evaluate(`window.orvel.takeOpenFiles([{token: ${JSON.stringify(staged.value)}, name: 'x', dir: ''}])
      .then((l) => l.map((f) => new TextDecoder().decode(f.data)))`);
    assert.deepEqual(records, ['%PDF-1.7 staged']);
    const again = await call('read_open_file', { token: staged.value });
    assert.deepEqual([again.status, again.value], [500, 'unknown file']);

    // Save: the dialog proposes the name in the given folder; the test types a path.
    const outDir = join(o.session.dir, 'out');
    mkdirSync(outDir);
    const target = join(outDir, 'saved.pdf');
    await o.page.evaluate(`window.__saved = window.orvel.save('report.pdf', new TextEncoder().encode('%PDF-1.7 saved'), ${JSON.stringify(outDir)}); true`);
    const dialog = await waitFor(() => execFileSync('sh', ['-c', 'xdotool search --onlyvisible --name "^Save$" || true'],
      { env: o.session.env }).toString().trim(), { what: 'the Save dialog' });
    await sleep(500);
    execFileSync('xdotool', ['windowactivate', '--sync', dialog.split('\n')[0]], { env: o.session.env });
    execFileSync('xdotool', ['key', 'ctrl+a'], { env: o.session.env });
    execFileSync('xdotool', ['type', '--delay', '5', target], { env: o.session.env });
    execFileSync('xdotool', ['key', 'Return'], { env: o.session.env });
    const saved = await o.page.evaluate('window.__saved');
    assert.deepEqual(saved, { path: target });
    assert.equal(readFileSync(target, 'utf8'), '%PDF-1.7 saved');

    await o.page.evaluate(`window.__saved = window.orvel.save('x.pdf', new Uint8Array([1]), ''); true`);
    const d2 = await waitFor(() => execFileSync('sh', ['-c', 'xdotool search --onlyvisible --name "^Save$" || true'],
      { env: o.session.env }).toString().trim(), { what: 'the Save dialog again' });
    await sleep(500);
    execFileSync('xdotool', ['windowactivate', '--sync', d2.split('\n')[0]], { env: o.session.env });
    execFileSync('xdotool', ['key', 'Escape'], { env: o.session.env });
    assert.deepEqual(await o.page.evaluate('window.__saved'), { canceled: true });
    assert.equal(existsSync(join(o.session.dir, 'x.pdf')), false);
  } finally { await o.close(); }
});
