// The page's menu model reaches the shell: its language governs the shell's
// dialogs, and bad models are refused without losing the last one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { startOrvel } from './lib/orvel.mjs';
import { waitFor } from './lib/cdp.mjs';

const findWindow = (o, name) => execFileSync('sh', ['-c', `xdotool search --onlyvisible --name '^${name}$' || true`],
  { env: o.session.env }).toString().trim();

test('a Korean model makes the shell\'s dialogs Korean; a broken one is refused', async () => {
  const o = await startOrvel();
  try {
    const set = (model) => o.page.evaluate(`window.orvel.setMenu(${JSON.stringify(model)}).then(() => 'ok', (e) => String(e))`);
    assert.equal(await set({ lang: 'ko', menus: [{ key: 'File', label: '파일', items: [{ id: 'file.save', label: '저장', accel: 'CmdOrCtrl+S' }] }] }), 'ok');
    assert.equal(await o.page.evaluate(`window.orvel.setMenuState({"file.save": {"e": false}, "nope": {"e": true}}).then(() => 'ok')`), 'ok');
    // The bridge sends JSON text; a model that is not JSON can only come from
    // elsewhere, and is refused with the parse error.
    const { captureSecret } = await import('./lib/orvel.mjs');
    const { commandCaller } = await import('./lib/command.mjs');
    const call = commandCaller(o, await captureSecret(o.page));
    const bad = await call('menu_set', { model: '{"lang":' });
    assert.equal(bad.status, 500);
    assert.ok(bad.value.length > 0);

    await o.page.evaluate(`window.__saved = window.orvel.save('a.pdf', new Uint8Array([1]), ''); true`);
    const dialog = await waitFor(() => findWindow(o, '저장'), { what: 'the Korean Save dialog' });
    execFileSync('xdotool', ['windowactivate', '--sync', dialog.split('\n')[0]], { env: o.session.env });
    execFileSync('xdotool', ['key', 'Escape'], { env: o.session.env });
    assert.deepEqual(await o.page.evaluate('window.__saved'), { canceled: true });

    assert.equal(await set({ lang: 'en', menus: [] }), 'ok');
    await o.page.evaluate(`window.__saved = window.orvel.save('a.pdf', new Uint8Array([1]), ''); true`);
    const en = await waitFor(() => findWindow(o, 'Save'), { what: 'the English Save dialog' });
    execFileSync('xdotool', ['windowactivate', '--sync', en.split('\n')[0]], { env: o.session.env });
    execFileSync('xdotool', ['key', 'Escape'], { env: o.session.env });
    assert.deepEqual(await o.page.evaluate('window.__saved'), { canceled: true });
  } finally { await o.close(); }
});
